#!/usr/bin/env python3
"""Writes the project's VDI 3805 valve data (sheet 2, two-digit layout, code page 1252) of the heating
module's sample valves: data/HeatingCad/Ventile/Heizungsventile.tga. The heating module's import turns
it into the shipped valve file (Kataloge/Heizungsventile/MMD/Heizungsventile.pvf); its test checks that
the two agree. Typical values, no manufacturer's data."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(HERE, "..", "data", "HeatingCad", "Ventile", "Heizungsventile.tga")

lines = ["010;2;Heizungsventile;Beispieldaten", "100;2;"]
valve_index = 0
variant_counter = 0


def key(text_index, valve):
    k = ["0"] * 36
    k[6:8] = f"{text_index:02d}"
    k[30:34] = f"{valve:04d}"
    return "".join(k)


def article(index, name, category, sizes, presets, texts):
    """sizes: [(DN, kvs, tmx, pmx, dpm, order number)]; presets(dn) -> record lines; texts: version."""
    global valve_index, variant_counter
    lines.append(f"110;{index};{name}")
    for t, text in enumerate(texts, 1):
        lines.append(f"200;{t};{text}")
    variants = []
    for dn, kvs, tmx, pmx, dpm, number in sizes:
        valve_index += 1
        lines.append(f"700;{valve_index};{category};{dn};{kvs};{tmx};{pmx};{dpm}")
        lines.extend(presets(dn))
        for t in range(1, len(texts) + 1):
            variant_counter += 1
            variants.append(f"800;{key(t, valve_index)};V{variant_counter};{number}-{t};")
    lines.extend(variants)


def thermostat(dn, xps):
    scale = {10: 0.8, 15: 1.0, 20: 1.3}[dn]
    out = []
    n = 0
    for xp, base in xps:
        for setting, kv in enumerate(base, 1):
            n += 1
            out.append(f"710.01;{n};{xp};;{setting};;;;{kv * scale:.3f}")
    return out


TV = [(1, [0.03, 0.06, 0.10, 0.15, 0.20, 0.28]), (2, [0.05, 0.09, 0.15, 0.22, 0.32, 0.45])]
article(1, "Thermostatventil TV", 1,
        [(10, "0.60", "120", "10", "0.6", "TV10"), (15, "0.86", "120", "10", "0.6", "TV15"),
         (20, "1.10", "120", "10", "0.6", "TV20")],
        lambda dn: thermostat(dn, TV), ["Durchgang", "Eck"])
article(2, "Thermostatventil TV-E", 1,
        [(15, "0.70", "110", "10", "0.6", "TVE15"), (20, "0.90", "110", "10", "0.6", "TVE20")],
        lambda dn: thermostat(dn, [(2, [0.04, 0.08, 0.13, 0.19, 0.27])]), ["Eck"])


def turns(dn):
    scale = {10: 0.7, 15: 1.0, 20: 1.4}[dn]
    values = [(0.5, 0.12), (1, 0.25), (1.5, 0.42), (2, 0.60), (3, 0.95), (4, 1.30)]
    return [f"710.01;{i};;;{t};;;;{kv * scale:.3f}" for i, (t, kv) in enumerate(values, 1)]


article(3, "R\u00fccklaufverschraubung RV", 2,
        [(10, "0.9", "120", "10", "", "RV10"), (15, "1.3", "120", "10", "", "RV15"),
         (20, "1.8", "120", "10", "", "RV20")],
        turns, ["Durchgang"])
lines.append("100;4;")


def strand(dn):
    kvs = {15: 2.5, 20: 4.0, 25: 6.3, 32: 10.0, 40: 16.0, 50: 25.0}[dn]
    return [f"710.01;{s};;;{s};;;;{kvs * s / 8:.3f}" for s in range(1, 9)]


article(4, "Strangregulierventil SR", 4,
        [(dn, str(kvs), "120", "16", "1.5", f"SR{dn}") for dn, kvs in
         [(15, 2.5), (20, 4.0), (25, 6.3), (32, 10.0), (40, 16.0), (50, 25.0)]],
        strand, ["Gewinde"])


def regulator(dn):
    return ["710.02;1;50;;1;1", "710.02;2;300;;6;"]


article(5, "Differenzdruckregler DR", 5,
        [(dn, str(kvs), "120", "16", "2.5", f"DR{dn}") for dn, kvs in
         [(15, 1.6), (20, 2.5), (25, 4.0), (32, 6.3), (40, 10.0), (50, 16.0)]],
        regulator, ["Gewinde"])

with open(TARGET, "w", encoding="cp1252", newline="") as out:
    out.write("".join(line + "\r\n" for line in lines))
