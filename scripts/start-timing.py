#!/usr/bin/python3
"""Times the running program's start with a program file: starts it RUNS
times on an X server of its own and reports, for each start, the time from
exec to its window being mapped and to the user-interface thread going idle
after it (the first paint done). Then, with the last start, presses F3 (the
simulation) and reports the share of a core the user-interface thread uses
over SECONDS of simulation, from /proc/PID/task/PID/stat.

usage: start-timing.py PROGRAM FILE.qfb [RUNS [SECONDS]]
The limit programs come from build/bench/qf_limit_programs FOLDER.
"""
import ctypes
import os
import select
import subprocess
import sys
import time

from private_x import press_f3, private_session, wait_idle

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XMapEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('event', ctypes.c_ulong), ('window', ctypes.c_ulong),
                ('override_redirect', ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [('type', ctypes.c_int), ('xmap', XMapEvent), ('pad', ctypes.c_long * 24)]


class RootWatch:
    """The maps of the root window's children, as they come."""

    def __init__(self, display):
        x = ctypes.cdll.LoadLibrary('libX11.so.6')
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x = x
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError('no display ' + display)
        x.XSelectInput(self.dpy, x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.dpy, 0)
        self.fd = x.XConnectionNumber(self.dpy)

    def drain(self):
        ev = XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))

    def wait_map(self, limit_s=120):
        """The monotonic time a window (not an override-redirect one) was mapped, and its id."""
        ev = XEvent()
        end = time.monotonic() + limit_s
        while time.monotonic() < end:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.type == MAP_NOTIFY and not ev.xmap.override_redirect:
                    return time.monotonic(), ev.xmap.window
            select.select([self.fd], [], [], 0.05)
        return None, None


def ui_thread_ticks(pid):
    """Clock ticks of user and system time of the process's main thread."""
    with open('/proc/%d/task/%d/stat' % (pid, pid)) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])



def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, path = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 10
    name = os.path.basename(path)
    with private_session() as env:
        watch = RootWatch(env['DISPLAY'])
        for run in range(runs):
            watch.drain()
            started = time.monotonic()
            editor = subprocess.Popen([program, path], env=env)
            try:
                mapped, window = watch.wait_map()
                if mapped is None:
                    print('%s: no window' % name)
                    return 1
                idle = wait_idle(editor.pid)
                print('%s: start %d: window mapped %.0f ms after exec, idle after %.0f ms' %
                      (name, run + 1, (mapped - started) * 1000, (idle - started) * 1000))
                if run + 1 < runs:
                    continue
                press_f3(env, window)
                time.sleep(1)
                hz = os.sysconf('SC_CLK_TCK')
                before, t0 = ui_thread_ticks(editor.pid), time.monotonic()
                time.sleep(seconds)
                used = (ui_thread_ticks(editor.pid) - before) / hz / (time.monotonic() - t0)
                print('%s: simulating, the user-interface thread uses %.3f of a core over %.0f s' %
                      (name, used, seconds))
            finally:
                editor.kill()
                editor.wait()
    return 0


if __name__ == '__main__':
    sys.exit(main())
