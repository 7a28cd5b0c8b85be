#!/usr/bin/env python3
"""Draws the demo installation's splash and about pictures and the status bar's about button into
Support/; run it in this folder.

Both are 8-bit bitmaps. The about picture marks its text area with two pixels of RGB(254, 0, 254);
the splash picture's description (Splash.bmp.inf) says where the status text goes."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MARKER = (254, 0, 254)


def bitmap8(path, width, height, pixel):
    """An uncompressed 8-bit bitmap; pixel(x, y) gives (r, g, b), at most 256 colours in all."""
    rows = [[pixel(x, y) for x in range(width)] for y in range(height)]
    palette = sorted({c for row in rows for c in row})
    assert len(palette) <= 256, len(palette)
    index = {c: i for i, c in enumerate(palette)}
    stride = (width + 3) & ~3
    data = b''.join(bytes(index[c] for c in row) + b'\0' * (stride - width) for row in reversed(rows))
    colours = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, len(data), 3780, 3780, len(palette), 0)
    with open(path, 'wb') as f:
        f.write(header + info + colours + data)


def blend(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


DEEP = (16, 42, 84)
LIGHT = (58, 110, 165)
PIPE_HOT = (214, 78, 52)
PIPE_COLD = (70, 160, 220)


def pipes(x, y, left, top):
    """Two pipe runs with a riser: the suite's sign, drawn from (left, top)."""
    x, y = x - left, y - top
    if 0 <= x <= 120 and 30 <= y <= 35:
        return PIPE_HOT
    if 0 <= x <= 120 and 48 <= y <= 53:
        return PIPE_COLD
    if 100 <= x <= 105 and 0 <= y <= 35:
        return PIPE_HOT
    if 115 <= x <= 120 and 0 <= y <= 53:
        return PIPE_COLD
    return None


def about(x, y):
    if (x, y) in ((20, 64), (339, 186)):
        return MARKER
    drawn = pipes(x, y, 210, 8)
    if drawn:
        return drawn
    if 20 <= x <= 339 and 64 <= y <= 186:
        return (250, 250, 250)  # the list covers this area
    return blend(DEEP, LIGHT, (y // 8) / 29)


def splash(x, y):
    drawn = pipes(x, y, 120, 50)
    if drawn:
        return drawn
    if y >= 168:
        return (12, 30, 60)  # the band the status text goes into
    return blend(DEEP, LIGHT, (y // 8) / 20)


def about_button(x, y):
    """The status bar's about button: a white "i" on a blue disc, magenta around it (see-through)."""
    if (x - 7.5) ** 2 + (y - 7.5) ** 2 > 7.6 ** 2:
        return (255, 0, 255)
    if x in (7, 8) and (y in (3, 4) or 6 <= y <= 12):
        return (255, 255, 255)
    return (0, 84, 166)


if __name__ == '__main__':
    support = os.path.join(HERE, 'Support')
    bitmap8(os.path.join(support, 'About.bmp'), 360, 240, about)
    bitmap8(os.path.join(support, 'Splash.bmp'), 360, 200, splash)
    bitmap8(os.path.join(support, 'AboutButton.bmp'), 16, 16, about_button)
    descriptions = {
        'About.bmp.inf': '[About]\r\nShowCaption:1\r\n[ENDE_About]\r\n',
        'Splash.bmp.inf': '[Splash]\r\nDrawBorder:1\r\n[TextAreaRect]\r\nleft:10\r\ntop:170\r\nright:350\r\n'
                          'bottom:198\r\n[ENDE_TextAreaRect]\r\n[ENDE_Splash]\r\n',
    }
    for name, text in descriptions.items():
        with open(os.path.join(support, name), 'w', newline='') as f:
            f.write(text)
