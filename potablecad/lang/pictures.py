#!/usr/bin/env python3
"""Draws PotableCad's bitmaps for the language modules; run it in this folder."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'gridkit', 'lang'))
from pictures import bitmap  # noqa: E402

FACE = (240, 240, 240)
DARK = (64, 64, 64)
BODY = (160, 160, 168)
PAPER = (255, 255, 255)
CURVE = (0, 0, 255)


def chart_print(x, y):
    """24 x 24: a printer whose sheet shows a rising curve."""
    # The sheet above the printer, with its curve.
    if 5 <= x <= 18 and 1 <= y <= 11:
        if x in (5, 18) or y == 1:
            return DARK
        if abs((10 - y) - (x - 6) ** 2 / 16.0) <= 0.7 and x <= 17:
            return CURVE
        return PAPER
    # The printer's body and the output slot.
    if 2 <= x <= 21 and 11 <= y <= 19:
        if x in (2, 21) or y in (11, 19):
            return DARK
        if 6 <= x <= 17 and y == 16:
            return DARK
        if x in (18, 19) and y == 13:
            return (0, 160, 0)
        return BODY
    # The printed sheet coming out.
    if 6 <= x <= 17 and 19 < y <= 22:
        return DARK if x in (6, 17) or y == 22 else PAPER
    return FACE


if __name__ == '__main__':
    bitmap('chart-print.bmp', 24, 24, chart_print)  # 26193, the chart print button
