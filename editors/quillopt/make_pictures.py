#!/usr/bin/env python3
"""Draws the flag pictures of the grids into graphics/: check.bmp (a green
tick, on) and x.bmp (a red cross, off), 16 by 16 pixels, 24-bit BMP.

Standard library only. Run from anywhere:
    python3 editors/quillopt/make_pictures.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "graphics")
SIZE = 16
WHITE = (255, 255, 255)


def blank():
    return [[WHITE] * SIZE for _ in range(SIZE)]


def stroke(px, x0, y0, x1, y1, colour, width=2):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = round(x0 + (x1 - x0) * i / n)
        y = round(y0 + (y1 - y0) * i / n)
        for dx in range(width):
            for dy in range(width):
                if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE:
                    px[y + dy][x + dx] = colour


def write_bmp(path, px):
    row_bytes = (SIZE * 3 + 3) // 4 * 4
    data = b""
    for row in reversed(px):   # bottom-up
        line = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row)
        data += line + b"\0" * (row_bytes - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    tick = blank()
    stroke(tick, 2, 8, 6, 12, (0, 150, 0))
    stroke(tick, 6, 12, 13, 3, (0, 150, 0))
    write_bmp(os.path.join(OUT, "check.bmp"), tick)

    cross = blank()
    stroke(cross, 3, 3, 12, 12, (200, 0, 0))
    stroke(cross, 12, 3, 3, 12, (200, 0, 0))
    write_bmp(os.path.join(OUT, "x.bmp"), cross)


if __name__ == "__main__":
    main()
