#!/usr/bin/env python3
"""Draws ArticleDb's bitmaps for the language modules; run it in this folder."""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'gridkit', 'lang'))
from pictures import bitmap  # noqa: E402


def png(path, width, height, pixel):
    """A 24-bit PNG (the resource compiler stores it as a bitmap); pixel(x, y) gives (r, g, b)."""
    rows = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 9)) +
                chunk(b'IEND', b''))


WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def database(x, y, body, edge):
    """A 15 x 15 database drum: an elliptic lid over a cylinder; None outside it."""
    def ellipse(cy, rx, ry):
        return ((x - 7) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
    if ellipse(3, 6.5, 2.5):
        lid = tuple(min(255, c + 70) for c in body)
        return lid if ellipse(3, 5.5, 1.6) else edge
    if 1 <= x <= 13 and 3 <= y <= 11:
        return edge if x in (1, 13) else body
    if y > 11 and ellipse(11, 6.5, 2.5):
        return body if ellipse(11, 5.5, 1.6) else edge
    return None


def lock(x, y):
    """A small padlock in the lower right corner."""
    if 9 <= x <= 14 and 10 <= y <= 14:
        return (230, 180, 0) if 10 <= x <= 13 and 11 <= y <= 13 else BLACK
    if y in (7, 8, 9) and x in (10, 13):
        return BLACK
    if y == 7 and 10 <= x <= 13:
        return BLACK
    return None


def record_states(x, y):
    """Images 0 (switched off: grey), 1 (loaded: blue), 2 (loaded, locked: blue with a padlock)."""
    image, x = divmod(x, 15)
    if image == 2:
        mark = lock(x, y)
        if mark:
            return mark
    body, edge = ((170, 170, 170), (110, 110, 110)) if image == 0 else ((40, 110, 200), (10, 50, 120))
    return database(x, y, body, edge) or WHITE


def search(x, y):
    """A magnifier on the grey that the button face replaces."""
    ring = ((x - 6.5) ** 2 + (y - 6.5) ** 2) ** 0.5
    if 3.5 <= ring <= 5.2:
        return BLACK
    if ring < 3.5:
        return (200, 230, 255)
    if x == y and 10 <= x <= 14 or x == y + 1 and 10 <= x <= 15 or x + 1 == y and 10 <= y <= 15:
        return BLACK
    return (192, 192, 192)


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


def strip(*images):
    return lambda x, y: images[x // 16](x % 16, y)


if __name__ == '__main__':
    png('search.png', 16, 16, search)
    png('records.png', 45, 15, record_states)
    bitmap('vdi-tree.bmp', 32, 16, strip(folder, box))
    bitmap('vdi-variants.bmp', 64, 16, strip(folder, lambda x, y: GREY, ring(False), ring(True)))
