#!/usr/bin/python3
"""Writes the blocks of the scheme drawing's connection layer as DXF drawings (python3-ezdxf).

Connection points are invisible attribute definitions that are not constant (so that every reference
carries them as attributes); their tags name the pipe type ("XW" any water, "P…" a through connection).
R2010, because the drawing database keeps attribute definitions only from the newer DXF forms.

Per net folder "Symbol Toolbars/<net>/Symbols/":
  Fittings/FIT_TF   the tee of a branch: run along X (P1 at +X, P3 at -X), branch socket P2 on +Y, unit size
  Fittings/Dose     the connection box, 26.25 wide, points XW1 (left), XW2 (right), XW3 (below), "TYP" above
  VV_R01, VV_L01    the valve manifold of a connection set, one outlet (R: pipes leave to -X, L: to +X)
  Fittings/VV_R02 … VV_R12, VV_L02 … VV_L12   its variants; outlets keep their places
  H_426 / G_NWW     the reducer (drinking water and heating / gas), P1 at -X, P2 at +X, unit size

usage: mkschemeblocks.py "data/SchemeCad/Support/Symbol Toolbars"
"""
import os
import sys

import ezdxf


def point_def(msp, tag, at, text="", flags=1, height=0.1):
    attdef = msp.add_attdef(tag, at, dxfattribs={"height": height, "flags": flags})
    attdef.dxf.text = text
    return attdef


def tee(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((-1, 0), (1, 0))
    msp.add_line((0, 0), (0, 1))
    for x, y in ((1, 0), (0, 1), (-1, 0)):
        msp.add_line((x - 0.15 * y, y + 0.15 * x), (x + 0.15 * y, y - 0.15 * x))
    point_def(msp, "P1", (1, 0))
    point_def(msp, "P2", (0, 1))
    point_def(msp, "P3", (-1, 0))
    doc.saveas(path)


def box(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    h = 26.25 / 2
    msp.add_lwpolyline([(-h, -h), (h, -h), (h, h), (-h, h)], close=True)
    point_def(msp, "XW1", (-h, 0))
    point_def(msp, "XW2", (h, 0))
    point_def(msp, "XW3", (0, -h))
    point_def(msp, "TYP", (0, h + 3), flags=0, height=5)
    doc.saveas(path)


def manifold(path, outlets, direction):
    """Inlet XWE at the origin, outlet i at (direction * 30 i, -20) below the bar."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    end = direction * (30 * outlets + 10)
    msp.add_line((0, 0), (end, 0))
    msp.add_line((0, 5), (0, -5))
    point_def(msp, "XWE", (0, 0))
    for i in range(1, outlets + 1):
        x = direction * 30 * i
        msp.add_line((x, 0), (x, -20))
        msp.add_circle((x, -10), 3)
        point_def(msp, "XW%02d" % i, (x, -20))
    doc.saveas(path)


def reducer(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline([(-1, -0.5), (1, -0.25), (1, 0.25), (-1, 0.5)], close=True)
    point_def(msp, "P1", (-1, 0))
    point_def(msp, "P2", (1, 0))
    doc.saveas(path)


def main():
    root = sys.argv[1]
    for net in ("Sanitaer", "Heizung", "Gas"):
        symbols = os.path.join(root, net, "Symbols")
        fittings = os.path.join(symbols, "Fittings")
        os.makedirs(fittings, exist_ok=True)
        tee(os.path.join(fittings, "FIT_TF.dxf"))
        if net == "Gas":
            reducer(os.path.join(symbols, "G_NWW.dxf"))
            continue
        box(os.path.join(fittings, "Dose.dxf"))
        reducer(os.path.join(symbols, "H_426.dxf"))
        for letter, direction in (("R", -1), ("L", 1)):
            manifold(os.path.join(symbols, "VV_%s01.dxf" % letter), 1, direction)
            for count in range(2, 13):
                manifold(os.path.join(fittings, "VV_%s%02d.dxf" % (letter, count)), count, direction)


if __name__ == "__main__":
    main()
