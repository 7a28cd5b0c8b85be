#!/usr/bin/env python3
"""Runs the circulation simulation (potablecad_bench, BM_ZirkEpanet) and the independent network
solver on the same networks in one run and prints, per size, operating case and network (pipes only, or
every component kind), our solve time (a run on the net a first run built and kept), that first run on a
network new to the process and our first call in a process, the solver's time with and
without opening its hydraulics, the ratios and the largest flow and head-loss deviations (and how many
pipes deviate more than 0.5 % in flow). Set-up and use: bench/README.md."""
import argparse
import csv
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CASES = {1: "Betrieb", 2: "Desinfektion"}
NETS = {0: "pipes", 1: "every kind"}


def file_key(pipes, mode, kinds):
    return f"{pipes}-{mode}" + ("-k" if kinds else "")


def run(command, env=None):
    return subprocess.run(command, check=True, capture_output=True, text=True, env=env).stdout


def ours(bench, folder, sizes, cpus, repetitions, clock, modes="", kinds=""):
    env = dict(os.environ, MVK_EPANET_OUT=folder)
    wanted = "|".join(str(s) for s in sizes)
    pattern = f"BM_ZirkEpanet/({wanted})/{modes}"
    if kinds:
        pattern += f"[0-9]+/{kinds}" if not modes else kinds
    command = [bench, f"--benchmark_filter={pattern}", "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}"]
    if cpus:
        command = ["taskset", "-c", cpus] + command
    report = json.loads(run(command, env))
    runs = {}
    for case in report["benchmarks"]:
        if case.get("run_type", "iteration") != "iteration":
            continue
        if case.get("error_occurred"):
            sys.exit(f"{case['name']}: {case.get('error_message', 'error')}")
        _, pipes, mode, kinds = case["name"].split("/")[:4]
        runs.setdefault((int(pipes), int(mode), int(kinds)), []).append(case)
    # Every run's time; the caller takes the median, as the network solver's time is its median.
    # Each process's first run on its network builds the net the timed runs keep: its own counter.
    times = {}
    for key, cases in runs.items():
        runs_ms = [case["cpu_time" if clock == "cpu" else "real_time"] for case in cases]
        new_ms = [case["first_cpu_ms" if clock == "cpu" else "first_ms"] for case in cases]
        times[key] = (runs_ms, all(case["converged"] for case in cases), cases[0]["paths"], new_ms)
    return times


def first_calls(bench, folder, keys, cpus, clock):
    """Each case's first simulation in a process of its own (the network built untimed before it)."""
    first = {}
    for pipes, mode, kinds in keys:
        got = ours(bench, folder, [pipes], cpus, 1, clock, f"{mode}/", f"{kinds}/")
        first[(pipes, mode, kinds)] = got[(pipes, mode, kinds)][3][0]
    return first


def theirs(folder, keys, cpus, runs=None):
    files = [os.path.join(folder, f"{file_key(*key)}.inp") for key in keys]
    command = ["node", os.path.join(HERE, "solve.mjs")] + files
    if cpus:
        command = ["taskset", "-c", cpus] + command
    env = dict(os.environ, EPANET_RUNS=str(runs)) if runs else None
    results = {}
    for line in run(command, env).splitlines():
        solved = json.loads(line)
        results[solved["file"][:-4]] = solved
    return results


def deviations(folder, key, solved):
    flow = loss = 0.0
    beyond = 0
    with open(os.path.join(folder, f"{key}.csv")) as table:
        for row in csv.DictReader(table):
            q, h = solved["links"][row["id"]]
            off = abs(float(row["flow"]) - q) / abs(q)
            flow = max(flow, off)
            beyond += off > 0.005
            loss = max(loss, abs(float(row["headloss"]) - h) / abs(h))
    return flow, loss, beyond


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bench", default=os.path.join(ROOT, "build-rel/install/Programs/potablecad_bench"))
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--nets", default="0,1", help="0 pipes only, 1 every component kind")
    parser.add_argument("--cpus", default="2,3", help="taskset CPU list for both solvers ('' for none)")
    parser.add_argument("--repetitions", type=int, default=5, help="runs of each of our cases (median)")
    parser.add_argument("--clock", choices=("wall", "cpu"), default="wall",
                        help="wall time, or processor time (steadier on a busy machine)")
    parser.add_argument("--paired", type=int, default=0, metavar="ROUNDS",
                        help="run each case's two solvers right after one another, ROUNDS times, the order "
                             "swapped each round; each side's time is the median of all its runs")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    nets = [int(n) for n in args.nets.split(",")]
    clock = "cpu_ms" if args.clock == "cpu" else "ms"
    with tempfile.TemporaryDirectory() as folder:
        if args.paired:
            times, solved, rounds = paired(args, folder, sizes, nets, clock)
        else:
            times = ours(args.bench, folder, sizes, args.cpus, args.repetitions, args.clock,
                         kinds="(" + "|".join(str(n) for n in nets) + ")/")
            solved = theirs(folder, sorted(times), args.cpus)
            rounds = {key: None for key in times}
        first = first_calls(args.bench, folder, sorted(times), args.cpus, args.clock)
        print("| pipes | net | paths | case | ours (ms) | new net (ms) | first call (ms) | EN_solveH (ms) | EN solve alone (ms) | "
              "ratio to EN_solveH | ratio to solve alone | converged | flow dev. | pipes > 0.5 % | head-loss dev. | "
              "EN iterations |"
              + (" ratios by round |" if args.paired else ""))
        print("| ---: | --- | ---: | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | :-: | ---: | ---: | ---: | ---: |"
              + (" --- |" if args.paired else ""))
        for pipes, mode, kinds in sorted(times):
            runs_ms, converged, paths, new_ms = times[(pipes, mode, kinds)]
            ms = statistics.median(runs_ms)
            key = file_key(pipes, mode, kinds)
            flow, loss, beyond = deviations(folder, key, solved[key])
            theirs_ms = statistics.median(solved[key]["runs"]) if args.paired else solved[key][clock]
            alone_ms = solved[key][f"alone_{clock}"]
            by_round = rounds[(pipes, mode, kinds)]
            print(f"| {pipes} | {NETS[kinds]} | {int(paths)} | {CASES[mode]} | {ms:.1f} | {statistics.median(new_ms):.1f} | "
                  f"{first[(pipes, mode, kinds)]:.1f} | {theirs_ms:.1f} | {alone_ms:.1f} | {ms / theirs_ms:.2f} | "
                  f"{ms / alone_ms:.2f} | {'yes' if converged else 'no'} | {100 * flow:.3f} % | {beyond} | "
                  f"{100 * loss:.3f} % | {solved[key].get('iterations', '-')} |"
                  + (f" {' / '.join(f'{r:.2f}' for r in by_round)} |" if by_round else ""))
    return 0


def paired(args, folder, sizes, nets, clock):
    """Each case's two solvers one right after the other, so that both meet the machine in the same state;
    the order swaps every round. Returns every run of both sides and each round's ratio of medians."""
    times, solved, rounds = {}, {}, {}
    for pipes in sizes:
        for mode, kinds in [(m, k) for k in nets for m in CASES]:
            key = (pipes, mode, kinds)
            name = file_key(*key)
            for round_ in range(args.paired):
                sides = ["ours", "theirs"] if round_ % 2 == 0 else ["theirs", "ours"]
                for side in sides:
                    if side == "ours":
                        got = ours(args.bench, folder, [pipes], args.cpus, args.repetitions, args.clock, f"{mode}/",
                                   f"{kinds}/")
                        runs_ms, converged, paths, new_ms = got[key]
                        before = times.get(key, ([], True, paths, []))
                        times[key] = (before[0] + runs_ms, before[1] and converged, paths, before[3] + new_ms)
                        ours_round = statistics.median(runs_ms)
                    else:
                        got = theirs(folder, [key], args.cpus, args.repetitions)[name]
                        solved.setdefault(name, dict(got, runs=[]))["runs"].extend(got[f"{clock}_runs"])
                        theirs_round = statistics.median(got[f"{clock}_runs"])
                rounds.setdefault(key, []).append(ours_round / theirs_round)
    return times, solved, rounds


if __name__ == "__main__":
    sys.exit(main())
