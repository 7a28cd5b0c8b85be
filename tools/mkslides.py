#!/usr/bin/python3
"""Writes the scheme planner's symbol previews: a slide library ("Symbole/Schema.slb") and the slides of
the demo installation's symbol tool-bars ("Symbol Toolbars/<group>/Slides/<block>.sld").

Each symbol is drawn on a 200 x 200 dot slide in the published slide format: plain vectors, offset and
common-endpoint vectors for the arcs, colour records. Run from the source root: tools/mkslides.py
"""

import math
import os
import struct

OUT = os.path.join("data", "Common Files", "Marvek", "Symbole", "Schema.slb")
TOOLBARS = os.path.join("data", "SchemeCad", "Support", "Symbol Toolbars")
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


def meter(mark=None):
    s = Slide().color(7).vector(10, 100, 40, 100).vector(160, 100, 190, 100).color(5).circle(100, 100, 60)
    s.vector(60, 100, 140, 100)
    if mark:
        s.color(1).polyline(mark)
    return s


def tee():
    return Slide().color(7).vector(10, 100, 190, 100).vector(100, 100, 100, 190).circle(100, 100, 8, 12)


def house():
    s = Slide().color(7).polyline([(30, 20), (30, 120), (100, 180), (170, 120), (170, 20), (30, 20)])
    return s.color(5).vector(100, 20, 100, 90).vector(80, 90, 120, 90)


def tank():
    s = Slide().color(5).polyline([(50, 20), (150, 20), (150, 180), (50, 180), (50, 20)])
    return s.color(1).vector(70, 150, 130, 150).vector(70, 50, 130, 50)


def consumer():
    s = Slide().color(7).polyline([(20, 120), (40, 40), (160, 40), (180, 120), (20, 120)])
    return s.color(5).vector(100, 120, 100, 180).vector(100, 180, 130, 180)


def manifold():
    s = Slide().color(1).vector(20, 140, 180, 140)
    for x in range(40, 180, 30):
        s.vector(x, 140, x, 60)
    return s.color(5).vector(20, 60, 180, 60)


def connection(kind):
    s = Slide().color(7).vector(10, 150, 190, 150)
    for x in range(40, 180, 50):
        s.vector(x, 150, x, 60 if kind == "Einzel" else 100)
    return s


def gauge():
    s = Slide().color(7).vector(100, 10, 100, 60).color(3).circle(100, 120, 60)
    return s.color(1).vector(100, 120, 140, 160)


def outside():
    s = Slide().color(8).polyline([(20, 20), (20, 180), (180, 180), (180, 20), (20, 20)])
    return s.color(7).vector(20, 20, 180, 180).vector(20, 180, 180, 20)


def appliance():
    s = Slide().color(7).polyline([(40, 20), (160, 20), (160, 180), (40, 180), (40, 20)])
    return s.color(1).polyline([(80, 60), (100, 120), (120, 60)]).color(2).vector(60, 150, 140, 150)


FLAME = [(80, 70), (100, 130), (120, 70)]

# The demo tool-bars' symbols by group folder: block name and its picture.
TOOLBAR_SLIDES = {
    "Sanitaer": [("HouseConnection", house), ("WZ", lambda: meter([(80, 70), (120, 130)])),
                 ("WWB_Direkt", tank), ("S_87", boiler), ("S_460", valve), ("S_VALVE_FREEFLOW_UP", valve),
                 ("S_28", valve), ("TPeace", tee), ("ConnType_Einzel", lambda: connection("Einzel")),
                 ("ConnType_Reihe", lambda: connection("Reihe")), ("S_76", consumer), ("S_77", consumer)],
    "Heizung": [("X_KESSEL_GAS", boiler), ("X_WP_V", appliance), ("Radiator", radiator), ("H_1105", radiator),
                ("FHManifold", manifold), ("H_11", manifold), ("X_TE_SIB_V", tank), ("H_WMZ", meter),
                ("H_701", valve), ("H_PUMPE", pump), ("H_MAG2", tank), ("H_Manometer1", gauge),
                ("H_SafetyValve_Corner", valve), ("TPeace", tee)],
    "Gas": [("G_HAE", house), ("GasMeter", lambda: meter(FLAME)), ("G_GS", valve), ("G_DRG", mixer),
            ("G_AH", valve), ("X_UWH_V", appliance), ("X_KWH_V", appliance), ("OutsideBuilding", outside),
            ("TPeace", tee)],
}


def write_toolbar_slides():
    for group, symbols in TOOLBAR_SLIDES.items():
        folder = os.path.join(TOOLBARS, group, "Slides")
        os.makedirs(folder, exist_ok=True)
        for name, make in symbols:
            with open(os.path.join(folder, name + ".sld"), "wb") as f:
                f.write(make().bytes())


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
    write_toolbar_slides()


if __name__ == "__main__":
    main()
