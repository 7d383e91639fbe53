#!/usr/bin/python3
"""Starts the real program on an X server with files that are not programs
(/dev/zero and a link to it, a FIFO, an empty file, a program whose diagram
rectangle is out of range) and watches its windows through Xlib: the ERROR
box must come (no hang in open or read), the program must still run, and
after the box is closed it must go on: alone it ends, beside a good program
its main window stays and closes normally. The files must be left as they
were.

usage: outside_files_run.py PROGRAM EMPTY_FBD_FILE
Without a display it runs itself under xvfb-run; exit 77 (skipped) when
there is neither. Waits are only guards against a hang, never measurements.
"""
import ctypes
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time

GUARD_SECONDS = 60


def rerun_under_xvfb():
    xvfb = shutil.which('xvfb-run')
    if not xvfb:
        print('skipped: no display and no xvfb-run')
        sys.exit(77)
    env = dict(os.environ, QF_UNDER_XVFB='1')
    env.pop('QT_QPA_PLATFORM', None)
    sys.exit(subprocess.call([xvfb, '-a', '-s', '-screen 0 1280x800x24', sys.executable] + sys.argv, env=env))


# ---- Xlib through ctypes: the window tree, names, map state, a close request

class XWindowAttributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('depth', ctypes.c_int), ('visual', ctypes.c_void_p),
                ('root', ctypes.c_ulong), ('c_class', ctypes.c_int), ('bit_gravity', ctypes.c_int),
                ('win_gravity', ctypes.c_int), ('backing_store', ctypes.c_int), ('backing_planes', ctypes.c_ulong),
                ('backing_pixel', ctypes.c_ulong), ('save_under', ctypes.c_int), ('colormap', ctypes.c_ulong),
                ('map_installed', ctypes.c_int), ('map_state', ctypes.c_int), ('all_event_masks', ctypes.c_long),
                ('your_event_mask', ctypes.c_long), ('do_not_propagate_mask', ctypes.c_long),
                ('override_redirect', ctypes.c_int), ('screen', ctypes.c_void_p)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [('xclient', XClientMessageEvent), ('pad', ctypes.c_long * 24)]


IS_VIEWABLE = 2
CLIENT_MESSAGE = 33


class Display:
    def __init__(self):
        x = ctypes.cdll.LoadLibrary('libX11.so.6')
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        # A window that goes away between the listing and a query is no error of ours.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        x.XSetErrorHandler(self.handler)
        self.x = x
        self.d = x.XOpenDisplay(None)
        if not self.d:
            raise RuntimeError('cannot open the display')
        self.root = x.XDefaultRootWindow(self.d)

    def shown_windows(self):
        """(window, name) of the mapped top-level windows."""
        self.x.XSync(self.d, 0)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.d, self.root, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                                 ctypes.byref(count)):
            return []
        found = []
        for i in range(count.value):
            w = children[i]
            attrs = XWindowAttributes()
            if not self.x.XGetWindowAttributes(self.d, w, ctypes.byref(attrs)) or attrs.map_state != IS_VIEWABLE:
                continue
            name = ctypes.c_void_p()
            if self.x.XFetchName(self.d, w, ctypes.byref(name)) and name.value:
                found.append((w, ctypes.string_at(name.value).decode('utf-8', 'replace')))
                self.x.XFree(name)
        if children:
            self.x.XFree(children)
        return found

    def close(self, window):
        """Asks the window to close, as the close button of its frame does."""
        ev = XEvent()
        ev.xclient.type = CLIENT_MESSAGE
        ev.xclient.window = window
        ev.xclient.message_type = self.x.XInternAtom(self.d, b'WM_PROTOCOLS', 0)
        ev.xclient.format = 32
        ev.xclient.data[0] = self.x.XInternAtom(self.d, b'WM_DELETE_WINDOW', 0)
        self.x.XSendEvent(self.d, window, 0, 0, ctypes.byref(ev))
        self.x.XFlush(self.d)


# ---- the runs

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print('FAILED:', what)
    return ok


def wait_for(condition, proc):
    """The condition's value once true; None when the program ended first or the guard ran out."""
    end = time.monotonic() + GUARD_SECONDS
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        if proc.poll() is not None:
            return condition() or None
        time.sleep(0.05)
    return None


def window_named(display, test):
    return lambda: next((w for w, name in display.shown_windows() if test(name)), None)


def state_of(path):
    st = os.lstat(path)
    target = os.readlink(path) if stat.S_ISLNK(st.st_mode) else None
    content = None
    if stat.S_ISREG(st.st_mode):
        with open(path, 'rb') as f:
            content = f.read()
    return (stat.S_IFMT(st.st_mode), target, content, st.st_mtime_ns)


def run(display, program, env, args, bad, beside_good):
    label = '%s%s' % ('good + ' if beside_good else '', os.path.basename(bad))
    before = state_of(bad)
    started = time.monotonic()
    errors = tempfile.TemporaryFile()
    proc = subprocess.Popen([program] + args, env=env, stdout=subprocess.DEVNULL, stderr=errors)
    try:
        box = wait_for(window_named(display, lambda n: n == 'ERROR'), proc)
        if not check(box is not None, '%s: no ERROR box (exit code %s)' % (label, proc.poll())):
            errors.seek(0)
            print(errors.read().decode('utf-8', 'replace')[-3000:])
            return
        print('%s: ERROR box after %.2f s' % (label, time.monotonic() - started))
        check(proc.poll() is None, '%s: the program ended under its box' % label)
        display.close(box)
        if beside_good:
            main = wait_for(window_named(display, lambda n: n.startswith('QuoltEditor')), proc)
            if check(main is not None and proc.poll() is None, '%s: no main window after the box' % label):
                check(window_named(display, lambda n: n == 'ERROR')() is None, '%s: a second box' % label)
                display.close(main)
        try:
            code = proc.wait(GUARD_SECONDS)
            check(code == 0 if beside_good else code in (0, 1), '%s: exit code %d' % (label, code))
        except subprocess.TimeoutExpired:
            check(False, '%s: the program did not end' % label)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    check(state_of(bad) == before, '%s: the file was changed' % label)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if not os.environ.get('DISPLAY') or os.environ.get('QT_QPA_PLATFORM') == 'offscreen':
        if os.environ.get('QF_UNDER_XVFB'):
            print('skipped: xvfb-run gave no display')
            return 77
        rerun_under_xvfb()
    program, empty_fbd = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix='outside-files-') as tmp:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, 'config'), XDG_RUNTIME_DIR=os.path.join(tmp, 'run'))
        env.pop('QT_QPA_PLATFORM', None)
        # Qt's X platform plugin reads xcb replies with strndup past their end,
        # which the sanitizer's strict string checks flag in a sanitizer build.
        if 'ASAN_OPTIONS' in env:
            env['ASAN_OPTIONS'] = ':'.join(o for o in env['ASAN_OPTIONS'].split(':')
                                           if not o.startswith('strict_string_checks'))
        os.mkdir(env['XDG_RUNTIME_DIR'], 0o700)
        good = os.path.join(tmp, 'good.qfb')
        shutil.copyfile(empty_fbd, good)
        with open(empty_fbd, 'rb') as f:
            program_bytes = bytearray(f.read())
        # The diagram rectangle's right edge of the empty program (offset 176) is 1024.
        assert struct.unpack_from('<i', program_bytes, 176)[0] == 1024
        struct.pack_into('<i', program_bytes, 176, 0x7FFFFFFF)
        huge = os.path.join(tmp, 'huge-rectangle.qfb')
        with open(huge, 'wb') as f:
            f.write(program_bytes)
        zero = os.path.join(tmp, 'zero.qfb')
        os.symlink('/dev/zero', zero)
        fifo = os.path.join(tmp, 'fifo.qfb')
        os.mkfifo(fifo, 0o600)
        empty = os.path.join(tmp, 'empty.qfb')
        open(empty, 'wb').close()

        try:
            display = Display()
        except (OSError, RuntimeError) as e:
            print('skipped: no X server to watch (%s)' % e)
            return 77
        for bad in (zero, '/dev/zero', fifo, empty, huge):
            run(display, program, env, [bad], bad, False)
            run(display, program, env, [good, bad], bad, True)
    if failures:
        print('%d failure(s)' % len(failures))
        return 1
    print('all runs reported the error and went on')
    return 0


if __name__ == '__main__':
    sys.exit(main())
