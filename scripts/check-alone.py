#!/usr/bin/env python3
"""Checks that every source file compiles on its own, with no warning: the
build batches the libraries' files (unity) and precompiles common headers,
which hides a missing include or an unused file-local name. Configures a
build folder without either and runs the compiler's syntax check on each
file, side by side; no code is generated.

usage: scripts/check-alone.py [-j N] [--build DIR] [FILE...]
FILEs (paths under the source tree) limit the check to those files."""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def configure(build):
    env = dict(os.environ, CC='clang', CXX='clang++')
    subprocess.run(['cmake', '-S', ROOT, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
                    '-DQF_UNITY=OFF', '-DQF_PCH=OFF', '-DQF_BENCH=ON', '-DQF_TESTS=ON'],
                   env=env, check=True, stdout=subprocess.DEVNULL)


def moc_for(entry):
    """Writes the moc output a source includes ("name.moc") into its
    target's autogen folder, as the build would before compiling it."""
    with open(entry['file'], encoding='utf-8', errors='replace') as f:
        text = f.read()
    name = os.path.splitext(os.path.basename(entry['file']))[0] + '.moc'
    if '#include "%s"' % name not in text:
        return
    include = next(a[2:] for a in shlex.split(entry['command']) if a.startswith('-I') and '_autogen' in a)
    libexecs = subprocess.run(['qtpaths6', '--query', 'QT_HOST_LIBEXECS'], check=True, capture_output=True,
                              text=True).stdout.strip()
    os.makedirs(include, exist_ok=True)
    subprocess.run([os.path.join(libexecs, 'moc'), '-o', os.path.join(include, name), entry['file']], check=True)


def syntax_only(entry):
    moc_for(entry)
    args = shlex.split(entry['command'])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == '-o':
            skip = True
            continue
        if a == '-c':
            continue
        out.append(a)
    out.insert(1, '-fsyntax-only')
    r = subprocess.run(out, cwd=entry['directory'], capture_output=True, text=True)
    return entry['file'], r.returncode, r.stderr


def main():
    p = argparse.ArgumentParser()
    p.add_argument('-j', type=int, default=max(1, (os.cpu_count() or 2) // 2))
    p.add_argument('--build', default=os.path.join(ROOT, 'build-alone'))
    p.add_argument('files', nargs='*')
    a = p.parse_args()
    configure(a.build)
    with open(os.path.join(a.build, 'compile_commands.json')) as f:
        entries = [e for e in json.load(f) if '_autogen' not in e['file']]
    if a.files:
        wanted = {os.path.abspath(x) for x in a.files}
        entries = [e for e in entries if e['file'] in wanted]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(a.j) as pool:
        for path, rc, err in pool.map(syntax_only, entries):
            if rc or err.strip():
                failed += 1
                sys.stdout.write(err if err.endswith('\n') else err + '\n')
    print('%d of %d files do not compile alone without a warning' % (failed, len(entries)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
