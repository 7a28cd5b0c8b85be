#!/usr/bin/python3
"""Writes the medium data of water ("Calculation/Wasser.mdd") in the tree form and the older text form.

Density, heat capacity and kinematic viscosity from IAPWS-IF97 (Debian's python3-iapws) at 0.3 MPa, the
usual pressure of a heating circuit, every 5 degrees from 0 to 100 degrees Celsius. Ten decimals at most:
the data tree reads no more. Run from the source
root: tools/mkfluiddata.py
"""

import os

from iapws import IAPWS97

OUT = os.path.join("data", "Common Files", "Marvek", "Calculation")
PRESSURE_MPA = 0.3


def rows():
    for celsius in range(0, 101, 5):
        water = IAPWS97(T=273.15 + celsius, P=PRESSURE_MPA)
        assert water.region == 1, celsius
        yield celsius, f"{water.rho:.3f}", f"{water.cp:.5f}", f"{water.nu:.10f}"


def text_form():
    lines = ["Marvek Mediendaten für Rohrnetzberechnungen", "NAME:Wasser", "MD:"]
    lines += [":".join(str(v) for v in row) for row in rows()]
    lines.append("ENDE_MD:")
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def tree_form():
    lines = ["[FLUIDDATEN]", "VERSION:1", "DISPLAYNAME:Wasser", "[FLUIDDATA]"]
    for temp, rho, cp, ny in rows():
        lines += ["[DATA]", f"TEMP:{temp}", f"RHO:{rho}", f"CP:{cp}", f"NY:{ny}", "[ENDE_DATA]"]
    lines += ["[ENDE_FLUIDDATA]", "[ENDE_FLUIDDATEN]"]
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def main():
    with open(os.path.join(OUT, "Wasser.mdd"), "wb") as f:
        f.write(tree_form())
    with open(os.path.join(OUT, "Text", "Wasser.mdd"), "wb") as f:
        f.write(text_form())


if __name__ == "__main__":
    main()
