#!/usr/bin/env python3
"""Draws Dirur's bitmaps for the language modules; run it in this folder. Magenta is see-through."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'gridkit', 'lang'))
from pictures import bitmap  # noqa: E402

KEY = (255, 0, 255)


def disc(colour, mark):
    """A 24 x 24 disc with a white mark: 'on' a tick, 'off' a bar."""
    def pixel(x, y):
        dx, dy = x - 11.5, y - 11.5
        if dx * dx + dy * dy > 10.5 * 10.5:
            return KEY
        if mark == 'on' and ((6 <= x <= 10 and abs(y - (x + 6)) <= 1) or (10 <= x <= 17 and abs(y - (26 - x)) <= 1)):
            return (255, 255, 255)
        if mark == 'off' and 6 <= x <= 17 and 10 <= y <= 13:
            return (255, 255, 255)
        return colour
    return pixel


def arrow(left):
    def shape(x, y):
        head = abs(y - 7.5) <= (x - 2 if left else 13 - x) and (2 <= x <= 8 if left else 7 <= x <= 13)
        shaft = 6 <= y <= 9 and (7 <= x <= 13 if left else 2 <= x <= 8)
        return head or shaft
    return shape


def square(x, y):
    return 3 <= x <= 12 and 3 <= y <= 12


def ring(x, y):
    d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
    return 3.5 <= d <= 6 and not (x >= 8 and y <= 6)


def house(x, y):
    roof = y <= 7 and abs(x - 7.5) <= y - 0.5 and y >= 1
    body = 7 <= y <= 13 and 3 <= x <= 12 and not (6 <= x <= 9 and y >= 10)
    return roof or body


def cross(x, y):
    return 2 <= x <= 13 and 2 <= y <= 13 and (abs(x - y) <= 1 or abs(x - (15 - y)) <= 1)


def tick(x, y):
    return (2 <= x <= 6 and abs(y - (x + 5)) <= 1) or (6 <= x <= 13 and abs(y - (17 - x)) <= 1)


def dash(x, y):
    return 3 <= x <= 12 and 6 <= y <= 9


def half(x, y):
    return 3 <= x <= 12 and 3 <= y <= 12 and (x + y <= 15 or x in (3, 12) or y in (3, 12))


# The module tab window's buttons, 16 x 16 each: 0 back, 1 forward, 2 stop, 3 reload, 4 home,
# 5 module on, 6 module off, 7 mixed, 8 empty, 9 close.
STRIP = [
    (arrow(True), (0, 90, 160)), (arrow(False), (0, 90, 160)), (square, (190, 30, 30)), (ring, (0, 120, 60)),
    (house, (120, 80, 20)), (tick, (0, 140, 0)), (dash, (150, 150, 150)), (half, (200, 140, 0)),
    (lambda x, y: False, (0, 0, 0)), (cross, (190, 30, 30)),
]


def strip(x, y):
    shape, colour = STRIP[x // 16]
    return colour if shape(x % 16, y) else KEY


def copy_mode(x, y):
    """The directions of a file, 15 x 14 each: none (a grey bar), back up (a green arrow to the backup
    side on the right), distribute (a blue arrow to the working side on the left)."""
    index, x = x // 15, x % 15
    if index == 0:
        return (128, 128, 128) if 4 <= x <= 10 and 6 <= y <= 7 else KEY
    left = index == 2
    tip = 1 if left else 13
    head = abs(y - 6.5) <= 0.9 * abs(x - tip) + 0.5 and (x <= 7 if left else x >= 7)
    shaft = 5 <= y <= 8 and (7 <= x <= 13 if left else 1 <= x <= 7)
    return ((0, 128, 0) if index == 1 else (0, 0, 255)) if head or shaft else KEY


if __name__ == '__main__':
    bitmap('module-on.bmp', 24, 24, disc((0, 150, 60), 'on'))
    bitmap('module-off.bmp', 24, 24, disc((150, 150, 150), 'off'))
    bitmap('module-tab-buttons.bmp', 160, 16, strip)
    bitmap('copy-mode.bmp', 45, 14, copy_mode)
