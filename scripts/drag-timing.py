#!/usr/bin/python3
"""Times dragging a block in the running program: starts it on an X server
of its own with a program file, presses on a block of the view it opens on,
moves the mouse a pixel there and back MOVES times, one move every
INTERVAL_MS (default 40: the program takes each move and its repaint alone;
at 8, a mouse's pace, moves that come while it is busy are taken together),
releases, and reports the user-interface thread's processor time per move
and how long after the last move it goes idle. The drag keeps up when a
move costs less than 8 ms and the thread is idle right after the last one.
Pinned to two cores with the X server: taskset -c 4,5 drag-timing.py ...

usage: drag-timing.py PROGRAM FILE.qfb X Y [MOVES [INTERVAL_MS]]
X, Y: the block's centre in diagram units (the view opens at the diagram's
top left at the file's zoom, 100 % for the limit programs); the limit
programs and their blocks come from build/bench/qf_limit_programs FOLDER.
"""
import os
import subprocess
import sys
import time

from private_x import editor_shown, ui_thread_ns, wait_idle


def main():
    if len(sys.argv) < 5:
        print(__doc__)
        return 2
    program, path, bx, by = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    moves = int(sys.argv[5]) if len(sys.argv) > 5 else 100
    interval_s = (float(sys.argv[6]) if len(sys.argv) > 6 else 40) / 1000
    with editor_shown(program, path) as (editor, env, origin):
        if not origin:
            print('the diagram was not found on the screen')
            return 1
        # The frame's two units along the top and left.
        x, y = origin[0] + bx - 1, origin[1] + by - 1
        subprocess.run(['xdotool', 'mousemove', str(x), str(y), 'mousedown', '1'], env=env, check=True)
        wait_idle(editor.pid)
        steps = []
        for k in range(moves):
            d = '1' if k % 2 == 0 else '-1'
            steps += ['mousemove_relative', '--', d, d, 'sleep', str(interval_s)]
        before = ui_thread_ns(editor.pid)
        started = time.monotonic()
        subprocess.run(['xdotool'] + steps, env=env, check=True)
        sent = time.monotonic()
        lag = wait_idle(editor.pid) - sent
        spent = ui_thread_ns(editor.pid) - before
        subprocess.run(['xdotool', 'mouseup', '1'], env=env, check=True)
        print('%s: %d moves in %.2f s; user-interface thread %.2f ms per move (goal 8 ms); '
              'idle %.0f ms after the last move' % (os.path.basename(path), moves, sent - started,
                                                    spent / moves / 1e6, lag * 1000))
        return 0


if __name__ == '__main__':
    sys.exit(main())
