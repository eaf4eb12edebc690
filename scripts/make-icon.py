#!/usr/bin/env python3
"""Writes Kelvra's 16 x 16, 16-colour program icon (src/app/kelvra.ico, 318 bytes).

The picture: a white sheet with a folded corner and a dark-blue "K" on it."""
import struct
import sys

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


def main(path):
    xor = bytearray()
    mask = bytearray()
    for row in reversed(PICTURE):  # bitmaps are stored bottom-up
        for x in range(0, 16, 2):
            xor.append(INDEX[row[x]] << 4 | INDEX[row[x + 1]])
        bits = 0
        for x, ch in enumerate(row):
            if ch == ".":
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (b, g, r) in PALETTE)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(image), 22)
    data = directory + image
    assert len(data) == 318, len(data)
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/app/kelvra.ico")
