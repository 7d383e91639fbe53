#!/usr/bin/python3
"""Makes the start-up logo fixtures and the LCD bytes expected of them.

Run with Debian's /usr/bin/python3 (python3-pil) and ImageMagick's convert.
The expected bytes come from PIL's reading of each picture, packed as the
module's LCD wants them: byte = page * 120 + column, bit k = row page * 8 + k,
a bit set for a dark pixel; columns 108-119 come from each row's padding bits,
whose colour the palette gives.
"""
import os
import struct
import subprocess

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
W, H, ROW = 108, 64, 16


def path(name):
    return os.path.join(HERE, name)


def draw(img_draw):
    img_draw.point((0, 0), fill=0)          # top-left corner
    img_draw.point((5, 9), fill=0)          # row 9, column 5
    img_draw.rectangle((20, 3, 40, 20), fill=0)
    img_draw.line((50, 0, 107, 63), fill=0)
    img_draw.point((107, 63), fill=0)       # bottom-right corner


def convert(args, out):
    exe = '/usr/bin/convert' if os.path.exists('/usr/bin/convert') else 'convert'
    subprocess.run([exe] + args + [out], check=True)


def im_picture(size='108x64'):
    return ['-size', size, 'xc:white', '-fill', 'black',
            '-draw', 'point 0,0', '-draw', 'point 5,9',
            '-draw', 'rectangle 20,3 40,20', '-draw', 'line 50,0 107,63',
            '-draw', 'point 107,63', '-type', 'bilevel']


def fields(data):
    offset, info = struct.unpack_from('<II', data, 10)
    return offset, info


def lcd_bytes(name):
    """The oracle: PIL decodes the picture; the raw file gives the padding bits."""
    data = open(path(name), 'rb').read()
    offset, info = fields(data)
    palette = data[14 + info:14 + info + 8]
    dark = [sum(palette[i * 4:i * 4 + 3]) < 3 * 128 for i in range(2)]
    img = Image.open(path(name)).convert('L')
    assert img.size == (W, H)
    out = bytearray(960)
    for row in range(H):
        stored = data[offset + (H - 1 - row) * ROW:offset + (H - row) * ROW]
        for col in range(120):
            if col < W:
                on = img.getpixel((col, row)) < 128
            else:
                on = dark[(stored[col // 8] >> (7 - col % 8)) & 1]
            if on:
                out[(row // 8) * 120 + col] |= 1 << (row % 8)
    return bytes(out)


def patched(src, dst, fn):
    data = bytearray(open(path(src), 'rb').read())
    fn(data)
    open(path(dst), 'wb').write(bytes(data))


def main():
    # ImageMagick: the 40-byte header (BMP3) and its default larger header.
    convert(im_picture(), 'BMP3:' + path('im_bmp3.bmp'))
    convert(im_picture(), 'BMP:' + path('im_bmp.bmp'))
    assert fields(open(path('im_bmp3.bmp'), 'rb').read())[1] == 40
    assert fields(open(path('im_bmp.bmp'), 'rb').read())[1] > 40

    # PIL: a one-bit picture, black first in the palette.
    img = Image.new('1', (W, H), 1)
    draw(ImageDraw.Draw(img))
    img.save(path('pil.bmp'))

    # The same picture with white first: palette swapped, picture bits
    # inverted, padding bits left zero.
    def white_first(d):
        offset, info = fields(d)
        p = 14 + info
        d[p:p + 8] = bytes(d[p + 4:p + 8]) + bytes(d[p:p + 4])
        for r in range(H):
            for i in range(ROW):
                keep = 0xFF if i < 13 else (0xF0 if i == 13 else 0)
                d[offset + r * ROW + i] ^= keep
    patched('pil.bmp', 'pil_white_first.bmp', white_first)

    # A palette of four entries: the pixels start later than two would put them.
    def long_palette(d):
        offset, info = fields(d)
        body = bytes(d[offset:])
        d[offset:] = b'\xff\xff\xff\x00' * 2 + body
        struct.pack_into('<I', d, 10, offset + 8)
        struct.pack_into('<I', d, 2, len(d))
        struct.pack_into('<I', d, 46, 4)
    patched('pil.bmp', 'pil_long_palette.bmp', long_palette)

    # Refused: too big, top-down, cut short, compressed.
    convert(im_picture('364x320'), 'BMP3:' + path('refused_364x320.bmp'))

    def top_down(d):
        offset, _ = fields(d)
        rows = [bytes(d[offset + r * ROW:offset + (r + 1) * ROW]) for r in range(H)]
        d[offset:offset + H * ROW] = b''.join(reversed(rows))
        struct.pack_into('<i', d, 22, -H)
    patched('pil.bmp', 'refused_top_down.bmp', top_down)

    def truncated(d):
        del d[len(d) - ROW:]
    patched('im_bmp3.bmp', 'refused_truncated.bmp', truncated)

    def compressed(d):
        struct.pack_into('<I', d, 30, 1)
    patched('pil.bmp', 'refused_compressed.bmp', compressed)

    expected = {
        'im.lcd': lcd_bytes('im_bmp3.bmp'),
        'pil.lcd': lcd_bytes('pil.bmp'),
        'pil_white_first.lcd': lcd_bytes('pil_white_first.bmp'),
    }
    assert lcd_bytes('im_bmp.bmp') == expected['im.lcd']
    assert lcd_bytes('pil_long_palette.bmp') == expected['pil.lcd']
    for name, data in expected.items():
        assert len(data) == 960
        open(path(name), 'wb').write(data)


if __name__ == '__main__':
    main()
