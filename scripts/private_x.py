"""What the timing scripts share: a private Xvfb, whose server picks a free
display and tells it through -displayfd so that runs beside other X servers
never collide, and the run time of the program's user-interface thread."""
import os
import subprocess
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
