#!/usr/bin/env python3
"""Draws the simulator's button faces, object pictures and cursors as PNG
files beside this script (simple faces of our own; run it again after a
change and commit the pictures)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# A 3x5 font for the few letters the faces carry.
FONT = {
    'A': ["010", "101", "111", "101", "101"], 'B': ["110", "101", "110", "101", "110"],
    'N': ["101", "111", "111", "111", "101"], '?': ["110", "001", "010", "000", "010"],
    '=': ["000", "111", "000", "111", "000"], '.': ["000", "000", "000", "000", "010"],
    'C': ["011", "100", "100", "100", "011"], 'H': ["101", "101", "111", "101", "101"],
}

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (192, 192, 192, 255)
DARK = (128, 128, 128, 255)
GREEN = (0, 160, 0, 255)
BLUE = (0, 0, 255, 255)
RED = (255, 0, 0, 255)
YELLOW = (220, 200, 0, 255)
CLEAR = (0, 0, 0, 0)


class Img:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.set(x, y, c)
                elif fill:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def disc(self, cx, cy, r, c, fill=None):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r:
                    self.set(x, y, c if d > (r - 1) ** 2 or not fill else fill)

    def ellipse(self, cx, cy, rx, ry, c):
        import math
        for k in range(64):
            a = 2 * math.pi * k / 64
            self.set(round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a)), c)

    def text(self, x, y, s, c):
        for ch in s:
            for r, row in enumerate(FONT[ch]):
                for k, bit in enumerate(row):
                    if bit == '1':
                        self.set(x + k, y + r, c)
            x += 4

    def blit(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x][3]:
                    self.set(x0 + x, y0 + y, other.px[y][x])

    def save(self, name):
        raw = b''.join(b'\x00' + b''.join(struct.pack('4B', *p) for p in row) for row in self.px)

        def chunk(kind, data):
            c = struct.pack('>I', len(data)) + kind + data
            return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
        png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
               + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
        with open(os.path.join(HERE, name + '.png'), 'wb') as f:
            f.write(png)


def face():
    return Img(20, 20, GREY)


def theo_symbol(img, x, y, c=BLACK):
    img.line(x, y + 6, x + 4, y, c)
    img.line(x + 4, y, x + 8, y + 6, c)
    img.line(x, y + 6, x + 8, y + 6, c)


def buttons():
    f = face(); f.rect(5, 3, 14, 16, BLACK, WHITE); f.save('105')                      # New
    f = face(); f.rect(3, 7, 16, 15, BLACK, YELLOW); f.rect(3, 5, 8, 7, BLACK, YELLOW); f.save('106')
    f = face(); f.rect(3, 3, 16, 16, BLACK, BLUE); f.rect(6, 3, 13, 8, BLACK, WHITE); f.save('108')
    f = face(); f.rect(3, 8, 16, 14, BLACK, DARK); f.rect(6, 3, 13, 8, BLACK, WHITE)
    f.rect(6, 13, 13, 17, BLACK, WHITE); f.save('24337')                                   # Print
    f = face(); f.line(5, 4, 14, 13, BLACK); f.line(14, 4, 5, 13, BLACK)
    f.disc(5, 15, 2, BLACK); f.disc(14, 15, 2, BLACK); f.save('121')                      # Cut
    f = face(); theo_symbol(f, 2, 4); f.disc(14, 13, 3, BLACK, WHITE); f.save('144')      # Objects
    f = face(); f.text(3, 7, 'AB', BLACK); f.text(11, 7, 'N', BLACK); f.save('145')     # Names
    f = face(); f.text(5, 7, 'A.', BLACK); f.save('152')                                  # Abbreviated
    for name, colour in (('146', GREEN), ('147', BLUE), ('148', RED), ('149', YELLOW)):
        f = face(); f.disc(4, 15, 2, BLACK); f.disc(15, 4, 2, BLACK)
        f.line(5, 14, 14, 5, colour); f.line(5, 15, 15, 5, colour); f.save(name)
    f = face(); f.ellipse(10, 10, 7, 4, BLACK); f.line(3, 10, 17, 10, BLACK); f.line(10, 6, 10, 14, BLACK)
    f.save('150')                                                                          # Ellipses
    f = face(); theo_symbol(f, 5, 6); f.save('161')                                       # Theodolite
    f = face(); f.disc(10, 10, 4, BLACK, WHITE); f.save('162')                            # Point
    f = face(); f.rect(2, 8, 17, 11, BLACK, RED); f.save('163')                           # Scale bar
    for name, colours in (('183', [BLUE]), ('184', [RED]), ('190', [BLUE, RED]), ('185', [YELLOW])):
        f = face(); theo_symbol(f, 1, 11); f.disc(16, 4, 2, BLACK)
        for k, c in enumerate(colours):
            f.line(6 + k, 11 + k, 15 + k, 4 + k, c)
        f.save(name)
    f = face(); f.text(6, 7, '=', BLACK); f.rect(3, 3, 16, 16, BLACK); f.save('189')     # Calculate
    f = face(); f.disc(10, 10, 7, BLUE, WHITE); f.text(9, 8, '?', BLUE); f.save('2001')  # Help


def pictures():
    # Object symbols, drawn over the view where only their own pixels count;
    # each of the size the views place it by (theodolite 14 x 11 from
    # (h - 7, v - 6), so its base's middle is the object's pixel).
    for name, c in (('302', BLACK), ('312', (255, 0, 255, 255))):
        p = Img(14, 11); theo_symbol(p, 3, 0, c); p.line(5, 7, 4, 10, c); p.line(9, 7, 10, 10, c)
        p.save(name)
    for name, c, fill in (('300', BLACK, WHITE), ('310', (255, 0, 255, 255), WHITE),
                          ('303', BLACK, GREY), ('305', DARK, WHITE),
                          ('304', BLACK, BLACK), ('306', (255, 0, 255, 255), BLACK)):
        p = Img(11, 9); p.disc(5, 4, 4, c, fill); p.save(name)
    for name, c in (('301', RED), ('311', (255, 0, 255, 255))):
        p = Img(19, 9); p.rect(0, 3, 18, 5, BLACK, c); p.line(0, 0, 0, 8, BLACK); p.line(18, 0, 18, 8, BLACK)
        p.save(name)
    # The masks: the shapes of the symbols in black.
    for name, w, h in (('307', 11, 9), ('308', 19, 9), ('309', 14, 11)):
        Img(w, h, BLACK).save(name)
    # The status-bar strip: 8 cels of 16 x 16, the kinds of selection, cel 7 neutral.
    strip = Img(128, 16, GREY)
    cel = [Img(16, 16) for _ in range(8)]
    theo_symbol(cel[0], 3, 4)
    cel[1].disc(8, 8, 4, BLACK, WHITE)
    cel[2].rect(1, 6, 14, 9, BLACK, RED)
    cel[3].line(2, 13, 13, 2, GREEN)
    cel[4].line(2, 13, 13, 2, BLUE)
    cel[5].line(2, 13, 13, 2, RED)
    cel[6].line(2, 13, 13, 2, YELLOW)
    cel[7].rect(2, 2, 13, 13, DARK)
    for k, c in enumerate(cel):
        strip.blit(c, 16 * k, 0)
    strip.save('313')


def cursors():
    def arrow(img):
        for y in range(12):
            img.line(0, y, min(y, 7), y, WHITE if 0 < y < 11 else BLACK)
            img.set(0, y, BLACK); img.set(min(y, 7), y, BLACK)
    shapes = {
        '24001': lambda c: (arrow(c), c.text(10, 10, '?', BLACK)),
        '24002': lambda c: (arrow(c), c.line(10, 20, 20, 10, GREEN)),
        '24003': lambda c: (arrow(c), c.line(10, 20, 20, 10, BLUE)),
        '24004': lambda c: (arrow(c), c.line(10, 20, 20, 10, RED)),
        '24005': lambda c: (arrow(c), c.line(10, 20, 20, 10, BLACK)),
        '24006': lambda c: (arrow(c), c.line(10, 20, 20, 10, YELLOW)),
        '24007': lambda c: (arrow(c), c.disc(16, 16, 4, BLACK, WHITE), c.text(22, 14, 'H', BLACK)),
        '24008': lambda c: (arrow(c), c.rect(10, 15, 24, 17, BLACK, RED), c.text(26, 14, 'H', BLACK)),
        '24009': lambda c: (arrow(c), theo_symbol(c, 12, 12), c.text(23, 14, 'H', BLACK)),
        '24010': lambda c: (arrow(c), c.disc(16, 16, 4, BLACK, WHITE)),
        '24011': lambda c: (arrow(c), c.rect(10, 15, 24, 17, BLACK, RED)),
        '24012': lambda c: (arrow(c), theo_symbol(c, 12, 12)),
        '24013': lambda c: arrow(c),
        '24014': lambda c: (c.line(8, 4, 20, 4, BLACK), c.line(8, 24, 20, 24, BLACK),
                            c.line(9, 5, 19, 23, BLACK), c.line(19, 5, 9, 23, BLACK)),
        '24015': lambda c: (arrow(c), c.line(10, 20, 20, 10, BLUE), c.line(11, 21, 21, 11, RED)),
    }
    for name, draw in shapes.items():
        c = Img(32, 32); draw(c); c.save(name)


def icon():
    i = Img(32, 32, WHITE); i.rect(0, 0, 31, 31, BLACK)
    theo_symbol(i, 3, 18); i.disc(24, 8, 3, BLACK, WHITE); i.line(8, 18, 23, 9, BLUE); i.line(9, 19, 24, 10, RED)
    i.save('1003')


if __name__ == '__main__':
    buttons()
    pictures()
    cursors()
    icon()
