#!/usr/bin/env python3
"""Start-up time and peak memory of the program against a bare Qt Widgets window.

Starts its own Xvfb on a free display, then runs, alternately, the program (app/tesktr) and
bench_bare_window, several times each. For every run it measures the time from starting the
process to the moment its main window is mapped (a MapNotify of a top-level window with the
expected title, read straight from the X server) and the process's peak resident memory
(VmHWM in /proc/PID/status) once the window has settled. Then, for the program only, it opens
one preview (Alt+A, I: menu Arquivo, Imprimir) and reads the peak memory again once the preview
window is mapped and has settled. Medians are reported, and their ratios to the bare window's.

    bench/startup.py [--build BUILD] [--runs N] [--settle SECONDS] [--json FILE]
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Tesk de Transmissão"
PREVIEW_TITLE = "Relatório de Tesk de Transmissão"
BARE_TITLE = "bench_bare_window"

# --- the X server, through libX11 -------------------------------------------------------------

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
ANY_PROPERTY_TYPE = 0


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", XMapEvent), ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("rest", ctypes.c_char * 256)]


# A window may be gone by the time its title is asked for; such errors are not fatal here.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_x_errors = ERROR_HANDLER(lambda display, error: 0)


def load_xlib():
    lib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
        ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    lib.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    lib.XSetErrorHandler(ignore_x_errors)
    return lib


class MapWatcher:
    """Sees every top-level window that is mapped on the display, with its title."""

    def __init__(self, display_name):
        self.x = load_xlib()
        self.dpy = self.x.XOpenDisplay(display_name.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display_name)
        self.x.XSelectInput(self.dpy, self.x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XSync(self.dpy, 0)
        self.net_wm_name = self.x.XInternAtom(self.dpy, b"_NET_WM_NAME", 0)
        self.wm_name = self.x.XInternAtom(self.dpy, b"WM_NAME", 0)
        self.fd = self.x.XConnectionNumber(self.dpy)

    def title(self, window):
        for atom in (self.net_wm_name, self.wm_name):
            kind, fmt = ctypes.c_ulong(), ctypes.c_int()
            count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
            status = self.x.XGetWindowProperty(self.dpy, window, atom, 0, 1024, 0, ANY_PROPERTY_TYPE,
                                               ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                               ctypes.byref(after), ctypes.byref(data))
            if status == 0 and data.value:
                raw = ctypes.string_at(data.value, count.value)
                self.x.XFree(data)
                if raw:
                    return raw.decode("utf-8", "replace")
        return ""

    def size(self, window):
        attributes = XWindowAttributes()
        self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes))
        return attributes.width, attributes.height

    def drain(self):
        event = XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(event))

    def wait_for(self, title, deadline):
        """The time at which a window with this title is mapped, and the window."""
        event = XEvent()
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    now = time.perf_counter()
                    if self.title(event.map.window) == title:
                        return now, event.map.window
            left = deadline - time.perf_counter()
            if left <= 0:
                raise TimeoutError("no window named %r was mapped" % title)
            select.select([self.fd], [], [], left)

    def close(self):
        self.x.XCloseDisplay(self.dpy)


# --- processes --------------------------------------------------------------------------------

def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def peak_memory_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for process %d" % pid)


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def one_run(watcher, command, title, env, settle, preview=False, timeout=30):
    """Start-up time in ms and peak memory in KiB; with preview also the peak with a preview open."""
    watcher.drain()
    started = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped, window = watcher.wait_for(title, started + timeout)
        result = {"startup_ms": (mapped - started) * 1000.0, "size": watcher.size(window)}
        time.sleep(settle)
        result["peak_kib"] = peak_memory_kib(process.pid)
        if preview:
            watcher.drain()
            wid = str(window)
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, check=True, timeout=timeout)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+a"], env=env, check=True, timeout=timeout)
            time.sleep(0.3)
            subprocess.run(["xdotool", "key", "i"], env=env, check=True, timeout=timeout)
            watcher.wait_for(PREVIEW_TITLE, time.perf_counter() + timeout)
            time.sleep(settle)
            result["preview_peak_kib"] = peak_memory_kib(process.pid)
        return result
    finally:
        stop(process)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"), help="the build directory")
    parser.add_argument("--runs", type=int, default=9, help="measured runs of each program (after one warm-up)")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds a window is given to paint and go idle before its memory is read")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()

    program = os.path.join(args.build, "app", "tesktr")
    bare = os.path.join(args.build, "bench", "bench_bare_window")
    for path in (program, bare):
        if not os.access(path, os.X_OK):
            sys.exit("not built: %s (cmake --build %s --target tesktr bench_bare_window)" % (path, args.build))

    xvfb, display = start_xvfb()
    runtime = tempfile.TemporaryDirectory(prefix="tesk-startup-")
    os.chmod(runtime.name, 0o700)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime.name)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        env.pop(name, None)
    watcher = MapWatcher(display)
    try:
        # The bare window takes the size the program's main window is mapped with.
        size = one_run(watcher, [program], MAIN_TITLE, env, args.settle)["size"]
        bare_command = [bare, "%dx%d" % size]
        one_run(watcher, bare_command, BARE_TITLE, env, args.settle)
        runs = {"program": [], "bare": []}
        for _ in range(args.runs):
            runs["program"].append(one_run(watcher, [program], MAIN_TITLE, env, args.settle, preview=True))
            runs["bare"].append(one_run(watcher, bare_command, BARE_TITLE, env, args.settle))
    finally:
        watcher.close()
        stop(xvfb)
        runtime.cleanup()

    def median(who, key):
        return statistics.median(run[key] for run in runs[who])

    figures = {
        "runs": args.runs,
        "window_size": list(size),
        "program_startup_ms": median("program", "startup_ms"),
        "bare_startup_ms": median("bare", "startup_ms"),
        "program_peak_kib": median("program", "peak_kib"),
        "bare_peak_kib": median("bare", "peak_kib"),
        "program_preview_peak_kib": median("program", "preview_peak_kib"),
        "all_runs": runs,
    }
    figures["startup_ratio"] = figures["program_startup_ms"] / figures["bare_startup_ms"]
    figures["peak_ratio"] = figures["program_peak_kib"] / figures["bare_peak_kib"]
    figures["preview_peak_ratio"] = figures["program_preview_peak_kib"] / figures["bare_peak_kib"]

    print("%d runs each, window %dx%d, medians:" % (args.runs, size[0], size[1]))
    print("%-34s %10s %10s %7s %7s" % ("", "program", "bare", "ratio", "target"))
    print("%-34s %10.1f %10.1f %7.2f %7s" % ("start-up to main window mapped, ms", figures["program_startup_ms"],
                                             figures["bare_startup_ms"], figures["startup_ratio"], "1.2"))
    print("%-34s %10d %10d %7.2f %7s" % ("peak memory (VmHWM), KiB", figures["program_peak_kib"],
                                         figures["bare_peak_kib"], figures["peak_ratio"], "1.5"))
    print("%-34s %10d %10d %7.2f %7s" % ("peak memory, one preview open, KiB", figures["program_preview_peak_kib"],
                                         figures["bare_peak_kib"], figures["preview_peak_ratio"], "-"))
    if args.json:
        with open(args.json, "w") as out:
            json.dump(figures, out, indent=1)


if __name__ == "__main__":
    main()
