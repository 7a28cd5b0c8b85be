#!/usr/bin/env python3
"""Checks that any sources of a target can share a unity batch, whatever the batch borders.

Configures a build folder whose targets each compile all their sources in one batch, then runs the
compiler's front end (-fsyntax-only) over each batch, as many at once as given (default 2). Clashing
file-local names show as errors; the targets with errors are listed with their first lines.
Usage: tools/unity-check.py [build folder, default build-unity-check] [jobs]
Takes a few CPU minutes for the whole tree; nothing is compiled to objects.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if any(arg.startswith("-") for arg in sys.argv[1:]) or len(sys.argv) > 3:
    print(__doc__.strip())
    sys.exit(0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2)
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-unity-check"))
jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 2
# A source folder given by mistake would be configured into.
if os.path.exists(os.path.join(build, "CMakeLists.txt")):
    sys.exit(f"{build} is a source folder, not a build folder")

subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                "-DMVK_SANITIZE=ON", "-DMVK_WERROR=ON", "-DMVK_UNITY_BATCH_SIZE=0",
                "-DMVK_TEST_UNITY_BATCH_SIZE=0"], check=True, stdout=subprocess.DEVNULL)

checks = []
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    source = entry["file"]
    if "/Unity/unity_" not in source:
        continue
    target = source.split("/CMakeFiles/")[1].split(".dir/")[0]
    # Sources the build generates (resources compiled to C++) are not there before a build.
    lines = [line for line in open(source)
             if not line.startswith("#include") or os.path.exists(line.split('"')[1])]
    checked = source.replace(".cxx", ".check.cxx")
    with open(checked, "w") as out:
        out.writelines(lines)
    args = shlex.split(entry["command"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    command, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MT", "-MF"):
            skip = True
        elif arg not in ("-c", "-MD", source):
            command.append(arg)
    checks.append((target, entry["directory"], command + ["-fsyntax-only", "-fmax-errors=20", checked]))


def check(item):
    target, directory, command = item
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return target, result.returncode, result.stderr


failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for target, code, errors in pool.map(check, checks):
        if code != 0:
            failed += 1
            print(f"== {target}")
            print("\n".join([line for line in errors.splitlines() if "error:" in line or "note: previous" in line
                             or "previously" in line or "candidate" in line][:20]))
print(f"unity-check: {len(checks)} targets, {failed} with clashes")
sys.exit(1 if failed else 0)
