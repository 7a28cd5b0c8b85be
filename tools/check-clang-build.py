#!/usr/bin/env python3
"""The sources the fuzz build compiles (every library and program of the normal build, tests and
benchmarks aside), checked with clang-14, the compiler tools/setup-debian.sh installs for tools/fuzz.sh:
syntax only, no fuzzing, so a construct g++ takes and clang 14 refuses is found in the normal test run.
Skipped (exit 77) without clang++-14.
  tools/check-clang-build.py <build dir> [jobs]"""
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys

CLANG = "clang++-14"


def clang_command(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = [CLANG, "-fsyntax-only", "-w", "-fsized-deallocation"]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg in ("-c", "-Werror") or arg.startswith("-W") or arg.startswith("-O") or arg == "-g":
            continue
        out.append(arg)
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if not shutil.which(CLANG):
        print(f"{CLANG} is not installed: skipped")
        return 77
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else int(os.environ.get("MVK_CHECK_JOBS", "2"))
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    entries = [e for e in entries
               if "_tests" not in e["file"] and "/tests/" not in e["file"] and "/bench/" not in e["file"]
               ]

    def check(entry):
        run = subprocess.run(clang_command(entry), cwd=entry["directory"], capture_output=True, text=True)
        return entry["file"], run.returncode, run.stderr

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, code, errors in pool.map(check, entries):
            if code != 0:
                failed.append(name)
                print(f"== {name}\n{errors[:4000]}")
    print(f"{len(entries) - len(failed)} of {len(entries)} translation units compile with {CLANG}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
