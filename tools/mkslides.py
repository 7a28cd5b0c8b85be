#!/usr/bin/python3
"""Writes the scheme planner's symbol previews, a slide library ("Symbole/Schema.slb").

Each symbol is drawn on a 200 x 200 dot slide in the published slide format: plain vectors, offset and
common-endpoint vectors for the arcs, colour records. Run from the source root: tools/mkslides.py
"""

import math
import os
import struct

OUT = os.path.join("data", "Common Files", "Marvek", "Symbole", "Schema.slb")
SIZE = 199  # highest dot


class Slide:
    def __init__(self):
        self.records = b""
        self.from_point = (0, 0)

    def color(self, index):
        self.records += struct.pack("<H", 0xFF00 | index)
        return self

    def vector(self, x1, y1, x2, y2):
        self.records += struct.pack("<4H", x1, y1, x2, y2)
        self.from_point = (x1, y1)
        return self

    def polyline(self, points):
        """The first segment as a vector, the rest as short forms where the offsets fit a byte."""
        (x, y), rest = points[0], points[1:]
        self.vector(x, y, *rest[0])
        for i in range(1, len(rest)):
            fx, fy = self.from_point
            px, py = rest[i - 1]
            tx, ty = rest[i]
            if all(-128 <= d <= 127 for d in (px - fx, py - fy, tx - fx, ty - fy)):
                if (px, py) == (fx, fy):
                    self.records += bytes([(tx - fx) & 0xFF, 0xFE, (ty - fy) & 0xFF])
                    self.from_point = (tx, ty)
                else:
                    self.records += bytes([(px - fx) & 0xFF, 0xFB, (py - fy) & 0xFF, (tx - fx) & 0xFF,
                                           (ty - fy) & 0xFF])
                    self.from_point = (px, py)
            else:
                self.vector(px, py, tx, ty)
        return self

    def circle(self, cx, cy, r, steps=24):
        pts = [(round(cx + r * math.cos(2 * math.pi * i / steps)), round(cy + r * math.sin(2 * math.pi * i / steps)))
               for i in range(steps + 1)]
        return self.polyline(pts)

    def bytes(self):
        header = b"AutoCAD Slide\r\n\x1a\x00" + struct.pack("<BBHHIHH", 0x56, 2, SIZE, SIZE, 10000000, 0, 0x1234)
        return header + self.records + struct.pack("<H", 0xFC00)


def pump():
    s = Slide().color(5).circle(100, 100, 80)
    return s.color(1).polyline([(60, 40), (60, 160), (170, 100), (60, 40)])


def valve():
    s = Slide().color(3).polyline([(20, 50), (20, 150), (180, 50), (180, 150), (20, 50)])
    return s.color(8).vector(100, 100, 100, 180).vector(70, 180, 130, 180)


def radiator():
    s = Slide().color(1).polyline([(20, 30), (180, 30), (180, 170), (20, 170), (20, 30)])
    for x in range(50, 180, 30):
        s.vector(x, 30, x, 170)
    return s


def boiler():
    s = Slide().color(7).polyline([(40, 10), (160, 10), (160, 190), (40, 190), (40, 10)])
    return s.color(2).polyline([(70, 40), (85, 90), (100, 60), (115, 90), (130, 40)])


def mixer():
    s = Slide().color(6).polyline([(20, 60), (20, 140), (100, 100), (20, 60)])
    s.polyline([(180, 60), (180, 140), (100, 100), (180, 60)])
    return s.polyline([(60, 20), (140, 20), (100, 100), (60, 20)])


SYMBOLS = [("PUMPE", pump), ("VENTIL", valve), ("HEIZKOERPER", radiator), ("KESSEL", boiler), ("MISCHER", mixer)]


def main():
    slides = [(name, make().bytes()) for name, make in SYMBOLS]
    header = b"AutoCAD Slide Library 1.0\r\n\x1a".ljust(32, b"\x00")
    position = 32 + 36 * (len(slides) + 1)  # the directory ends with an empty entry
    directory, body = b"", b""
    for name, data in slides:
        directory += name.encode("ascii").ljust(32, b"\x00") + struct.pack("<I", position + len(body))
        body += data
    with open(OUT, "wb") as f:
        f.write(header + directory + bytes(36) + body)


if __name__ == "__main__":
    main()
