#!/usr/bin/env python3
"""Largest relative flow difference between two MVK_EPANET_OUT result tables (csv of the same pipes).

Exit code 0 when every flow is within --tolerance (relative, default 1e-4 = 0.01 %)."""
import argparse
import csv
import sys


def flows(path):
    with open(path, newline="") as table:
        return {row["id"]: float(row["flow"]) for row in csv.DictReader(table)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("reference")
    parser.add_argument("other")
    parser.add_argument("--tolerance", type=float, default=1e-4)
    args = parser.parse_args()
    reference, other = flows(args.reference), flows(args.other)
    if reference.keys() != other.keys():
        print(f"{args.other}: other pipes than {args.reference}")
        return 2
    worst = max((abs(reference[k] - other[k]) / max(abs(reference[k]), 1e-9) for k in reference), default=0.0)
    print(f"{args.other}: flows within {worst * 100:.6f} %")
    return 0 if worst <= args.tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
