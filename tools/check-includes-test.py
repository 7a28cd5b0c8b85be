#!/usr/bin/env python3
"""The rules of check-includes.py on small trees: which includes of a CAD module's engine it refuses.

Usage: check-includes-test.py   (exits 1 and names the cases that went wrong)
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-includes.py")

# Files every tree holds: a window header, a framework header with and one without it, a dialog.
TREE = {
    "platform/ui/include/ui/Wnd.h": "",
    "platform/uix11/include/uix11/X11Host.h": "",
    "cadframework/include/Frame.h": '#include "ui/Wnd.h"\n',
    "cadframework/include/Plain.h": "",
    "potablecad/dialogs/include/XDlg.h": '#include "ui/Wnd.h"\n',
    "schemecad/planner/include/Planner.h": "",
}

# (the including file, what it includes, whether the check refuses it)
CASES = [
    ("potablecad/calc/A.cpp", "XDlg.h", True),
    ("potablecad/net/B.cpp", "ui/Wnd.h", True),
    ("potablecad/include/E.h", "uix11/X11Host.h", True),
    ("potablecad/components/C.cpp", "Frame.h", True),
    ("heatingcad/settings/H.cpp", "ui/Wnd.h", True),
    ("heatingcad/windows/W.cpp", "ui/Wnd.h", False),
    ("potablecad/calc/F.cpp", "Plain.h", False),
    ("potablecad/dialogs/D.cpp", "ui/Wnd.h", False),
    ("potablecad/shell/S.cpp", "XDlg.h", False),
    ("potablecad/tests/T.cpp", "XDlg.h", False),
    ("schemecad/M.cpp", "ui/Wnd.h", False),
    ("schemecad/drawing/G.cpp", "Planner.h", True),
    ("schemecad/model/include/R.h", "ui/Wnd.h", True),
    ("schemecad/planner/P.cpp", "ui/Wnd.h", False),
]


def refused(includer, included):
    with tempfile.TemporaryDirectory() as root:
        files = dict(TREE)
        files[includer] = '#include "%s"\n' % included
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return run.returncode != 0 and includer in run.stdout


def main():
    wrong = [case for case in CASES if refused(case[0], case[1]) != case[2]]
    for includer, included, expected in wrong:
        print("%s including %s: expected %s" % (includer, included, "refused" if expected else "allowed"))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
