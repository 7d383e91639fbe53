#!/usr/bin/python3
"""Times paging through the diagram in the running program: starts it on an
X server of its own with a program file, clicks the diagram's background at
the view it opens on, then presses Page Down and Page Up in turn PAGES
times, one key every INTERVAL_MS (default 150: each scroll and its repaint
alone), and reports the user-interface thread's processor time per page.
The goal is 5 ms a page. Pinned to two cores with the X server:
taskset -c 4,5 scroll-timing.py ...

usage: scroll-timing.py PROGRAM FILE.qfb [PAGES [INTERVAL_MS]]
The limit programs come from build/bench/qf_limit_programs FOLDER.
"""
import os
import subprocess
import sys

from private_x import editor_shown, ui_thread_ns, wait_idle


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, path = sys.argv[1], sys.argv[2]
    pages = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    interval_s = (float(sys.argv[4]) if len(sys.argv) > 4 else 150) / 1000
    with editor_shown(program, path) as (editor, env, origin):
        if not origin:
            print('the diagram was not found on the screen')
            return 1
        # A click on the page left of the first blocks gives the diagram the keys.
        subprocess.run(['xdotool', 'mousemove', str(origin[0] + 3), str(origin[1] + 3), 'click', '1'],
                       env=env, check=True)
        wait_idle(editor.pid, quiet_s=1.0)
        steps = []
        for k in range(pages):
            steps += ['key', 'Next' if k % 2 == 0 else 'Prior', 'sleep', str(interval_s)]
        before = ui_thread_ns(editor.pid)
        subprocess.run(['xdotool'] + steps, env=env, check=True)
        wait_idle(editor.pid)
        spent = ui_thread_ns(editor.pid) - before
        print('%s: %d pages; user-interface thread %.2f ms per page (goal 5 ms)' %
              (os.path.basename(path), pages, spent / pages / 1e6))
        return 0


if __name__ == '__main__':
    sys.exit(main())
