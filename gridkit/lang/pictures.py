#!/usr/bin/env python3
"""Draws the grid's cursors and bitmaps for the language modules; run it in this folder."""
import struct


def cursor(path, hot, black):
    """A 32 x 32 monochrome cursor: black where black(x, y), a white outline, else transparent."""
    def b(x, y):
        return 0 <= x < 32 and 0 <= y < 32 and black(x, y)
    xor_rows, and_rows = [], []
    for y in range(32):
        xr = ar = 0
        for x in range(32):
            bit = 0x80000000 >> x
            if b(x, y):
                continue
            if any(b(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                xr |= bit
            else:
                ar |= bit
        xor_rows.append(xr)
        and_rows.append(ar)
    dib = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, 256, 0, 0, 2, 0)
    dib += bytes([0, 0, 0, 0, 255, 255, 255, 0])
    for rows in (xor_rows, and_rows):
        for r in reversed(rows):  # bottom-up
            dib += struct.pack('>I', r)
    head = struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', 32, 32, 2, 0, hot[0], hot[1], len(dib), 22)
    with open(path, 'wb') as f:
        f.write(head + dib)


def bitmap(path, width, height, pixel):
    """A 24-bit bitmap; pixel(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    data = b''
    for y in reversed(range(height)):
        row = b''.join(bytes(reversed(pixel(x, y))) for x in range(width))
        data += row + b'\0' * (stride - len(row))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 0, 0, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, 'wb') as f:
        f.write(head + info + data)


def sizing(split):
    def black(x, y):
        divider = (x in (14, 17) if split else x in (15, 16)) and 9 <= y <= 23
        shaft = y in (15, 16) and 5 <= x <= 26
        left, right = x - 4, 27 - x
        head = (0 <= left < 5 and abs(y * 2 - 31) <= 2 * left + 1) or \
               (0 <= right < 5 and abs(y * 2 - 31) <= 2 * right + 1)
        return divider or shaft or head
    return black


def menu_pointer(x, y):
    # An arrow pointing up-left with a small menu bar beside it.
    arrow = x <= y < 16 and x < 11 and y - x < 16
    stem = 5 <= x <= 7 and 12 <= y <= 19
    bar = 14 <= x <= 23 and y in (20, 21)
    return arrow or stem or bar


def menu_image(x, y):
    black = (0, 0, 0)
    if 4 <= x < 12 and 4 <= y < 6:
        return black
    row = y - 8
    if 0 <= row < 4 and 4 + row <= x < 12 - row:
        return black
    return (255, 0, 255)


def aci_to_rgb(i):
    """RGB of a CAD colour index, as the grid computes it."""
    fixed = {0: (0, 0, 0), 1: (255, 0, 0), 2: (255, 255, 0), 3: (0, 255, 0), 4: (0, 255, 255),
             5: (0, 0, 255), 6: (255, 0, 255), 7: (255, 255, 255), 8: (128, 128, 128),
             9: (192, 192, 192), 250: (32, 32, 32), 251: (64, 64, 64), 252: (128, 128, 128),
             253: (192, 192, 192), 254: (224, 224, 224), 255: (255, 255, 255), 256: (0, 0, 0)}
    if i in fixed:
        return fixed[i]
    if i < 10 or i > 489:
        return (0, 0, 0)
    h = (i - 10) // 10
    if h > 23:
        h -= 24
    v = (255, 192, 128, 64, 32)[(i % 10) // 2]
    s = 1.0 if i % 2 == 0 else 0.5
    q = h / 4
    sector = int(q)
    f = q - sector
    low, rising, falling = v * (1 - s), v * (1 - s * (1 - f)), v * (1 - s * f)
    rgb = {0: (v, rising, low), 1: (falling, v, low), 2: (low, v, rising), 3: (low, falling, v),
           4: (rising, low, v), 5: (v, low, falling)}.get(sector, (0, 0, 0))
    return tuple(int(c) for c in rgb)


def color_field(index_of):
    """The colour dialog's field: 24 columns by 5 rows of 9 x 8 pixels (one per dialog unit)."""
    return lambda x, y: aci_to_rgb(index_of(x // 9, y // 8))



if __name__ == '__main__':
    cursor('grid-menu.cur', (0, 0), menu_pointer)
    cursor('grid-sizing.cur', (16, 16), sizing(False))
    cursor('grid-unfold.cur', (16, 16), sizing(True))
    bitmap('grid-menu.bmp', 16, 16, menu_image)
    bitmap('color-upper.bmp', 216, 40, color_field(lambda column, row: column * 10 + 10 + 8 - 2 * row))
    bitmap('color-lower.bmp', 216, 40, color_field(lambda column, row: column * 10 + 10 + 1 + 2 * row))

