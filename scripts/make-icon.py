#!/usr/bin/env python3
"""Writes Kelvra's program icon, src/app/kelvra.ico, from its two drawings.

16 pixels: the 16-colour picture below, a white sheet with a folded corner and
a dark-blue "K", drawn pixel by pixel for the title bar and small lists.
32 to 256 pixels: packaging/io.github.kelvra.Kelvra.svg, the same design in
smooth shapes, rendered by rsvg-convert (Debian's librsvg2-bin). The sizes up
to 64 are stored as 32-bit bitmaps with alpha, which every reader of icons
takes; 128 and 256 as PNG, as Windows stores its large icons.

The icon is made once, when a drawing changes, and kept in the source: the
builds then take every size from it without an SVG renderer, and the Windows
program, the Linux window and the desktop's theme show the same pixels."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

PICTURE = [
    "................",
    "..wwwwwwwwww....",
    "..wbbbbbbbbwg...",
    "..wbbbbbbbbwgg..",
    "..wbKbbbbKbbwww.",
    "..wbKbbbKbbbbbw.",
    "..wbKbbKbbbbbbw.",
    "..wbKbKbbbbbbbw.",
    "..wbKKbbbbbbbbw.",
    "..wbKbKbbbbbbbw.",
    "..wbKbbKbbbbbbw.",
    "..wbKbbbKbbbbbw.",
    "..wbKbbbbKbbbbw.",
    "..wbbbbbbbbbbbw.",
    "..wwwwwwwwwwwww.",
    "................",
]
# The standard 16-colour palette, as blue, green, red, reserved.
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128),
    (128, 128, 0), (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0),
    (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
INDEX = {"w": 0, "b": 15, "K": 4, "g": 8, ".": 0}  # K: dark blue (0x80 in blue)
BITMAP_SIZES = [32, 48, 64]
PNG_SIZES = [128, 256]


def and_mask(width, rows_bottom_up, transparent):
    """The 1-bit mask, a set bit where the picture is transparent, rows padded to 32 bits."""
    stride = (width + 31) // 32 * 4
    mask = bytearray()
    for row in rows_bottom_up:
        bits = bytearray(stride)
        for x in range(width):
            if transparent(row, x):
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return bytes(mask)


def small_picture():
    xor = bytearray()
    rows = list(reversed(PICTURE))  # bitmaps are stored bottom-up
    for row in rows:
        for x in range(0, 16, 2):
            xor.append(INDEX[row[x]] << 4 | INDEX[row[x + 1]])
    mask = and_mask(16, rows, lambda row, x: row[x] == ".")
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (b, g, r) in PALETTE)
    image = header + palette + bytes(xor) + mask
    assert len(image) == 296, len(image)
    return 16, 4, image


def render(svg, size, folder):
    path = os.path.join(folder, "%d.png" % size)
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", path, svg], check=True)
    with open(path, "rb") as png:
        return png.read()


def rgba_rows(png):
    """The rows of an 8-bit RGBA PNG as lists of (r, g, b, a), top first."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data, width, height = 8, b"", 0, 0
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), "rsvg-convert wrote an unexpected PNG"
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    raw = zlib.decompress(data)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, rows


def bitmap_picture(png):
    width, rows = rgba_rows(png)
    rows = list(reversed(rows))
    xor = b"".join(struct.pack("<BBBB", b, g, r, a) for row in rows for (r, g, b, a) in row)
    mask = and_mask(width, rows, lambda row, x: row[x][3] == 0)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * width, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return width, 32, header + xor + mask


def main(path, svg):
    pictures = [small_picture()]
    with tempfile.TemporaryDirectory() as folder:
        pictures += [bitmap_picture(render(svg, size, folder)) for size in BITMAP_SIZES]
        pictures += [(size, 32, render(svg, size, folder)) for size in PNG_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    images = b""
    for size, bits, image in pictures:
        colours = 16 if bits == 4 else 0
        side = size if size < 256 else 0  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, colours, 0, 1, bits, len(image), offset + len(images))
        images += image
    with open(path, "wb") as out:
        out.write(directory + images)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "app", "kelvra.ico"),
         os.path.join(here, "..", "packaging", "io.github.kelvra.Kelvra.svg"))
