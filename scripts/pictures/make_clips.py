#!/usr/bin/env python3
"""Draws the progress clips of the reduction programs into tools/reduction/graphics/.

Uses the main program's drawing and clip writers. Run from anywhere:
    python3 scripts/pictures/make_clips.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
OUT = os.path.join(HERE, "..", "..", "tools", "reduction", "graphics")
from make_graphics import Canvas, write_avi, write_gif  # noqa: E402

WHITE = (255, 255, 255)
NAVY = (0, 0, 128)
RED = (200, 0, 0)
GREY = (128, 128, 128)
SIZE = 96


def tripod(cv, x, y):
    cv.line(x, y, x - 12, y + 30, GREY, 2)
    cv.line(x, y, x + 12, y + 30, GREY, 2)
    cv.line(x, y, x, y + 30, GREY, 2)
    cv.rect(x - 6, y - 10, x + 6, y, NAVY)


def clip_directions(n=8):
    # A theodolite turning through its sighting directions.
    frames = []
    for i in range(n):
        cv = Canvas(SIZE, SIZE, WHITE)
        tripod(cv, 48, 54)
        cv.ring(48, 40, 30, 2, GREY)
        a = 2 * math.pi * i / n
        cv.line(48, 40, round(48 + 28 * math.cos(a)), round(40 - 28 * math.sin(a)), RED, 2)
        frames.append(cv)
    return frames


def clip_beam(n=8, reflector=False):
    # A tracker's beam sweeping over targets on a wall.
    frames = []
    for i in range(n):
        cv = Canvas(SIZE, SIZE, WHITE)
        tripod(cv, 20, 54)
        for k in range(4):
            cv.disc(84, 14 + k * 20, 3, NAVY)
        y = 14 + (i % 4) * 20
        cv.line(26, 49, 84, y, RED, 1)
        if reflector:
            cv.ring(84, y, 6, 1, RED)
        frames.append(cv)
    return frames


def main():
    for name, frames in (("reducetot", clip_directions()), ("boilbeam", clip_beam()),
                         ("boilray", clip_beam(reflector=True))):
        write_avi(os.path.join(OUT, name + ".avi"), frames)
        write_gif(os.path.join(OUT, name + ".gif"), frames)


if __name__ == "__main__":
    main()
