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
# ---- Tool-bar strips: 20 x 20 cells on light grey (see-through), 4069 on magenta; the command
# images (314) are the first pictures again at 16 x 16 on white.
GREY = (192, 192, 192)
WHITE = (255, 255, 255)
INK = (40, 40, 40)
BLUE = (0, 90, 170)
GREEN = (0, 140, 60)
RED = (190, 30, 30)
PAPER = (250, 250, 250)
GOLD = (220, 170, 40)


def seg(x, y, a, b, w=1.0):
    """Within w of the segment a-b."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy or 1)))
    px, py = ax + t * dx - x, ay + t * dy - y
    return px * px + py * py <= w * w


def box(x, y, l, t, r, b):
    return l <= x <= r and t <= y <= b


def frame(x, y, l, t, r, b):
    return box(x, y, l, t, r, b) and (x in (l, r) or y in (t, b))


def disc_at(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def sheet(x, y, l=4, t=2, r=15, b=17):
    """A page with a folded corner: outline colour, paper inside, None outside."""
    if not box(x, y, l, t, r, b) or (x > r - 4 and y < t + 4 and x - (r - 4) > y - t):
        return None
    if x in (l, r) or y in (t, b) or (x == r - 4 and y <= t + 4) or (y == t + 4 and x >= r - 4) or \
            (x - (r - 4) == y - t):
        return INK
    return PAPER


def layer(*parts):
    """The first part that colours the pixel wins."""
    def pixel(x, y):
        for part in parts:
            c = part(x, y)
            if c:
                return c
        return None
    return pixel


def when(test, colour):
    return lambda x, y: colour if test(x, y) else None


def curved_arrow(right):
    def test(x, y):
        d = ((x - 10) ** 2 + (y - 12) ** 2) ** 0.5
        arc = 4.5 <= d <= 6.5 and y <= 12
        tip = 4 if right else 16
        head = abs(y - 13) <= 3 - abs(x - tip) and 13 <= y <= 16 if False else \
            (12 <= y <= 16 and abs(x - tip) <= (16 - y) * 0.9)
        return arc or head
    return test


def straight_arrow(left):
    def test(x, y):
        tip = 3 if left else 16
        head = abs(y - 10) <= (abs(x - tip) + 0.5) and (3 <= x <= 9 if left else 10 <= x <= 16)
        shaft = 8 <= y <= 12 and (9 <= x <= 16 if left else 3 <= x <= 10)
        return head or shaft
    return test


def magnifier(plus=False):
    def test(x, y):
        d = ((x - 8) ** 2 + (y - 8) ** 2) ** 0.5
        ring = 3.8 <= d <= 5.5
        handle = seg(x, y, (12, 12), (17, 17), 1.4)
        mark = plus and ((y == 8 and 6 <= x <= 10) or (x == 8 and 6 <= y <= 10))
        return ring or handle or mark
    return test


def cad_sheet(mark):
    """A drawing with a line and the command's own mark in the lower right."""
    drawing = when(lambda x, y: seg(x, y, (3, 14), (11, 4), 0.6) or frame(x, y, 2, 2, 13, 15), BLUE)
    return layer(mark, drawing)


def text_mark(colour, shape):
    return when(shape, colour)


ICONS = {
    'new': sheet,
    'open': layer(when(lambda x, y: box(x, y, 2, 8, 17, 16) and (x in (2, 17) or y in (8, 16)), INK),
                  when(lambda x, y: box(x, y, 3, 9, 16, 15), GOLD),
                  when(lambda x, y: box(x, y, 2, 5, 8, 7), GOLD)),
    'save': layer(when(lambda x, y: frame(x, y, 2, 2, 17, 17), INK),
                  when(lambda x, y: box(x, y, 5, 3, 14, 8), PAPER),
                  when(lambda x, y: box(x, y, 6, 12, 13, 16), INK),
                  when(lambda x, y: box(x, y, 3, 3, 16, 16), BLUE)),
    'undo': when(lambda x, y: curved_arrow(False)(19 - x, y), BLUE),
    'redo': when(curved_arrow(False), BLUE),
    'cut': when(lambda x, y: seg(x, y, (6, 2), (12, 12), 0.8) or seg(x, y, (13, 2), (7, 12), 0.8) or
                (2.0 <= ((x - 6) ** 2 + (y - 15) ** 2) ** 0.5 <= 3.2) or
                (2.0 <= ((x - 13) ** 2 + (y - 15) ** 2) ** 0.5 <= 3.2), INK),
    'copy': layer(lambda x, y: sheet(x, y, 8, 7, 17, 18), lambda x, y: sheet(x, y, 2, 1, 11, 12)),
    'paste': layer(lambda x, y: sheet(x, y, 8, 7, 17, 18),
                   when(lambda x, y: box(x, y, 6, 1, 11, 3), INK),
                   when(lambda x, y: frame(x, y, 2, 2, 14, 17), INK),
                   when(lambda x, y: box(x, y, 3, 3, 13, 16), GOLD)),
    'print': layer(when(lambda x, y: box(x, y, 6, 2, 13, 7) and not frame(x, y, 6, 2, 13, 7), PAPER),
                   when(lambda x, y: frame(x, y, 6, 2, 13, 7), INK),
                   when(lambda x, y: frame(x, y, 2, 8, 17, 14), INK),
                   when(lambda x, y: box(x, y, 3, 9, 16, 13), (150, 150, 150)),
                   when(lambda x, y: box(x, y, 6, 14, 13, 17), PAPER)),
    'preview': layer(when(magnifier(), INK), lambda x, y: sheet(x, y, 4, 2, 15, 17)),
    'back': when(straight_arrow(True), BLUE),
    'forward': when(straight_arrow(False), BLUE),
    'about': layer(when(lambda x, y: (x in (9, 10) and (4 <= y <= 5 or 8 <= y <= 15)), WHITE),
                   when(lambda x, y: disc_at(x, y, 9.5, 9.5, 8), BLUE)),
    'check': layer(when(lambda x, y: seg(x, y, (6, 11), (9, 14), 1) or seg(x, y, (9, 14), (15, 5), 1), GREEN),
                   sheet),
    'check2': layer(when(lambda x, y: seg(x, y, (4, 11), (7, 14), 1) or seg(x, y, (7, 14), (12, 5), 1) or
                         seg(x, y, (9, 11), (11, 13), 0.8) or seg(x, y, (11, 13), (17, 4), 0.8), GREEN),
                    sheet),
    'options': when(lambda x, y: (3.0 <= ((x - 9.5) ** 2 + (y - 9.5) ** 2) ** 0.5 <= 5.5) or
                    (((x - 9.5) ** 2 + (y - 9.5) ** 2) ** 0.5 <= 8 and
                     (abs(x - 9.5) <= 1.5 or abs(y - 9.5) <= 1.5 or abs(abs(x - 9.5) - abs(y - 9.5)) <= 1.2)
                     and ((x - 9.5) ** 2 + (y - 9.5) ** 2) ** 0.5 >= 3.0), (90, 90, 90)),
    'program': layer(when(lambda x, y: seg(x, y, (8, 11), (16, 3), 1) or (box(x, y, 11, 2, 17, 3)) or
                          box(x, y, 16, 2, 17, 8), GREEN),
                     when(lambda x, y: frame(x, y, 2, 5, 14, 17), INK)),
    'link': when(lambda x, y: (1.5 <= ((x - 6) ** 2 + (y - 13) ** 2) ** 0.5 <= 3.3) or
                 (1.5 <= ((x - 13) ** 2 + (y - 6) ** 2) ** 0.5 <= 3.3) or seg(x, y, (7, 12), (12, 7), 0.9), BLUE),
    'cad-find': layer(when(magnifier(), RED), cad_sheet(lambda x, y: None)),
    'cad-zoom': layer(when(magnifier(True), RED), cad_sheet(lambda x, y: None)),
    'cad-show': cad_sheet(when(lambda x, y: seg(x, y, (10, 10), (17, 17), 0.8) or
                               (box(x, y, 10, 10, 14, 11) or box(x, y, 10, 10, 11, 14)), RED)),
    'cad-edit': cad_sheet(when(lambda x, y: seg(x, y, (10, 17), (17, 10), 1.3), GOLD)),
    'cad-take': cad_sheet(when(lambda x, y: seg(x, y, (11, 14), (17, 14), 0.8) or
                               seg(x, y, (11, 14), (14, 11), 0.8) or seg(x, y, (11, 14), (14, 17), 0.8), GREEN)),
    'cad-give': cad_sheet(when(lambda x, y: seg(x, y, (11, 14), (17, 14), 0.8) or
                               seg(x, y, (17, 14), (14, 11), 0.8) or seg(x, y, (17, 14), (14, 17), 0.8), RED)),
    'cad-element': cad_sheet(when(lambda x, y: box(x, y, 11, 11, 17, 17), GOLD)),
    'cad-layer': cad_sheet(when(lambda x, y: y in (12, 15, 18) and 10 <= x <= 17, GREEN)),
    'cad-block': cad_sheet(when(lambda x, y: frame(x, y, 10, 10, 17, 17) or seg(x, y, (10, 10), (17, 17), 0.5),
                                RED)),
    'cad-text': cad_sheet(when(lambda x, y: (y == 11 and 10 <= x <= 17) or (x in (13, 14) and 11 <= y <= 18),
                               INK)),
    'handle1': cad_sheet(when(lambda x, y: (x in (14, 15) and 10 <= y <= 17) or seg(x, y, (12, 12), (14, 10), 0.6),
                              RED)),
    'handle2': cad_sheet(when(lambda x, y: frame(x, y, 11, 10, 17, 17) and not (x == 11 and y in (11, 12, 13))
                              and not (x == 17 and y in (14, 15, 16)), RED)),
    'support': layer(when(lambda x, y: (4.5 <= ((x - 9.5) ** 2 + (y - 9) ** 2) ** 0.5 <= 6.5) and y <= 10, INK),
                     when(lambda x, y: box(x, y, 2, 9, 5, 14) or box(x, y, 14, 9, 17, 14), BLUE),
                     when(lambda x, y: seg(x, y, (15, 14), (11, 17), 0.6), INK)),
    'radiator': when(lambda x, y: (box(x, y, 3, 4, 16, 16) and (x - 3) % 3 != 2) or box(x, y, 3, 4, 16, 5) or
                     box(x, y, 3, 15, 16, 16), RED),
    'tree-up': when(lambda x, y: box(x, y, 2, 2, 8, 6) or box(x, y, 8, 12, 14, 16) or
                    (x == 5 and 6 <= y <= 14) or (y == 14 and 5 <= x <= 8), BLUE),
    'tree-down': when(lambda x, y: box(x, y, 2, 2, 8, 6) or box(x, y, 11, 12, 17, 16) or
                      (x == 5 and 6 <= y <= 14) or (y == 14 and 5 <= x <= 11), GREEN),
    'list': when(lambda x, y: y in (4, 5, 9, 10, 14, 15) and 3 <= x <= 16, INK),
    'table': when(lambda x, y: frame(x, y, 2, 3, 17, 16) or y in (7, 11) and 2 <= x <= 17 or
                  x == 8 and 3 <= y <= 16, INK),
    'sum': when(lambda x, y: box(x, y, 4, 3, 15, 4) or box(x, y, 4, 15, 15, 16) or seg(x, y, (5, 4), (10, 9.5), 0.9)
                or seg(x, y, (10, 9.5), (5, 15), 0.9), INK),
    'note': layer(when(lambda x, y: y in (6, 9, 12) and 6 <= x <= 13, (120, 120, 120)), sheet),
    'scheme-calc': layer(when(lambda x, y: (y == 15 and 12 <= x <= 17) or (y == 17 and 12 <= x <= 17), INK),
                         when(lambda x, y: box(x, y, 2, 2, 4, 17) or box(x, y, 2, 2, 12, 4) or
                              box(x, y, 2, 9, 9, 10) or box(x, y, 10, 4, 11, 12), BLUE)),
    'scheme-delete': layer(when(lambda x, y: seg(x, y, (9, 9), (17, 17), 1) or seg(x, y, (17, 9), (9, 17), 1), RED),
                           cad_sheet(lambda x, y: None)),
    'on': layer(when(lambda x, y: seg(x, y, (5, 10), (8, 13), 1) or seg(x, y, (8, 13), (14, 6), 1), WHITE),
                when(lambda x, y: disc_at(x, y, 9.5, 9.5, 8), GREEN)),
    'off': layer(when(lambda x, y: box(x, y, 5, 8, 14, 11), WHITE),
                 when(lambda x, y: disc_at(x, y, 9.5, 9.5, 8), (150, 150, 150))),
    'mixed': when(lambda x, y: disc_at(x, y, 9.5, 9.5, 8) and (x + y <= 19 or not disc_at(x, y, 9.5, 9.5, 6)),
                  (200, 140, 0)),
    None: lambda x, y: None,
}

# Strip contents by image index (None: a free cell).
STRIPS = {
    'toolbar-file.bmp': ['new', 'open', 'save', 'undo', 'redo'],                 # 4051
    'toolbar-print.bmp': ['print', 'preview'],                                   # 4062
    'toolbar-edit.bmp': ['cut', 'copy', 'paste'],                                # 4063
    'toolbar-project.bmp': ['about', 'check', 'check2', None, 'options', 'program', None, 'link',  # 4064
                            'cad-take', 'cad-edit', 'cad-find', None, 'cad-give', 'cad-layer', 'cad-element',
                            'cad-zoom', 'cad-show', 'cad-block', 'cad-text', None, None, None, None,
                            'handle1', 'handle2', 'support'],
    'toolbar-navigate.bmp': [None, 'back', 'forward', 'tree-up', 'tree-down', 'list', 'table', 'sum',
                             'radiator', 'note', 'check'],                       # 4078
}
# The desktop network modules' scheme commands (13002 of their own resources): plot preview, calculate,
# export the scheme file, delete the scheme, export the material.
SCHEME_COMMANDS = ['preview', 'scheme-calc', 'cad-give', 'scheme-delete', 'list']
COMMAND_IMAGES = ['new', 'open', 'save', 'cut', 'copy', 'paste', 'print', 'preview', 'undo', 'redo']  # 314


def cells(names, size, background):
    scale = 20.0 / size

    def pixel(x, y):
        c = ICONS[names[x // size]](int((x % size) * scale), int(y * scale))
        return c or background
    return pixel


if __name__ == '__main__':
    bitmap('module-on.bmp', 24, 24, disc((0, 150, 60), 'on'))
    bitmap('module-off.bmp', 24, 24, disc((150, 150, 150), 'off'))
    bitmap('module-tab-buttons.bmp', 160, 16, strip)
    bitmap('copy-mode.bmp', 45, 14, copy_mode)
    for name, names in STRIPS.items():
        bitmap(name, 20 * len(names), 20, cells(names, 20, GREY))
    bitmap('toolbar-activation.bmp', 60, 20, cells(['on', 'off', 'mixed'], 20, KEY))  # 4069
    bitmap('../../desknet/module/scheme-commands.bmp', 20 * len(SCHEME_COMMANDS), 20,
           cells(SCHEME_COMMANDS, 20, GREY))
    bitmap('command-images.bmp', 16 * len(COMMAND_IMAGES), 16, cells(COMMAND_IMAGES, 16, WHITE))  # 314
