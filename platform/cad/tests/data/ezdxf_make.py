"""Writes a drawing of another writer for the reader tests: ezdxf_make.py <version> <path>."""
import sys

import ezdxf

version, path = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version, setup=True)
msp = doc.modelspace()
doc.layers.add("Rohre", color=3)
doc.appids.add("MVK_APP")
line = msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "Rohre"})
line.set_xdata("MVK_APP", [(1000, "Straße"), (1070, 5), (1040, 2.5)])
block = doc.blocks.new("VALVE")
block.add_circle((0, 0), 1)
block.add_attdef("P1", (1, 0), dxfattribs={"prompt": "Anschluss", "flags": 1})
msp.add_blockref("VALVE", (5, 5)).add_auto_attribs({"P1": "x"})
if version != "R12":
    msp.add_lwpolyline([(0, 0), (1, 1), (2, 0)])
    msp.add_mtext("Hallo")
    hatch = msp.add_hatch(color=2)
    hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)])
    record = line.new_extension_dict().add_xrecord("MYREC")
    record.tags.append((1, "abc"))
    record.tags.append((40, 1.5))
msp.add_polyline3d([(0, 0, 0), (1, 1, 1)])
msp.add_text("Text")
doc.saveas(path)
