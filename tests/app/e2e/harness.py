"""Drives the real program on a private X display, the way a user would.

A Session starts, in a scratch folder of its own:

- Xvfb on a free display number (-displayfd), with openbox beside it so that new windows get the
  keyboard focus;
- a D-Bus session bus and the AT-SPI bus on it, through which pyatspi sees the program's widgets;
- a private cupsd (tests/support/cups/private-cups.sh) with a cups-pdf queue as the default printer,
  so that printing never reaches the machine's CUPS.

It starts the program with that environment, finds its windows and controls through AT-SPI,
clicks with the mouse and types with xdotool, and tears everything down again when it ends,
also on failure or on a timeout. Every wait has a bound: a hang fails the test instead of
blocking the run.

    with Session("startup") as s:
        prog = s.start_program()
        main = s.wait_window(prog, "Tesk de Transmissão")
        ...
        assert prog.wait_exit(10) == 0
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest
import warnings
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE_ROOT = HERE.parents[2]
CUPS_SCRIPT = SOURCE_ROOT / "tests" / "support" / "cups" / "private-cups.sh"

# An AT-SPI call that the program does not answer within this time fails.
ATSPI_CALL_TIMEOUT_MS = 5000


class HarnessError(AssertionError):
    """Something the test needs did not come about (in time)."""


class SessionTimeout(HarnessError):
    """The whole session ran past its bound."""


def wait_until(predicate, timeout, what, interval=0.1):
    """Calls predicate until it returns something true and returns that; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            result = predicate()
            if result:
                return result
        except HarnessError:
            raise
        except Exception as error:  # an accessible that went away, a tool that is not ready yet
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise HarnessError(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def run(args, env=None, timeout=30, check=True, **kwargs):
    """Runs a command to its end with a bound on its time; returns the CompletedProcess."""
    args = [str(a) for a in args]
    try:
        done = subprocess.run(args, env=env, timeout=timeout, capture_output=True, text=True, **kwargs)
    except subprocess.TimeoutExpired as error:
        raise HarnessError(f"{args[0]} did not finish within {timeout} s") from error
    if check and done.returncode != 0:
        raise HarnessError(f"{' '.join(map(str, args))} failed ({done.returncode}): {done.stderr.strip()}")
    return done


def require_tools(*names):
    """Fails (never skips) when a tool the test needs is not installed."""
    missing = [name for name in names if shutil.which(name) is None]
    if missing:
        raise HarnessError("missing tools (install the packages of scripts/packages.txt): "
                           + ", ".join(missing))


def normalize_words(text):
    """Upper case, accents dropped, runs of blanks as one blank: for comparing OCR output."""
    decomposed = unicodedata.normalize("NFKD", text)
    plain = "".join(c for c in decomposed if not unicodedata.combining(c))
    return re.sub(r"\s+", " ", plain).upper().strip()


class Process:
    """A child process started in a process group of its own, so that it can be ended with all it started."""

    def __init__(self, name, args, env, log_dir, pass_fds=(), capture=True):
        self.name = name
        self.args = [str(a) for a in args]
        self.stdout_path = Path(log_dir) / f"{name}.stdout"
        self.stderr_path = Path(log_dir) / f"{name}.stderr"
        out = open(self.stdout_path, "wb") if capture else subprocess.DEVNULL
        err = open(self.stderr_path, "wb") if capture else subprocess.DEVNULL
        try:
            self.popen = subprocess.Popen(
                self.args, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                pass_fds=pass_fds, start_new_session=True)
        finally:
            if capture:
                out.close()
                err.close()
        self.pid = self.popen.pid
        self.returncode = None

    def running(self):
        return self.popen.poll() is None

    def wait_exit(self, timeout):
        """Waits for the process to end and returns its exit code; fails if it still runs timeout s later."""
        try:
            self.returncode = self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise HarnessError(f"{self.name} (pid {self.pid}) still running {timeout:g} s later") from error
        return self.returncode

    def stop(self, grace=3.0):
        """Ends the process group: SIGTERM, then SIGKILL after grace seconds."""
        if self.popen.poll() is None:
            self._signal_group(signal.SIGTERM)
            try:
                self.popen.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                self._signal_group(signal.SIGKILL)
                self.popen.wait(timeout=grace)
        # Whatever it started in its group (a bus it activated, say) goes with it.
        self._signal_group(signal.SIGKILL)
        if self.returncode is None:
            self.returncode = self.popen.returncode

    def _signal_group(self, sig):
        try:
            os.killpg(self.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass

    def stdout(self):
        return self.stdout_path.read_text(errors="replace") if self.stdout_path.exists() else ""

    def stderr(self):
        return self.stderr_path.read_text(errors="replace") if self.stderr_path.exists() else ""


def default_output_dir():
    base = os.environ.get("TESK_TEST_OUTPUT")
    if base:
        return Path(base)
    build = os.environ.get("TESK_BUILD_DIR")
    return Path(build) / "test-output" if build else Path(tempfile.gettempdir()) / "tesk-test-output"


def default_program():
    explicit = os.environ.get("TESK_PROGRAM")
    if explicit:
        return Path(explicit)
    build = os.environ.get("TESK_BUILD_DIR")
    if not build:
        raise HarnessError("TESK_PROGRAM or TESK_BUILD_DIR must name the program to test")
    return Path(build) / "app" / "tesktr"


class Session:
    """One private desktop with printing, for one test; a context manager that tears it all down."""

    def __init__(self, name, timeout=120, screen="1280x1024x24", printing=True):
        self.name = name
        self.timeout = timeout
        self.screen = screen
        self.printing = printing
        self.output_dir = default_output_dir() / "e2e" / name
        self.processes = []
        self.programs = []
        self.cups_dir = None
        self.env = None
        self.pdf_dir = None
        self.printer = None
        self._old_handlers = {}
        self._atspi = None

    # ---- set-up and tear-down ------------------------------------------------------------------

    def __enter__(self):
        self._install_watchdog()
        try:
            self._start()
        except BaseException:
            self._remove_watchdog()
            self._teardown()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        # The watchdog goes first: nothing may cut the tear-down short, whose every step has its own bound.
        self._remove_watchdog()
        if exc_type is not None:
            self._dump_logs()
        self._teardown()
        return False

    def _install_watchdog(self):
        def expired(signum, frame):
            raise SessionTimeout(f"session {self.name} ran past {self.timeout} s")

        def terminated(signum, frame):
            raise SystemExit(f"session {self.name} got signal {signum}")

        self._old_handlers[signal.SIGALRM] = signal.signal(signal.SIGALRM, expired)
        self._old_handlers[signal.SIGTERM] = signal.signal(signal.SIGTERM, terminated)
        signal.alarm(self.timeout)

    def _remove_watchdog(self):
        signal.alarm(0)
        for sig, handler in self._old_handlers.items():
            signal.signal(sig, handler)
        self._old_handlers.clear()
        # A SIGTERM from here on ends the test only after the tear-down.
        self._old_handlers[signal.SIGTERM] = signal.signal(signal.SIGTERM, signal.SIG_IGN)

    def _start(self):
        require_tools("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "dbus-daemon", "dbus-send",
                      "import")
        if not Path("/usr/libexec/at-spi-bus-launcher").exists():
            raise HarnessError("missing /usr/libexec/at-spi-bus-launcher (package at-spi2-core)")
        if self.output_dir.exists():
            shutil.rmtree(self.output_dir)
        self.output_dir.mkdir(parents=True)
        self.work_dir = Path(tempfile.mkdtemp(prefix=f"tesk-e2e-{self.name}-"))
        # The private cupsd runs as lp and must reach its folder inside this one.
        os.chmod(self.work_dir, 0o755)
        self.log_dir = self.work_dir / "log"
        self.log_dir.mkdir()
        runtime = self.work_dir / "runtime"
        runtime.mkdir(mode=0o700)

        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DISPLAY", "DBUS_", "AT_SPI", "CUPS_", "XAUTHORITY", "WAYLAND"))}
        env["XDG_RUNTIME_DIR"] = str(runtime)
        self.env = env

        self._start_xvfb()
        self._start_window_manager()
        self._start_dbus()
        self._start_atspi_bus()
        if self.printing:
            self._start_cups()
        else:
            # Never the machine's CUPS: a socket that nothing listens on.
            self.env["CUPS_SERVER"] = str(self.work_dir / "no-cups.sock")

    def _spawn_reporting(self, name, args_for_fd, timeout):
        """Starts a daemon that writes one line (its display, its address) to the fd given to args_for_fd."""
        read_fd, write_fd = os.pipe()
        try:
            process = self._spawn(name, args_for_fd(write_fd), pass_fds=(write_fd,))
        finally:
            os.close(write_fd)
        try:
            line = b""
            deadline = time.monotonic() + timeout
            while not line.endswith(b"\n"):
                ready, _, _ = select.select([read_fd], [], [], max(deadline - time.monotonic(), 0))
                if not ready:
                    raise HarnessError(f"{name} reported nothing within {timeout} s: {process.stderr()}")
                chunk = os.read(read_fd, 512)
                if not chunk:
                    raise HarnessError(f"{name} ended before reporting: {process.stderr()}")
                line += chunk
        finally:
            os.close(read_fd)
        return line.decode().strip()

    def _start_xvfb(self):
        def args(fd):
            return ["Xvfb", "-displayfd", str(fd), "-screen", "0", self.screen, "-nolisten", "tcp",
                    "-noreset"]

        number = self._spawn_reporting("xvfb", args, timeout=15)
        self.env["DISPLAY"] = f":{int(number)}"
        wait_until(lambda: run(["xwininfo", "-root"], env=self.env, timeout=5, check=False).returncode == 0,
                   10, "the X display to accept clients")

    def _start_window_manager(self):
        self._spawn("openbox", ["openbox", "--sm-disable"])

        def wm_ready():
            out = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, timeout=5, check=False)
            return "window id" in out.stdout

        wait_until(wm_ready, 15, "openbox to manage the display")

    def _start_dbus(self):
        def args(fd):
            return ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={fd}"]

        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._spawn_reporting("dbus", args, timeout=10)

    def _start_atspi_bus(self):
        self._spawn("at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

        def bus_address():
            out = run(["dbus-send", "--session", "--print-reply", "--reply-timeout=2000",
                       "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                      env=self.env, timeout=5, check=False)
            return out.returncode == 0 and "unix:" in out.stdout

        wait_until(bus_address, 15, "the AT-SPI bus")

    def _start_cups(self):
        if not CUPS_SCRIPT.exists():
            raise HarnessError(f"missing {CUPS_SCRIPT}")
        self.cups_dir = self.work_dir / "cups"
        # The script's own waits are bounded; this bounds the whole start.
        out = run(["bash", str(CUPS_SCRIPT), "start", str(self.cups_dir)], env=self.env, timeout=60,
                  check=False)
        if out.returncode != 0:
            raise HarnessError(f"the private CUPS did not start: {out.stderr.strip()}")
        values = dict(line.split("=", 1) for line in out.stdout.splitlines() if "=" in line)
        self.env["CUPS_SERVER"] = values["CUPS_SERVER"]
        self.printer = values["TESK_PRINTER"]
        self.pdf_dir = Path(values["TESK_PDF_DIR"])

    def _spawn(self, name, args, pass_fds=()):
        process = Process(name, args, self.env, self.log_dir, pass_fds=pass_fds)
        self.processes.append(process)
        return process

    def _teardown(self):
        for program in reversed(self.programs):
            program.stop()
        if self.cups_dir is not None:
            try:
                run(["bash", str(CUPS_SCRIPT), "stop", str(self.cups_dir)], env=self.env, timeout=30,
                    check=False)
            except HarnessError as error:
                print(f"harness: {error}", file=sys.stderr)
            for log in (self.cups_dir / "log").glob("*"):
                if log.is_file() and log.stat().st_size:
                    shutil.copy(log, self.output_dir / f"cups-{log.name}")
            self.cups_dir = None
        for process in reversed(self.processes):
            process.stop()
        self.processes.clear()
        self.programs.clear()
        if getattr(self, "work_dir", None) is not None:
            for log in self.log_dir.glob("*"):
                if log.stat().st_size:
                    shutil.copy(log, self.output_dir / log.name)
            shutil.rmtree(self.work_dir, ignore_errors=True)
            self.work_dir = None
        for sig, handler in self._old_handlers.items():
            signal.signal(sig, handler)
        self._old_handlers.clear()

    def _dump_logs(self):
        for program in self.programs:
            err = program.stderr().strip()
            if err:
                print(f"--- {program.name} stderr ---\n{err[-4000:]}", file=sys.stderr)

    # ---- the program ---------------------------------------------------------------------------

    def start_program(self, path=None, name="tesktr"):
        """Starts the program on this desktop, with accessibility on and the private CUPS as its printing."""
        program = Path(path) if path else default_program()
        if not program.exists():
            raise HarnessError(f"the program {program} has not been built")
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        process = Process(f"{name}-{len(self.programs) + 1}", [program], env, self.log_dir)
        self.programs.append(process)
        return process

    # ---- AT-SPI --------------------------------------------------------------------------------

    @property
    def atspi(self):
        """The Atspi module, connected to this session's accessibility bus."""
        if self._atspi is None:
            # libatspi finds its bus through these when it first connects.
            for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
                os.environ[key] = self.env[key]
            import gi

            warnings.filterwarnings("ignore", category=ImportWarning)
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi

            Atspi.set_timeout(ATSPI_CALL_TIMEOUT_MS, ATSPI_CALL_TIMEOUT_MS)
            self._atspi = Atspi
        return self._atspi

    def application(self, program, timeout=20):
        """The accessible application of a running program."""

        def find():
            if not program.running():
                raise HarnessError(f"{program.name} ended with code {program.popen.returncode}: "
                                   + program.stderr()[-2000:])
            desktop = self.atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_process_id() == program.pid:
                    return app
            return None

        return wait_until(find, timeout, f"{program.name} on the accessibility bus")

    def windows(self, program):
        app = self.application(program)
        return [app.get_child_at_index(i) for i in range(app.get_child_count())]

    def wait_window(self, program, caption, timeout=20):
        """The top-level window of the program whose caption is exactly caption, once it is showing."""
        Atspi = self.atspi

        def find():
            for window in self.windows(program):
                if window is not None and window.get_name() == caption:
                    if window.get_state_set().contains(Atspi.StateType.SHOWING):
                        return window
            return None

        return wait_until(find, timeout, f"a window {caption!r} of {program.name}")

    def windows_named(self, program, caption):
        Atspi = self.atspi
        return [w for w in self.windows(program) if w is not None and w.get_name() == caption
                and w.get_state_set().contains(Atspi.StateType.SHOWING)]

    def wait_no_window(self, program, caption, timeout=10):
        wait_until(lambda: not self.windows_named(program, caption), timeout, f"window {caption!r} to close")

    def descendants(self, root, predicate, limit=5000):
        """Every accessible under root (depth first) for which predicate holds."""
        found, stack, seen = [], [root], 0
        while stack and seen < limit:
            node = stack.pop()
            seen += 1
            try:
                if node is not root and predicate(node):
                    found.append(node)
                count = node.get_child_count()
            except Exception:
                continue
            stack.extend(node.get_child_at_index(i) for i in reversed(range(count)))
        return found

    def find(self, root, what, predicate, timeout=10):
        """The one accessible under root for which predicate holds; fails when there is none or several."""

        def one():
            hits = self.descendants(root, predicate)
            if len(hits) > 1:
                raise HarnessError(f"{len(hits)} controls match {what}")
            return hits[0] if hits else None

        return wait_until(one, timeout, what)

    def button(self, root, hint=None, caption=None, timeout=10):
        """A push button under root, by its tool-tip (the accessible description) or its caption."""
        Atspi = self.atspi
        roles = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX}
        if caption is not None:
            names = {caption, caption.replace("&", "")}
            return self.find(root, f"button {caption!r}",
                             lambda n: n.get_role() in roles and n.get_name() in names, timeout)
        return self.find(root, f"button with tool-tip {hint!r}",
                         lambda n: n.get_role() in roles and n.get_description() == hint, timeout)

    def menu_item(self, root, caption, timeout=10):
        Atspi = self.atspi
        roles = {Atspi.Role.MENU_ITEM, Atspi.Role.MENU}
        names = {caption, caption.replace("&", "")}
        return self.find(root, f"menu item {caption!r}",
                         lambda n: n.get_role() in roles and n.get_name() in names and self.showing(n),
                         timeout)

    def showing(self, node):
        states = node.get_state_set()
        return states.contains(self.atspi.StateType.SHOWING) and states.contains(self.atspi.StateType.VISIBLE)

    def text_of(self, node):
        """The whole text of a text control, or the name of the selected entry of a list."""
        if "Text" in node.get_interfaces():
            return self.atspi.Text.get_text(node, 0, -1)
        return node.get_name()

    def extents(self, node):
        """x, y, width, height of a control on the screen."""
        box = node.get_extents(self.atspi.CoordType.SCREEN)
        return box.x, box.y, box.width, box.height

    # ---- the user's hands ----------------------------------------------------------------------

    def xdotool(self, *args, timeout=15):
        return run(["xdotool", *map(str, args)], env=self.env, timeout=timeout)

    def click(self, node):
        """Clicks the middle of a control with the mouse, as the user would; does not wait for the outcome."""

        def placed():
            box = self.extents(node)
            return box if box[2] > 0 and box[3] > 0 else None

        x, y, w, h = wait_until(placed, 5, "the control to have a place on the screen")
        # One xdotool run keeps the move before the click (mousemove --sync would wait for ever
        # when the pointer stands there already).
        self.xdotool("mousemove", x + w // 2, y + h // 2, "click", "1")

    def click_into(self, node):
        """Clicks into a field and waits until it has the keyboard focus."""
        self.click(node)
        wait_until(lambda: node.get_state_set().contains(self.atspi.StateType.FOCUSED), 5,
                   f"the {node.get_role_name()} clicked into to take the focus")

    def type_text(self, text, delay_ms=8):
        """Types text into the window that has the keyboard focus."""
        for i, line in enumerate(text.split("\n")):
            if i:
                self.key("Return")
            if line:
                self.xdotool("type", "--delay", delay_ms, "--", line,
                             timeout=15 + len(line) * delay_ms / 1000)

    def key(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)

    def activate_window(self, program, caption, timeout=10):
        """Raises and focuses the oldest X window of program whose title begins with caption; returns it."""
        wid = wait_until(lambda: (self.x_windows(program, caption) or [None])[0], timeout,
                         f"an X window {caption!r}")
        self.xdotool("windowactivate", "--sync", wid)
        return wid

    def x_windows(self, program, caption):
        """The ids of the mapped X windows of program whose title begins with caption, oldest first."""
        out = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", program.pid, "--name",
                   f"^{re.escape(caption)}"], env=self.env, timeout=5, check=False)
        return sorted(out.stdout.split(), key=int)

    def x_window_title(self, window_id):
        """The title that the window manager shows (_NET_WM_NAME, UTF-8)."""
        env = dict(self.env, LC_ALL="C.UTF-8")
        out = run(["xprop", "-id", window_id, "-notype", "_NET_WM_NAME"], env=env, timeout=5)
        match = re.search(r'= "(.*)"$', out.stdout.strip())
        return match.group(1) if match else ""

    def x_window_mapped(self, window_id):
        out = run(["xwininfo", "-id", window_id], env=self.env, timeout=5, check=False)
        return "IsViewable" in out.stdout

    def screenshot(self, file_name):
        """Saves the whole screen as a PNG in the test's output folder and returns its path."""
        path = self.output_dir / file_name
        run(["import", "-window", "root", f"png:{path}"], env=self.env, timeout=30)
        return path

    # ---- printing ------------------------------------------------------------------------------

    def printed_pdfs(self):
        return sorted(self.pdf_dir.glob("*.pdf")) if self.pdf_dir else []

    def wait_printed_pdf(self, count=1, timeout=60):
        """Waits until count PDFs have come out of the queue, complete, and returns their paths."""

        def done():
            pdfs = self.printed_pdfs()
            if len(pdfs) < count:
                return None
            queue = run(["lpstat", "-o", self.printer], env=self.env, timeout=10, check=False)
            if queue.stdout.strip():
                return None
            sizes = [p.stat().st_size for p in pdfs]
            time.sleep(0.3)
            if sizes != [p.stat().st_size for p in pdfs] or 0 in sizes:
                return None
            if any(not p.read_bytes().rstrip().endswith(b"%%EOF") for p in pdfs):
                return None
            return pdfs

        pdfs = wait_until(done, timeout, f"{count} printed PDF(s) from the queue {self.printer}",
                          interval=0.5)
        for pdf in pdfs:
            shutil.copy(pdf, self.output_dir / pdf.name)
        return pdfs


def pdf_info(path):
    """pdfinfo's fields of a PDF as a dict of texts."""
    out = run(["pdfinfo", str(path)], timeout=30)
    pairs = (line.split(":", 1) for line in out.stdout.splitlines() if ":" in line)
    return {key.strip(): value.strip() for key, value in pairs}


def pdf_page_size_pt(path):
    """The first page's width and height in points."""
    match = re.match(r"([\d.]+) x ([\d.]+) pts", pdf_info(path)["Page size"])
    if not match:
        raise HarnessError(f"pdfinfo gave no page size for {path}")
    return float(match.group(1)), float(match.group(2))


def ocr_image(image, out_dir, language="por"):
    """Reads a picture with tesseract; returns the text (also saved beside the picture's copy in out_dir)."""
    require_tools("tesseract")
    out = run(["tesseract", str(image), "stdout", "-l", language], timeout=120)
    (Path(out_dir) / (Path(image).stem + ".txt")).write_text(out.stdout)
    return out.stdout


def ocr_pdf(path, out_dir, resolution=150, language="por"):
    """Renders the first page of a PDF into out_dir and reads it with tesseract; returns the text."""
    require_tools("pdftoppm", "tesseract")
    stem = Path(out_dir) / (Path(path).stem + "-page1")
    run(["pdftoppm", "-r", resolution, "-f", "1", "-l", "1", "-singlefile", "-png", path, stem], timeout=60)
    return ocr_image(f"{stem}.png", out_dir, language)


class SessionTestCase(unittest.TestCase):
    """A test case whose tests share one Session, started before the first and torn down after the last.

    Subclasses set session_name (and, if need be, session_timeout and printing). Every program that a
    test starts and leaves running is ended after that test.
    """

    session_name = None
    session_timeout = 120
    printing = True

    @classmethod
    def setUpClass(cls):
        cls.session = Session(cls.session_name, timeout=cls.session_timeout, printing=cls.printing)
        cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def start_program(self):
        program = self.session.start_program()
        self.addCleanup(self._end_program, program)
        return program

    def _end_program(self, program):
        if program.running():
            program.stop()

    def assertExitsCleanly(self, program, timeout=10):
        """The program ends by itself within timeout seconds, with exit code 0 and no crash report."""
        code = program.wait_exit(timeout)
        stderr = program.stderr()
        self.assertEqual(code, 0, f"{program.name} exit code; stderr:\n{stderr[-3000:]}")
        for sign in ("ASSERT", "Segmentation", "AddressSanitizer", "runtime error:", "terminate called"):
            self.assertNotIn(sign, stderr, f"{program.name} stderr:\n{stderr[-3000:]}")
