#!/usr/bin/env python3
"""Draws the main program's pictures and clips into graphics/.

Standard library only: PNG (zlib), animated GIF (LZW) and uncompressed AVI
writers, and a few drawing primitives. Run from anywhere:
    python3 scripts/pictures/make_graphics.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "graphics")

# ---- canvas -------------------------------------------------------------


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, t, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if (r - t) ** 2 <= d <= r * r:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c, t=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            self.rect(x - t // 2, y - t // 2, x + (t - 1) // 2, y + (t - 1) // 2, c)

    def tri(self, pts, c):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def side(a, b, p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])

        for y in range(min(ys), max(ys) + 1):
            for x in range(min(xs), max(xs) + 1):
                s = [side(pts[i], pts[(i + 1) % 3], (x, y)) for i in range(3)]
                if all(v >= 0 for v in s) or all(v <= 0 for v in s):
                    self.set(x, y, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            rows = FONT.get(ch)
            if rows:
                for j, row in enumerate(rows):
                    for i, bit in enumerate(row):
                        if bit == "#":
                            self.rect(x + i * scale, y + j * scale, x + i * scale + scale - 1,
                                      y + j * scale + scale - 1, c)
            x += 6 * scale


FONT = {
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
}

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (192, 192, 192)
DARK = (96, 96, 96)
NAVY = (16, 48, 112)
BLUE = (40, 110, 200)
SKY = (200, 225, 250)
GREEN = (40, 150, 70)
RED = (200, 40, 40)
YELLOW = (240, 200, 60)
PAPER = (250, 250, 240)

# ---- writers --------------------------------------------------------------


def write_png(path, cv):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in cv.px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", cv.w, cv.h, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def lzw(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    table = {(i,): i for i in range(clear)}
    nxt = end + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        if nxt < 4096:
            table[wk] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            nxt, size = end + 1, min_size + 1
        w = (k,)
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(path, frames, delay_cs=15):
    palette = []
    for cv in frames:
        for row in cv.px:
            for p in row:
                if p not in palette:
                    palette.append(p)
    assert len(palette) <= 256
    bits = max(2, (len(palette) - 1).bit_length())
    palette += [BLACK] * ((1 << bits) - len(palette))
    index = {p: i for i, p in enumerate(palette)}
    w, h = frames[0].w, frames[0].h
    data = b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF0 | (bits - 1), 0, 0)
    data += bytes(v for p in palette for v in p)
    data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"   # loop for ever
    for cv in frames:
        data += b"\x21\xf9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        code = lzw([index[p] for row in cv.px for p in row], bits)
        data += bytes([bits])
        for i in range(0, len(code), 255):
            part = code[i:i + 255]
            data += bytes([len(part)]) + part
        data += b"\x00"
    data += b"\x3b"
    with open(path, "wb") as f:
        f.write(data)


def write_avi(path, frames, fps=8):
    w, h = frames[0].w, frames[0].h
    stride = (w * 3 + 3) & ~3
    size = stride * h

    def dib(cv):
        rows = []
        for row in reversed(cv.px):
            line = bytes(v for p in row for v in (p[2], p[1], p[0]))
            rows.append(line + b"\x00" * (stride - len(line)))
        return b"".join(rows)

    def chunk(fourcc, data):
        return fourcc + struct.pack("<I", len(data)) + data + (b"\x00" if len(data) % 2 else b"")

    def lst(kind, data):
        return chunk(b"LIST", kind + data)

    n = len(frames)
    avih = struct.pack("<IIIIIIIIIIIIII", 1000000 // fps, size * fps, 0, 0x10, n, 0, 1, size, w, h, 0, 0, 0, 0)
    strh = b"vids" + b"DIB " + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, 1, fps, 0, n, size, 0xFFFFFFFF, 0,
                                             0, 0, w, h)
    strf = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, size, 0, 0, 0, 0)
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi_body, idx, offset = b"", b"", 4
    for cv in frames:
        c = chunk(b"00db", dib(cv))
        idx += b"00db" + struct.pack("<III", 0x10, offset, size)
        movi_body += c
        offset += len(c)
    body = b"AVI " + hdrl + lst(b"movi", movi_body) + chunk(b"idx1", idx)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


# ---- pictures ---------------------------------------------------------------


def folder(cv, x, y, c=YELLOW):
    cv.rect(x, y + 2, x + 6, y + 4, c)
    cv.rect(x, y + 4, x + 15, y + 13, c)
    cv.frame(x, y + 4, x + 15, y + 13, DARK)


def page(cv, x, y):
    cv.rect(x, y, x + 9, y + 12, PAPER)
    cv.frame(x, y, x + 9, y + 12, DARK)
    for j in range(3, 11, 2):
        cv.line(x + 2, y + j, x + 7, y + j, GREY)


def button(draw):
    cv = Canvas(39, 36, (236, 236, 236))
    draw(cv)
    return cv


def icon_sysopt(cv):
    cv.disc(19, 18, 12, DARK)
    for a, b in ((19, 3), (19, 33), (4, 18), (34, 18), (8, 7), (30, 29), (30, 7), (8, 29)):
        cv.line(19, 18, a, b, DARK, 4)
    cv.disc(19, 18, 5, (236, 236, 236))


def icon_download(cv):
    cv.rect(15, 4, 23, 18, BLUE)
    cv.tri([(8, 18), (30, 18), (19, 29)], BLUE)
    cv.rect(6, 30, 32, 32, DARK)


def icon_upload(cv):
    page(cv, 4, 4)
    cv.rect(22, 16, 28, 26, GREEN)
    cv.tri([(17, 16), (33, 16), (25, 7)], GREEN)
    folder(cv, 18, 20)


def icon_reduce(cv):
    for i, hgt in enumerate((22, 16, 10, 6)):
        cv.rect(5 + i * 8, 32 - hgt, 10 + i * 8, 32, BLUE)
    cv.line(4, 6, 34, 26, RED, 2)


def icon_input(cv):
    page(cv, 6, 5)
    page(cv, 14, 12)
    cv.line(26, 30, 34, 22, NAVY, 3)


def icon_tarn(cv):
    pts = [(6, 28), (19, 6), (32, 28)]
    for i in range(3):
        cv.line(*pts[i], *pts[(i + 1) % 3], NAVY, 2)
    cv.line(6, 28, 19, 20, BLUE)
    cv.line(32, 28, 19, 20, BLUE)
    cv.line(19, 6, 19, 20, BLUE)
    for p in pts + [(19, 20)]:
        cv.disc(p[0], p[1], 3, RED)


def icon_utilities(cv):
    cv.line(8, 30, 28, 10, DARK, 5)
    cv.ring(29, 9, 6, 3, DARK)
    cv.rect(27, 2, 31, 8, (236, 236, 236))


def icon_database(cv):
    for y in (8, 16, 24):
        cv.rect(9, y, 29, y + 6, BLUE)
        cv.frame(9, y, 29, y + 6, NAVY)
    cv.text(12, 14, "DB", WHITE)


def icon_folders(cv):
    folder(cv, 3, 3)
    folder(cv, 12, 12, (230, 180, 40))
    folder(cv, 21, 20, (220, 160, 30))


def icon_exit(cv):
    cv.rect(10, 4, 28, 32, (150, 100, 60))
    cv.frame(10, 4, 28, 32, DARK)
    cv.disc(24, 18, 2, YELLOW)
    cv.tri([(2, 18), (10, 11), (10, 25)], RED)


def icon_tracker(cv):
    cv.ring(27, 18, 8, 3, RED)
    cv.disc(27, 18, 2, RED)
    cv.rect(4, 22, 12, 30, DARK)
    cv.line(12, 24, 27, 18, RED)


def icon_total(cv):
    cv.rect(13, 5, 25, 15, DARK)
    cv.disc(19, 10, 3, SKY)
    for x in (6, 19, 32):
        cv.line(19, 16, x, 33, (150, 100, 60), 2)


def icon_height(cv):
    cv.rect(16, 3, 22, 33, WHITE)
    cv.frame(16, 3, 22, 33, DARK)
    for y in range(5, 32, 6):
        cv.rect(17, y, 21, y + 2, RED)
    cv.line(2, 20, 14, 20, NAVY, 2)


def icon_angle(cv):
    cv.line(6, 30, 34, 30, NAVY, 2)
    cv.line(6, 30, 28, 6, NAVY, 2)
    cv.ring(6, 30, 14, 2, RED)
    cv.rect(21, 16, 36, 29, (236, 236, 236))
    cv.line(6, 30, 34, 30, NAVY, 2)
    cv.line(6, 30, 28, 6, NAVY, 2)


def icon_distance(cv):
    cv.line(7, 18, 31, 18, NAVY, 2)
    cv.tri([(2, 18), (9, 12), (9, 24)], NAVY)
    cv.tri([(36, 18), (29, 12), (29, 24)], NAVY)
    cv.rect(4, 26, 34, 29, YELLOW)


def icon_print(cv):
    # A printer: the sheet going in at the top, the body, the printed sheet out.
    cv.rect(11, 3, 27, 13, PAPER)
    cv.frame(11, 3, 27, 13, DARK)
    cv.rect(4, 13, 34, 25, GREY)
    cv.frame(4, 13, 34, 25, DARK)
    cv.rect(28, 16, 31, 18, GREEN)
    cv.rect(10, 22, 28, 33, PAPER)
    cv.frame(10, 22, 28, 33, DARK)
    for j in (26, 29):
        cv.line(13, j, 25, j, GREY)


ICONS = {
    "sysopt": icon_sysopt, "download": icon_download, "upload": icon_upload, "reduce": icon_reduce,
    "input": icon_input, "tarn": icon_tarn, "utilities": icon_utilities, "database": icon_database,
    "folders": icon_folders, "exit": icon_exit, "print": icon_print,
    # the observation kinds of kd_input.ini
    "tracker": icon_tracker, "total": icon_total, "height": icon_height, "angle": icon_angle,
    "distance": icon_distance,
}


def logo():
    cv = Canvas(96, 96, NAVY)
    pts = [(14, 80), (48, 14), (82, 80)]
    for i in range(3):
        cv.line(*pts[i], *pts[(i + 1) % 3], SKY, 3)
    for p in pts:
        cv.line(p[0], p[1], 48, 56, BLUE, 2)
    for p in pts + [(48, 56)]:
        cv.disc(p[0], p[1], 5, YELLOW)
    cv.text(13, 84, "KALMOR", WHITE)
    return cv


def clip(draw, n=8):
    """n frames of 96 x 48; draw(canvas, i, n) paints frame i."""
    frames = []
    for i in range(n):
        cv = Canvas(96, 48, WHITE)
        draw(cv, i, n)
        frames.append(cv)
    return frames


def copy_frame(cv, i, n):
    folder(cv, 4, 20)
    folder(cv, 76, 20)
    page(cv, 16 + i * 7, 22 - int(14 * (1 - abs(2 * i / (n - 1) - 1))))


def delete_frame(cv, i, n):
    folder(cv, 4, 20)
    cv.rect(70, 22, 86, 44, GREY)
    cv.frame(70, 22, 86, 44, DARK)
    cv.rect(67, 19, 89, 21, DARK)
    page(cv, 20 + i * 7, 6 + i * 2)


def search_frame(cv, i, n):
    for k in range(4):
        folder(cv, 4 + k * 23, 26)
    x = 10 + i * 10
    cv.ring(x, 14, 8, 3, NAVY)
    cv.line(x + 6, 20, x + 11, 26, NAVY, 3)


def gear(cv, cx, cy, r, phase, c):
    """A gear of radius r with eight teeth, turned by phase (radians)."""
    for k in range(8):
        a = phase + k * math.pi / 4
        cv.line(int(cx + (r - 2) * math.cos(a)), int(cy + (r - 2) * math.sin(a)),
                int(cx + (r + 3) * math.cos(a)), int(cy + (r + 3) * math.sin(a)), c, 3)
    cv.ring(cx, cy, r, 3, c)
    cv.disc(cx, cy, 2, c)


def gears_frame(cv, i, n):
    step = 2 * math.pi / 8 / n
    gear(cv, 34, 24, 13, i * step, NAVY)
    gear(cv, 61, 24, 10, -i * step * 1.3 + 0.2, DARK)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in ICONS.items():
        write_png(os.path.join(OUT, name + ".png"), button(draw))
    write_png(os.path.join(OUT, "kalmor.png"), logo())
    for name, frames in (("filecopy", clip(copy_frame)), ("filedelete", clip(delete_frame)),
                         ("typcom", clip(search_frame)), ("gears", clip(gears_frame))):
        write_avi(os.path.join(OUT, name + ".avi"), frames)
        write_gif(os.path.join(OUT, name + ".gif"), frames)


if __name__ == "__main__":
    main()
