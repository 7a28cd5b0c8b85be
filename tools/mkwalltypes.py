#!/usr/bin/env python3
"""Draws the construction pictures of the pre-wall module's detail page.

One picture per combination the page asks for: "WandTyp_<type>_<in front of a wall>_<left fixed>_
<right fixed>_<left part to the ceiling>_<tab>.bmp" (8-bit BMP files, 200 x 150 pixels). A picture is a
schematic front view of the wall type: the building wall behind it when it stands in front of one,
fixings at the fixed sides, the ceiling when the left part reaches it, and the side the tab shows
(the back is the front seen mirrored). Usage: mkwalltypes.py <output folder>
"""

import os
import struct
import sys

W, H = 200, 150
# Palette indices.
BACK, LINE, WALL, BUILDING, FIXING, CEILING, TEXT = range(7)
PALETTE = [(240, 240, 240), (40, 40, 40), (250, 214, 150), (190, 190, 190), (200, 60, 40), (120, 150, 200),
           (20, 20, 120)]
FLOOR = 130  # y of the finished floor
TOP = 20  # y of the ceiling

# 3 x 5 digits and letters for the labels.
GLYPHS = {
    "V": ["101", "101", "101", "101", "010"], "R": ["110", "101", "110", "101", "101"],
    "L": ["100", "100", "100", "100", "111"], "F": ["111", "100", "110", "100", "100"],
}
for d, rows in enumerate(["111101101101111", "010110010010111", "111001111100111", "111001111001111",
                          "101101111001001", "111100111001111", "111100111101111", "111001001001001"]):
    GLYPHS[str(d)] = [rows[i:i + 3] for i in range(0, 15, 3)]


def fill_polygon(pixels, points, colour):
    n = len(points)
    for y in range(H):
        yc = y + 0.5
        xs = []
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[::2], xs[1::2]):
            for x in range(max(0, int(round(a))), min(W, int(round(b)))):
                pixels[y][x] = colour


def outline(pixels, points, colour):
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            x = int(round(x0 + (x1 - x0) * s / steps))
            y = int(round(y0 + (y1 - y0) * s / steps))
            if 0 <= x < W and 0 <= y < H:
                pixels[y][x] = colour


def rect(pixels, x0, y0, x1, y1, colour):
    fill_polygon(pixels, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)


def text(pixels, x, y, label, colour, scale=2):
    for ch in label:
        for r, row in enumerate(GLYPHS.get(ch, ["000"] * 5)):
            for c, bit in enumerate(row):
                if bit == "1":
                    rect(pixels, x + c * scale, y + r * scale, x + (c + 1) * scale, y + (r + 1) * scale, colour)
        x += 4 * scale


def shape(typ, ceiling):
    """The wall's outline in the front view (left to right, floor at FLOOR)."""
    left_top = TOP if ceiling else 70
    if typ == 1:  # roof slope: high on the left, falling to the right
        return [[(30, FLOOR), (30, TOP), (110, TOP), (170, 75), (170, FLOOR)]]
    if typ == 2:  # gable, one ridge
        return [[(30, FLOOR), (30, 75), (100, TOP), (170, 75), (170, FLOOR)]]
    if typ == 3:  # gable with a flat middle
        return [[(30, FLOOR), (30, 80), (75, TOP), (125, TOP), (170, 80), (170, FLOOR)]]
    if typ in (4, 5):  # corner walls: the front across the corner, drawn in plan below the view
        return [[(40, FLOOR), (40, 70), (160, 70), (160, FLOOR)]]
    if typ == 6:  # shaft on the left
        return [[(30, FLOOR), (30, TOP), (75, TOP), (75, 70), (170, 70), (170, FLOOR)]]
    if typ == 7:  # shaft on the right
        return [[(30, FLOOR), (30, 70), (125, 70), (125, TOP), (170, TOP), (170, FLOOR)]]
    return [[(30, FLOOR), (30, left_top), (170, left_top), (170, FLOOR)]]


def draw(typ, in_front, left, right, ceiling, tab):
    pixels = [[BACK] * W for _ in range(H)]
    rect(pixels, 0, FLOOR, W, FLOOR + 4, LINE)
    if ceiling or typ in (1, 2, 3, 6, 7):
        rect(pixels, 0, TOP - 6, W, TOP, CEILING)
    if in_front:
        rect(pixels, 20, TOP, 180, FLOOR, BUILDING)
    for points in shape(typ, ceiling):
        fill_polygon(pixels, points, WALL)
        outline(pixels, points, LINE)
    if typ in (4, 5):
        # Plan of the corner: the two building walls and the front between them.
        plan = [(70, 148), (100, 137), (130, 148)] if typ == 4 else [(70, 137), (100, 148), (130, 137)]
        outline(pixels, plan, LINE)
    if left:
        rect(pixels, 22, 40, 30, FLOOR, FIXING)
    if right:
        rect(pixels, 170, 40, 178, FLOOR, FIXING)
    if tab:
        pixels = [list(reversed(row)) for row in pixels]
    label = {4: "F", 5: "LR"[tab]}.get(typ, "VR"[tab])
    text(pixels, 6, 2, str(typ) + label, TEXT)
    return pixels


def bmp(pixels):
    stride = (W + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        data += bytes(row) + bytes(stride - W)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE) + bytes(4 * (256 - len(PALETTE)))
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(data), 3780, 3780, 256, 0)
    return header + info + palette + bytes(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for typ in range(8):
        for in_front in (0, 1):
            for left in (0, 1):
                for right in (0, 1):
                    for ceiling in (0, 1):
                        for tab in (0, 1):
                            name = "WandTyp_%i_%i_%i_%i_%i_%i.bmp" % (typ, in_front, left, right, ceiling, tab)
                            with open(os.path.join(folder, name), "wb") as f:
                                f.write(bmp(draw(typ, in_front, left, right, ceiling, tab)))


if __name__ == "__main__":
    main()
