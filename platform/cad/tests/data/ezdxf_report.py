"""Reads a DXF with ezdxf, audits it and prints what the C++ test compares: one line per fact."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for error in auditor.errors:
    print("AUDIT_ERROR", error.code, error.message)
for fix in auditor.fixes:
    print("AUDIT_FIX", fix.code, fix.message)
for layer in sorted(l.dxf.name for l in doc.layers):
    print("LAYER", layer)
for e in doc.modelspace():
    print("ENTITY", e.dxf.handle, e.dxftype())
for e in doc.entitydb.values():
    if e.dxf.handle is None:
        continue
    if e.xdata:
        for app in sorted(e.xdata.data.keys()):
            print("XDATA", e.dxf.handle, app, " ".join(f"{t.code}={t.value}" for t in e.xdata.get(app)))
    if e.dxftype() == "XRECORD":
        print("XRECORD", e.dxf.handle, " ".join(f"{t.code}={t.value}" for t in e.tags))
