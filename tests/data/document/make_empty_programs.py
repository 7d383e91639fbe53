#!/usr/bin/env python3
"""Writes the expected files of an empty FBD and an empty LAD program, field
by field, for machine type 0x5388 ("Vaneo Series C1.XX", version 0xC100), a
1024 x 768 display, the serial link and the default module address."""
import struct

def i32(v): return struct.pack('<i', v if v < 0x80000000 else v - 0x100000000)
def u16(v): return struct.pack('<H', v)
def text(s):
    b = s.encode('utf-16-le')
    assert len(s) < 255
    return b'\xff\xfe\xff' + bytes([len(s)]) + b
def count(n): return u16(n)

def program(mode):
    out = bytearray()
    out += bytes([0x55] * 9 + [0xAA] * 91)          # header flags 0-8 present
    out += i32(0)                                    # the int before the program name
    out += b''.join(i32(1) for _ in range(10))       # page layout
    out += text('') + text('') + i32(0) + text('') + text('') + text('')
    out += i32(0) + i32(0) + i32(1024) + i32(768)    # diagram rectangle
    out += i32(mode)
    out += text('') + text('')                       # program name, password
    out += struct.pack('<f', 1.0)                    # zoom
    out += b''.join(text('') for _ in range(10))     # General page texts
    out += i32(1) + text('')                         # show at new file, comment
    out += b''.join(i32(v) for v in (0, 0, 5000, 90, -20))
    for _ in range(3):                               # COM ports
        out += b''.join(i32(v) for v in (1, 0, 1, 3, 0, 0, 1, 0, 200, 30, 0, 0)) + text('')
    out += i32(0) + i32(0)                           # parameter int, no logo
    out += count(0)                                  # comments
    if mode == 2:
        out += count(0) + count(0)                   # name map, record map
    out += u16(0x5388) + u16(0) + u16(0xC100) + u16(0) + text('Vaneo Series C1.XX')
    out += i32(1)                                    # newer series section
    out += count(32) + bytes(32)
    out += count(32) + bytes(32 * 8)
    out += b''.join(i32(v) for v in (0, 0, 2, 0))
    out += b''.join(i32(v) for v in (0, 0, 0, 1000, 10000, 0, 5))
    out += i32(0) + i32(0) + i32(0) + i32(0)         # under flags 1 and 3
    out += count(8) + bytes(8)                       # high-speed inputs
    lead = [0, 1, 0, 1, 0, 0, 0, 502]                # Ethernet
    out += b''.join(i32(lead[i]) for i in (0, 1, 3, 4, 5, 6, 7, 2))
    out += b''.join(text('') for _ in range(7)) + b''.join(i32(0) for _ in range(7))
    out += b''.join(u16(502) for _ in range(7))
    out += b''.join(i32(v) for v in (2000, 2000, 0, 0)) + text('') + text('')
    trail = [0, 1, 0, 0, 0, 0, 502]
    out += b''.join(i32(trail[i]) for i in (0, 1, 3, 4, 5, 6, 2))
    out += b''.join(text('') for _ in range(7)) + b''.join(i32(0) for _ in range(7))   # WiFi
    out += b''.join(u16(502) for _ in range(7))
    out += b''.join(i32(v) for v in (1000, 2000, 0, 0, 0)) + text('') + text('')
    out += b''.join(i32(v) for v in (30, 10, 20, 0)) + text('') + text('')
    out += i32(0) + text('') + text('') + b''.join(i32(0) for _ in range(4))
    out += i32(0xFFFFFF)                             # under flag 6
    out += i32(0) + i32(0xC0A8010A) + i32(0xFFFFFF00) + i32(0xC0A80101)
    out += b''.join(i32(v) for v in (0, 0xC0A8010A, 0xFFFFFF00, 0xC0A80101, 0, 0, 0, 8, 115200, 0, 1, 0, 0))
    out += count(0)                                  # blocks
    if mode == 2:
        out += count(0)                              # ladder list
    out += count(0)                                  # lines
    return bytes(out)

open('empty_fbd.qfb', 'wb').write(program(1))
open('empty_lad.qld', 'wb').write(program(2))
