#!/usr/bin/env python3
"""Draws ArticleDb's tree and button pictures for the language modules; run it in this folder."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'gridkit', 'lang'))
from pictures import bitmap  # noqa: E402

GREY = (192, 192, 192)  # transparent


def folder(x, y):
    if 4 <= y <= 13 and 1 <= x <= 14:
        return (0, 0, 0) if y in (4, 13) or x in (1, 14) else (240, 200, 60)
    if y == 3 and 1 <= x <= 6:
        return (0, 0, 0)
    return GREY


def box(x, y):
    if 2 <= y <= 13 and 2 <= x <= 13:
        return (0, 0, 0) if y in (2, 13) or x in (2, 13) else (70, 110, 200)
    return GREY


def ring(filled):
    def draw(x, y):
        d = (x - 7.5) ** 2 + (y - 7.5) ** 2
        if 20 <= d <= 30:
            return (0, 0, 0)
        if filled and d < 20:
            return (0, 150, 0)
        return GREY if d > 30 else (255, 255, 255)
    return draw


def magnifier(x, y):
    d = (x - 6) ** 2 + (y - 6) ** 2
    if 12 <= d <= 22 or (x == y and 9 <= x <= 14) or (x == y + 1 and 10 <= x <= 14):
        return (0, 0, 0)
    return (200, 230, 255) if d < 12 else GREY


def strip(*images):
    return lambda x, y: images[x // 16](x % 16, y)


bitmap('vdi-tree.bmp', 32, 16, strip(folder, box))
bitmap('vdi-variants.bmp', 64, 16, strip(folder, lambda x, y: GREY, ring(False), ring(True)))
bitmap('search.bmp', 16, 16, magnifier)
