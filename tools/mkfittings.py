#!/usr/bin/python3
"""Writes the fitting blocks of the scheme module as DXF drawings (python3-ezdxf).

Each drawing is one block in unit size: the junction at the origin, the ports at distance 1 along the
legs, each marked by an invisible attribute definition "P1", "P2", ... at the port, not constant, so that
every reference carries its ports as attributes (the network modules capture them there). Tees run
along X with the branch on +Y (leaning towards -X for 45 and 60 degrees), bends turn from +X by their
angle counter-clockwise, the connection-circle elbow leaves its circle along +X.

usage: mkfittings.py data/SchemeCad/Support/Fittings data/Cad/Support
"""
import math
import os
import sys

import ezdxf

# Fixed dates, GUIDs and object order (ezdxf keeps some objects in hashed sets): regenerating an
# unchanged block gives an unchanged file.
ezdxf.options.write_fixed_meta_data_for_testing = True
if os.environ.get("PYTHONHASHSEED") != "0":
    os.environ["PYTHONHASHSEED"] = "0"
    os.execv(sys.executable, [sys.executable] + sys.argv)


def polar(degrees):
    a = math.radians(degrees)
    return (round(math.cos(a), 12), round(math.sin(a), 12))


def fitting(path, ports, circle=None, color=256):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    if circle:
        msp.add_circle((0, 0), circle, dxfattribs={"color": color})
    for number, (x, y) in enumerate(ports, 1):
        inner = (0.0, 0.0) if not circle else (x * circle, y * circle)
        msp.add_line(inner, (x, y), dxfattribs={"color": color})
        # a short bar across the port
        msp.add_line((x - 0.15 * y, y + 0.15 * x), (x + 0.15 * y, y - 0.15 * x), dxfattribs={"color": color})
        attdef = msp.add_attdef("P%d" % number, (x, y), dxfattribs={"height": 0.1, "flags": 1})
        attdef.dxf.text = ""
    doc.saveas(path)


def main():
    folder, shared = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    os.makedirs(shared, exist_ok=True)
    run = [(1, 0), (-1, 0)]
    fitting(os.path.join(folder, "FIT_T45.dxf"), run + [polar(135)])
    fitting(os.path.join(folder, "FIT_T60.dxf"), run + [polar(120)])
    fitting(os.path.join(folder, "FIT_T.dxf"), run + [(0, 1)])
    fitting(os.path.join(folder, "FIT_TF.dxf"), run + [(0, 1)])
    for angle in range(15, 166, 15):
        fitting(os.path.join(folder, "FIT_R%d.dxf" % angle), [(1, 0), polar(angle)])
    fitting(os.path.join(folder, "FIT_KT.dxf"), run + [(0, 1), (0, -1)])
    fitting(os.path.join(folder, "FIT_DA45.dxf"), run + [polar(135), polar(225)])
    fitting(os.path.join(folder, "FIT_R90K.dxf"), [(1, 0)], circle=1.0)
    # The warning marker: a red circle with an exclamation mark, no ports.
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_circle((0, 0), 0.5, dxfattribs={"color": 1})
    msp.add_line((0, -0.05), (0, 0.35), dxfattribs={"color": 1})
    msp.add_line((-0.02, -0.25), (0.02, -0.25), dxfattribs={"color": 1})
    doc.saveas(os.path.join(shared, "Error.dxf"))


if __name__ == "__main__":
    main()
