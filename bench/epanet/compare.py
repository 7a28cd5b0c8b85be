#!/usr/bin/env python3
"""Runs the circulation simulation (potablecad_bench, BM_ZirkEpanet) and the independent network
solver on the same networks in one run and prints, per size and operating case, both solve times, their
ratio and the largest flow and head-loss deviations. Set-up and use: bench/README.md."""
import argparse
import csv
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CASES = {1: "Betrieb", 2: "Desinfektion"}


def run(command, env=None):
    return subprocess.run(command, check=True, capture_output=True, text=True, env=env).stdout


def ours(bench, folder, sizes, cpus):
    env = dict(os.environ, MVK_EPANET_OUT=folder)
    wanted = "|".join(str(s) for s in sizes)
    command = [bench, f"--benchmark_filter=BM_ZirkEpanet/({wanted})/", "--benchmark_format=json"]
    if cpus:
        command = ["taskset", "-c", cpus] + command
    report = json.loads(run(command, env))
    times = {}
    for case in report["benchmarks"]:
        _, pipes, mode = case["name"].split("/")[:3]
        times[(int(pipes), int(mode))] = (case["real_time"], case["converged"], case["paths"])
    return times


def theirs(folder, keys, cpus):
    files = [os.path.join(folder, f"{p}-{m}.inp") for p, m in keys]
    command = ["node", os.path.join(HERE, "solve.mjs")] + files
    if cpus:
        command = ["taskset", "-c", cpus] + command
    results = {}
    for line in run(command).splitlines():
        solved = json.loads(line)
        results[solved["file"][:-4]] = solved
    return results


def deviations(folder, key, solved):
    flow = loss = 0.0
    with open(os.path.join(folder, f"{key}.csv")) as table:
        for row in csv.DictReader(table):
            q, h = solved["links"][row["id"]]
            flow = max(flow, abs(float(row["flow"]) - q) / abs(q))
            loss = max(loss, abs(float(row["headloss"]) - h) / abs(h))
    return flow, loss


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bench", default=os.path.join(ROOT, "build-rel/install/Programs/potablecad_bench"))
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--cpus", default="2,3", help="taskset CPU list for both solvers ('' for none)")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    with tempfile.TemporaryDirectory() as folder:
        times = ours(args.bench, folder, sizes, args.cpus)
        solved = theirs(folder, sorted(times), args.cpus)
        print("| pipes | paths | case | ours (ms) | network solver (ms) | ratio | converged | flow dev. | head-loss dev. |")
        print("| ---: | ---: | --- | ---: | ---: | ---: | :-: | ---: | ---: |")
        for pipes, mode in sorted(times):
            ms, converged, paths = times[(pipes, mode)]
            key = f"{pipes}-{mode}"
            flow, loss = deviations(folder, key, solved[key])
            theirs_ms = solved[key]["ms"]
            print(f"| {pipes} | {int(paths)} | {CASES[mode]} | {ms:.1f} | {theirs_ms:.1f} | {ms / theirs_ms:.2f} | "
                  f"{'yes' if converged else 'no'} | {100 * flow:.3f} % | {100 * loss:.3f} % |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
