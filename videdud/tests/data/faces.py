"""Reads a DXF with ezdxf and prints its 3D faces and those on the building-wall layer."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
faces = doc.modelspace().query("3DFACE")
print("faces", len(faces), "behind", len([f for f in faces if f.dxf.layer == "A__VWÄNDE"]))
