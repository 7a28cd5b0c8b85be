#!/usr/bin/env python3
"""Writes the rail system's article catalogue as the article database imports it: a DATANORM 4 file
(code page 850) with one article record per article, and the text database that imports it.

  mkstrovancatalogue.py <Einbauvarianten.txt> <Betaetigungen.prd> <Strovan.Artikel.txt> <out folder>

The articles: the construction articles of Strovan.Artikel.txt, the module of every installation
variant (its article number and short text) and every actuation plate in every colour (the plate's
name and the colour as the two short-text lines). An article number met twice keeps its first
record."""

import os
import sys


def construction(path):
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line and not line.startswith("#"):
            number, unit, text = line.split("|")
            yield number, unit, text, ""


def modules(path):
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\r\n")
        if line and not line.startswith("#"):
            fields = line.split("|")
            if len(fields) >= 8 and fields[6]:
                yield fields[6], "Stk", fields[7], ""


def plates(path):
    name = None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("Name:"):
            name = line[len("Name:"):]
        elif line.startswith("Farbe:") and name:
            colour, _, key = line[len("Farbe:"):].partition(":")
            if key:
                yield key, "Stk", name, colour


def field(text):
    # A field holds no separator; short texts are at most 40 characters in DATANORM 4.
    return text.replace(";", ",")[:40]


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    variants, plate_file, articles, out = argv[1:]
    os.makedirs(out, exist_ok=True)
    header = "V 010126Strovan Vorwandsystem"
    lines = [header.ljust(123) + "04EUR"]
    seen = set()
    for number, unit, text1, text2 in [*construction(articles), *modules(variants), *plates(plate_file)]:
        if number in seen:
            continue
        seen.add(number)
        lines.append(f"A;N;{field(number)};00;{field(text1)};{field(text2)};0;0;{field(unit)};0;;;;")
    with open(os.path.join(out, "Strovan.001"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp850"))
    with open(os.path.join(out, "Strovan.Texte.txt"), "wb") as f:
        f.write(b"[MMD1]\r\n#importdn Strovan.001\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
