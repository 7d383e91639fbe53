#!/usr/bin/python3
"""Times the simulation (F3) in the running program: starts it on an X server
of its own with a program file, presses F3, and over SECONDS of simulation
reports the share of a core the user-interface thread uses, the clock's
ticks and the scans the program ran, counted with uprobes on
CSimulationRun::OnSimTick (and its thunk) and CSimulationRun::Scan (root, or
perf_event_paranoid -1, and a program with its symbols), and the time one
scan takes, its Modbus tables included. A scan is lost when, 20 ms after
the last tick counted, there are fewer scans than ticks.

usage: sim-timing.py PROGRAM FILE.qfb [SECONDS]
The limit programs come from build/bench/qf_limit_programs FOLDER; pin the
program with taskset -c to time it on given cores.
"""
import ctypes
import mmap
import os
import struct
import subprocess
import sys
import time

from private_x import press_f3, private_session, ui_thread_ns, wait_idle

PERF_FLAG_FD_CLOEXEC = 8


class PerfEventAttr(ctypes.Structure):
    _fields_ = [('type', ctypes.c_uint32), ('size', ctypes.c_uint32), ('config', ctypes.c_uint64),
                ('sample_period', ctypes.c_uint64), ('sample_type', ctypes.c_uint64),
                ('read_format', ctypes.c_uint64), ('flags', ctypes.c_uint64),
                ('wakeup_events', ctypes.c_uint32), ('bp_type', ctypes.c_uint32),
                ('config1', ctypes.c_uint64), ('config2', ctypes.c_uint64)]


def symbol_offset(program, name):
    """The file offset of a function, found by its demangled name."""
    symbols = subprocess.run(['nm', '-C', '--defined-only', program], capture_output=True, text=True,
                             check=True).stdout
    address = None
    for line in symbols.splitlines():
        parts = line.split(' ', 2)
        if len(parts) == 3 and parts[1] in 'tT' and parts[2] == name:
            address = int(parts[0], 16)
            break
    if address is None:
        raise RuntimeError('%s not found in %s' % (name, program))
    for line in subprocess.run(['readelf', '-lW', program], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        f = line.split()
        if f and f[0] == 'LOAD':
            offset, vaddr, filesz = int(f[1], 16), int(f[2], 16), int(f[4], 16)
            if vaddr <= address < vaddr + filesz:
                return address - vaddr + offset
    raise RuntimeError('%s lies in no segment' % name)


class Uprobe:
    """Calls of a function (or its returns) in one thread: counted, and with
    times, the kernel's clock of each."""

    PAGES = 64

    def __init__(self, program, name, tid, returns=False, timed=False):
        libc = ctypes.CDLL(None, use_errno=True)
        with open('/sys/bus/event_source/devices/uprobe/type') as f:
            kind = int(f.read())
        self.path = ctypes.create_string_buffer(os.path.realpath(program).encode())
        attr = PerfEventAttr()
        attr.type = kind
        attr.size = ctypes.sizeof(PerfEventAttr)
        attr.config = 1 if returns else 0
        attr.config1 = ctypes.cast(self.path, ctypes.c_void_p).value
        attr.config2 = symbol_offset(program, name)
        attr.flags = 1  # disabled until enabled
        if timed:
            attr.sample_period = 1
            attr.sample_type = 1 << 2  # PERF_SAMPLE_TIME
        fd = libc.syscall(298, ctypes.byref(attr), tid, -1, -1, PERF_FLAG_FD_CLOEXEC)
        if fd < 0:
            raise OSError(ctypes.get_errno(), 'perf_event_open for ' + name)
        self.fd = fd
        self.ioctl = libc.ioctl
        self.ring = mmap.mmap(fd, (1 + self.PAGES) * mmap.PAGESIZE) if timed else None

    def start(self):
        self.ioctl(self.fd, 0x2403, 0)  # PERF_EVENT_IOC_RESET
        self.ioctl(self.fd, 0x2400, 0)  # PERF_EVENT_IOC_ENABLE

    def read(self):
        return struct.unpack('Q', os.read(self.fd, 8))[0]

    def times(self):
        """The times of the calls so far, in nanoseconds."""
        head = struct.unpack_from('Q', self.ring, 1024)[0]
        size = self.PAGES * mmap.PAGESIZE
        data = self.ring[mmap.PAGESIZE:]
        out, at = [], 0
        while at < head:
            kind, _, length = struct.unpack_from('IHH', data, at % size)
            if kind == 9:  # PERF_RECORD_SAMPLE
                out.append(struct.unpack_from('Q', data, (at + 8) % size)[0])
            at += length
        return out

    def close(self):
        if self.ring:
            self.ring.close()
        os.close(self.fd)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, path = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    name = os.path.basename(path)
    with private_session() as env:
        editor = subprocess.Popen([program, path], env=env)
        try:
            window = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name',
                                     os.path.splitext(name)[0]], env=env, capture_output=True, text=True,
                                    timeout=120).stdout.split()
            if not window:
                print('%s: no window' % name)
                return 1
            wait_idle(editor.pid, quiet_s=1.0)
            press_f3(env, window[0])
            time.sleep(1)
            # The clock ticks on a thread of its own, started by F3, and
            # calls the run through its sink's thunk, a copy of its own.
            ticks = [Uprobe(program, symbol, int(tid))
                     for tid in os.listdir('/proc/%d/task' % editor.pid)
                     for symbol in ('CSimulationRun::OnSimTick()',
                                    'non-virtual thunk to CSimulationRun::OnSimTick()')]
            scans = Uprobe(program, 'CSimulationRun::Scan()', editor.pid, timed=True)
            ends = Uprobe(program, 'CSimulationRun::Scan()', editor.pid, returns=True, timed=True)
            for counter in ticks + [scans, ends]:
                counter.start()
            before, t0 = ui_thread_ns(editor.pid), time.monotonic()
            time.sleep(seconds)
            used = (ui_thread_ns(editor.pid) - before) / 1e9 / (time.monotonic() - t0)
            ticked = sum(counter.read() for counter in ticks)
            # The scan of the last tick follows it within milliseconds when
            # none is lost.
            time.sleep(0.02)
            scanned = scans.read()
            starts, done = scans.times(), ends.times()
            for counter in ticks + [scans, ends]:
                counter.close()
            spans = sorted((e - s) / 1e6 for s, e in zip(starts, done) if e >= s)
            print('%s: simulating %.0f s, the user-interface thread uses %.3f of a core; '
                  '%d ticks, %d scans, %d lost; a scan takes %.3f / %.3f / %.3f ms (min / median / max)' %
                  (name, seconds, used, ticked, scanned, max(0, ticked - scanned), spans[0],
                   spans[len(spans) // 2], spans[-1]))
        finally:
            editor.kill()
            editor.wait()
    return 0


if __name__ == '__main__':
    sys.exit(main())
