"""What the timing scripts share: a private Xvfb, whose server picks a free
display and tells it through -displayfd so that runs beside other X servers
never collide, and the run time of the program's user-interface thread."""
import contextlib
import os
import subprocess
import tempfile
import time

SCREEN = (1920, 1080)


def start_x():
    """Starts Xvfb at SCREEN; returns the process and its display name."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-nolisten', 'tcp', '-screen', '0',
                             '%dx%dx24' % SCREEN], pass_fds=(write,))
    os.close(write)
    number = b''
    while not number.endswith(b'\n'):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return xvfb, ':' + number.decode().strip()


@contextlib.contextmanager
def private_session():
    """An X server of its own and, for the program on it, an environment
    with a temporary home and settings folder; yields the environment."""
    xvfb, display = start_x()
    env = dict(os.environ, DISPLAY=display)
    env.pop('QT_QPA_PLATFORM', None)
    try:
        with tempfile.TemporaryDirectory() as home:
            env['HOME'] = home
            env['XDG_CONFIG_HOME'] = home
            yield env
    finally:
        xvfb.terminate()
        xvfb.wait()


def press_f3(env, window):
    """Starts the simulation: F3 goes to the diagram from anywhere in the main window."""
    subprocess.run(['xdotool', 'mousemove', '--window', str(window), '200', '200'], env=env, check=True)
    subprocess.run(['xdotool', 'key', 'F3'], env=env, check=True)


def ui_thread_ns(pid):
    """Nanoseconds the process's main thread has run."""
    with open('/proc/%d/schedstat' % pid) as f:
        return int(f.read().split()[0])


def wait_idle(pid, quiet_s=0.3, limit_s=60):
    """The monotonic time the thread last ran before it stayed quiet for quiet_s."""
    start = time.monotonic()
    last, last_change = ui_thread_ns(pid), time.monotonic()
    while time.monotonic() - start < limit_s:
        time.sleep(0.005)
        now = ui_thread_ns(pid)
        if now != last:
            last, last_change = now, time.monotonic()
        elif time.monotonic() - last_change >= quiet_s:
            break
    return last_change


BACKGROUND = (180, 180, 180)  # the diagram's background


def diagram_origin(env):
    """The screen point of the diagram's top left: the first pixel of its
    background with background right of it and below it."""
    raw = subprocess.run(['import', '-window', 'root', '-depth', '8', 'rgb:-'], env=env,
                         capture_output=True, check=True).stdout
    w, h = SCREEN
    at = lambda x, y: tuple(raw[3 * (y * w + x):3 * (y * w + x) + 3])
    for y in range(h - 8):
        for x in range(w - 8):
            if at(x, y) == BACKGROUND and at(x + 8, y) == BACKGROUND and at(x, y + 8) == BACKGROUND:
                return x, y
    return None


@contextlib.contextmanager
def editor_shown(program, path):
    """Starts the program with the file on an X server of its own, in a
    temporary home, and waits for its window and first paint. Yields the
    process, the environment for X clients and the diagram's top left on the
    screen (None when it is not found); ends both on leaving."""
    with private_session() as env:
        editor = subprocess.Popen([program, path], env=env)
        try:
            name = os.path.splitext(os.path.basename(path))[0]
            subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name', name], env=env,
                           capture_output=True, timeout=120)
            wait_idle(editor.pid, quiet_s=1.0)
            yield editor, env, diagram_origin(env)
        finally:
            editor.kill()
            editor.wait()
