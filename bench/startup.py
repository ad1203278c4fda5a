#!/usr/bin/env python3
"""Start-up time and peak memory of the program against a bare Qt Widgets window.

Starts its own Xvfb on a free display, then runs, in turn, the program (app/tesktr) and three
floors, several times each: bench_bare_window showing an empty window of the main window's size
("bare", the floor the targets are set against), the same with one line of text ("bare+text": the
font database is read) and with the program's window icon as well ("bare+text+icon": the image
plugins are looked up). For every run it measures the time from starting the
process to the moment its main window is mapped (a MapNotify of a top-level window with the
expected title, read straight from the X server) and the process's peak resident memory
(VmHWM in /proc/PID/status) once the window has settled. Then, for the program only, it opens
one preview (Alt+A, I: menu Arquivo, Imprimir) and reads the peak memory again once the preview
window is mapped and has settled. Medians are reported, with the program's ratios to each floor.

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

    icon = os.path.join(here, "..", "resources", "program", "tesktr.png")
    xvfb, display = start_xvfb()
    runtime = tempfile.TemporaryDirectory(prefix="tesk-startup-")
    os.chmod(runtime.name, 0o700)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime.name)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        env.pop(name, None)
    watcher = MapWatcher(display)
    try:
        # The bare windows take the size the program's main window is mapped with.
        size = one_run(watcher, [program], MAIN_TITLE, env, args.settle)["size"]
        geometry = "%dx%d" % size
        floors = {
            "bare": [bare, geometry],
            "bare+text": [bare, geometry, "--text"],
            "bare+text+icon": [bare, geometry, "--text", "--icon=" + icon],
        }
        for command in floors.values():
            one_run(watcher, command, BARE_TITLE, env, args.settle)
        runs = {who: [] for who in ["program", *floors]}
        for _ in range(args.runs):
            runs["program"].append(one_run(watcher, [program], MAIN_TITLE, env, args.settle, preview=True))
            for who, command in floors.items():
                runs[who].append(one_run(watcher, command, BARE_TITLE, env, args.settle))
    finally:
        watcher.close()
        stop(xvfb)
        runtime.cleanup()

    def median(who, key):
        return statistics.median(run[key] for run in runs[who])

    figures = {"runs": args.runs, "window_size": list(size), "medians": {}, "all_runs": runs}
    for who in runs:
        figures["medians"][who] = {key: median(who, key) for key in ("startup_ms", "peak_kib")}
    figures["medians"]["program"]["preview_peak_kib"] = median("program", "preview_peak_kib")
    m = figures["medians"]

    print("%d runs each, window %dx%d, medians; ratios are the program's to each floor" % (args.runs, *size))
    print("%-16s %12s %10s %12s %10s" % ("", "start-up ms", "ratio", "peak KiB", "ratio"))
    for who in runs:
        print("%-16s %12.1f %10.2f %12d %10.2f" % (who, m[who]["startup_ms"],
                                                   m["program"]["startup_ms"] / m[who]["startup_ms"],
                                                   m[who]["peak_kib"], m["program"]["peak_kib"] / m[who]["peak_kib"]))
    print("%-16s %12s %10s %12d %10.2f" % ("program+preview", "", "", m["program"]["preview_peak_kib"],
                                           m["program"]["preview_peak_kib"] / m["bare"]["peak_kib"]))
    print("targets against bare: start-up 1.2, peak memory 1.5")
    if args.json:
        with open(args.json, "w") as out:
            json.dump(figures, out, indent=1)


if __name__ == "__main__":
    main()
