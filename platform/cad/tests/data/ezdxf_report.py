"""Reads a DXF with ezdxf, audits it and prints what the C++ test compares: one line per fact."""
import sys

import ezdxf
from ezdxf.tools.text import caret_decode


def handles_in_file(path):
    """The handles the file gives its objects (groups 5 and 105 outside the header)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    handles, section = set(), None
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        if code == "2" and lines[i - 2].strip() == "0" and lines[i - 1].strip() == "SECTION":
            section = value
        if section != "HEADER" and code in ("5", "105"):
            handles.add(value.upper())
    return handles


path = sys.argv[1]
before = handles_in_file(path)
doc = ezdxf.readfile(path)
auditor = doc.audit()
for error in auditor.errors:
    print("AUDIT_ERROR", error.code, error.message)
for fix in auditor.fixes:
    print("AUDIT_FIX", fix.code, fix.message)
for layer in sorted(l.dxf.name for l in doc.layers):
    print("LAYER", layer)
for e in doc.modelspace():
    print("ENTITY", e.dxf.handle, e.dxftype())
    for a in getattr(e, "attribs", []):
        print("ENTITY", e.dxf.handle, "ATTRIB", a.dxf.tag, a.dxf.text, a.dxf.flags)
for block in doc.blocks:
    for e in block:
        if e.dxftype() == "ATTDEF":
            print("ENTITY", block.name, "ATTDEF", e.dxf.tag, e.dxf.prompt, e.dxf.flags)
for e in doc.entitydb.values():
    if e.dxf.handle is None:
        continue
    if e.xdata:
        for app in sorted(e.xdata.data.keys()):
            print("XDATA", e.dxf.handle, app, " ".join(f"{t.code}={t.value}" for t in e.xdata.get(app)))
    if e.dxftype() == "XRECORD":
        print("XRECORD", e.dxf.handle, " ".join(f"{t.code}={t.value}" for t in e.tags))
    if e.dxftype() in ("TEXT", "ATTRIB", "ATTDEF"):
        print("TEXT", e.dxf.handle, caret_decode(e.dxf.text).encode("utf-8").hex())
    if e.dxf.handle.upper() not in before:
        print("CREATED", e.dxftype(), e.dxf.get("name", "") if e.dxf.hasattr("name") else "")
for name, layout in ((l.name, l) for l in doc.layouts):
    print("LAYOUT", name, layout.dxf_layout.dxf.handle.upper() in before, layout.block_record.dxf.name)
for key, entry in doc.rootdict.items():
    handle = entry if isinstance(entry, str) else entry.dxf.handle
    print("ROOT", key, "file" if handle.upper() in before else "created")
