#!/usr/bin/env python3
"""Draws the symbol tool-bar's cursors and paging arrows for the language modules; run it in this folder.
The picture writers are the grid's (gridkit/lang/pictures.py)."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / 'gridkit' / 'lang'))
from pictures import bitmap, cursor  # noqa: E402


def arrow(x, y):
    """The pointer: an arrow pointing up-left with its stem."""
    head = x <= y < 13 and x < 9 and y - x < 13
    stem = 4 <= x <= 6 and 10 <= y <= 17 and x - 4 <= y - 10
    return head or stem


def refused(x, y):
    # A ring with a slash: no drop here.
    d = (x - 15.5) ** 2 + (y - 15.5) ** 2
    ring = 8.5 ** 2 <= d <= 11 ** 2
    slash = abs((x - 15.5) - (15.5 - y)) <= 1.5 and d <= 11 ** 2
    return ring or slash


def with_box(plus):
    def black(x, y):
        frame = 14 <= x <= 27 and 18 <= y <= 29 and (x in (14, 27) or y in (18, 29))
        cross = plus and ((x == 20 or x == 21) and 20 <= y <= 27 or (y == 23 or y == 24) and 16 <= x <= 25)
        return arrow(x, y) or frame or cross
    return black


def here(x, y):
    # Over the window that owns the button: the pointer with a filled square below it.
    return arrow(x, y) or (14 <= x <= 23 and 20 <= y <= 29)


FACE = (236, 237, 241)


def back_arrow(x, y):
    return (0, 0, 0) if abs(y - 4) <= x - 1 and x <= 5 else FACE


def forward_arrow(x, y):
    return (0, 0, 0) if abs(y - 4) <= 5 - x and x >= 1 else FACE


cursor('symbol-refused.cur', (15, 15), refused)
cursor('symbol-copy.cur', (0, 0), with_box(True))
cursor('symbol-move.cur', (0, 0), with_box(False))
cursor('symbol-here.cur', (0, 0), here)
bitmap('page-back.bmp', 7, 9, back_arrow)
bitmap('page-forward.bmp', 7, 9, forward_arrow)


def riser_add(x, y):
    # The assistant's buttons that add a riser: a plus beside a short riser line.
    plus = (x == 3 and 1 <= y <= 5) or (y == 3 and 1 <= x <= 5)
    riser = x in (8, 10) and 1 <= y <= 9
    return (0, 0, 0) if plus or riser else FACE


bitmap('riser-add.bmp', 12, 11, riser_add)
