"""A private Xvfb for the timing scripts: the server picks a free display and
tells it through -displayfd, so runs beside other X servers never collide."""
import os
import subprocess

SCREEN = (1920, 1200)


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
