#!/usr/bin/env python3
"""Draws the suite's icon: packaging/icons/hicolor/scalable/apps/kalmor.svg and
the PNG sizes of the hicolor theme beside it.

Standard library only; every size is drawn from the same shapes with 4 x 4
samples per pixel. Run from anywhere:
    python3 packaging/make_icons.py
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons", "hicolor")
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

NAVY = (16, 32, 96)
SKY = (150, 200, 255)
BLUE = (70, 130, 230)
YELLOW = (255, 210, 40)

# The shapes on a 96 x 96 canvas: a braced triangle of three survey stations
# around a centre point.
CORNER = 14
POINTS = [(14, 80), (48, 14), (82, 80)]
CENTRE = (48, 56)
EDGES = [(POINTS[i], POINTS[(i + 1) % 3], 4.0, SKY) for i in range(3)]
SPOKES = [(p, CENTRE, 2.5, BLUE) for p in POINTS]
DOTS = [(p, 7.0, YELLOW) for p in POINTS + [CENTRE]]


def svg():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">',
           f'  <rect x="1" y="1" width="94" height="94" rx="{CORNER}" fill="rgb{NAVY}"/>']
    for a, b, w, c in EDGES + SPOKES:
        out.append(f'  <line x1="{a[0]}" y1="{a[1]}" x2="{b[0]}" y2="{b[1]}" stroke="rgb{c}" '
                   f'stroke-width="{w}" stroke-linecap="round"/>')
    for p, r, c in DOTS:
        out.append(f'  <circle cx="{p[0]}" cy="{p[1]}" r="{r}" fill="rgb{c}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def seg_dist2(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return qx * qx + qy * qy


def in_rounded_rect(x, y):
    lo, hi, r = 1.0, 95.0, CORNER
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """(r, g, b, a) of the icon at canvas point (x, y); later shapes cover earlier ones."""
    if not in_rounded_rect(x, y):
        return None
    c = NAVY
    for a, b, w, col in EDGES + SPOKES:
        if seg_dist2(x, y, a, b) <= (w / 2) ** 2:
            c = col
    for p, r, col in DOTS:
        if (x - p[0]) ** 2 + (y - p[1]) ** 2 <= r * r:
            c = col
    return c


def raster(size, n=4):
    scale = 96.0 / size
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            r = g = b = a = 0
            for sj in range(n):
                for si in range(n):
                    c = colour_at((i + (si + 0.5) / n) * scale, (j + (sj + 0.5) / n) * scale)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a:
                row += bytes((r // a, g // a, b // a, 255 * a // (n * n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def main():
    scalable = os.path.join(OUT, "scalable", "apps", "kalmor.svg")
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(scalable, "w") as f:
        f.write(svg())
    for s in SIZES:
        write_png(os.path.join(OUT, f"{s}x{s}", "apps", "kalmor.png"), s, raster(s))


if __name__ == "__main__":
    main()
