#!/usr/bin/env python3
"""Runs one shard of a GoogleTest executable in one process and reports every case.

CTest registers each test executable as a few shards (cmake/Mvk.cmake, mvk_add_tests). A shard is
GoogleTest's own sharding (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) over the cases whose suite name
does not end in "Isolated"; those run one process per case as CTest entries of their own.

A process that dies inside a case (a crash, a sanitizer report, an exit) or a case that runs past
the case time limit is reported by name, and the shard's cases that had not started are run again in
a new process, so no case is silently dropped. Each process writes its XML result beside the others
(--gtest_output=xml). The exit status is 0 only when every case of the shard passed.

Usage: gtest-shard.py EXECUTABLE SHARD_INDEX SHARD_COUNT XML_DIR [--case-timeout SECONDS]
"""

import argparse
import os
import queue
import re
import subprocess
import sys
import threading
import time
from xml.sax.saxutils import quoteattr

ISOLATED_FILTER = "-*Isolated.*:*Isolated/*"
# Searched, not matched at the line start: a case may leave its own output without a line end.
RUN = re.compile(r"\[ RUN      \] (\S+)")
ENDED = re.compile(r"\[ +(OK|FAILED|SKIPPED) +\] (\S+?)(?: \(|,|$)")


def list_cases(executable, env):
    """The runnable cases in GoogleTest's own order, Isolated suites and disabled cases left out."""
    out = subprocess.run([executable, "--gtest_list_tests", "--gtest_filter=" + ISOLATED_FILTER],
                         env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                         errors="replace", check=False).stdout
    cases, suite = [], None
    for line in out.splitlines():
        if not line.strip():
            continue
        name = line.split("#", 1)[0].strip()
        if not line.startswith(" "):
            suite = name
        elif suite is not None:
            if suite.startswith("DISABLED_") or "/DISABLED_" in suite or name.startswith("DISABLED_"):
                continue
            cases.append(suite + name)
    return cases


def cases_of_shard(cases, index, count):
    """GoogleTest gives the n-th runnable case to shard n % count."""
    return [c for n, c in enumerate(cases) if n % count == index]


def run_process(args, env, case_timeout):
    """Runs one process, echoing its output.

    Returns (started cases, {ended case: OK/FAILED/SKIPPED}, the case that hung or None, exit code)."""
    proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, errors="replace", bufsize=1)
    lines = queue.Queue()

    def reader():
        for line in proc.stdout:
            lines.put(line)
        lines.put(None)

    threading.Thread(target=reader, daemon=True).start()
    started, ended = [], {}
    current, since, hung = None, time.monotonic(), None
    while True:
        try:
            line = lines.get(timeout=1.0)
        except queue.Empty:
            if current is not None and time.monotonic() - since > case_timeout:
                hung = current
                proc.kill()
            continue
        if line is None:
            break
        sys.stdout.write(line)
        m = RUN.search(line)
        if m:
            current, since = m.group(1), time.monotonic()
            started.append(current)
            continue
        m = ENDED.search(line)
        if m and m.group(2) == current:
            ended[current] = m.group(1)
            current = None
    sys.stdout.flush()
    return started, ended, hung, proc.wait()


def write_xml(path, started, ended, code):
    """The XML a process that died could not write: its cases as far as they got."""
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuites>\n')
        for case in started:
            suite, _, test = case.partition(".")
            out.write(f"  <testcase name={quoteattr(test)} classname={quoteattr(suite)}")
            status = ended.get(case)
            if status == "OK":
                out.write(' result="completed"/>\n')
            elif status == "SKIPPED":
                out.write(' result="skipped"><skipped/></testcase>\n')
            else:
                why = "failed" if status else f"did not end (process status {code})"
                out.write(f"><failure message={quoteattr(why)}/></testcase>\n")
        out.write("</testsuites>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("executable")
    parser.add_argument("index", type=int)
    parser.add_argument("count", type=int)
    parser.add_argument("xml_dir")
    parser.add_argument("--case-timeout", type=float, default=600.0)
    opts = parser.parse_args()

    name = os.path.basename(opts.executable)
    os.makedirs(opts.xml_dir, exist_ok=True)
    stem = f"{name}-shard{opts.index}"
    for old in os.listdir(opts.xml_dir):
        if old == stem + ".xml" or old.startswith(stem + "-r"):
            os.remove(os.path.join(opts.xml_dir, old))
    base_env = dict(os.environ)
    for key in ("GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"):
        base_env.pop(key, None)

    env = dict(base_env, GTEST_TOTAL_SHARDS=str(opts.count), GTEST_SHARD_INDEX=str(opts.index))
    filter_arg = "--gtest_filter=" + ISOLATED_FILTER
    crashed, timed_out, ran = [], [], set()
    rest = None  # the shard's cases not yet started, known once a process has died
    attempt = 0
    while True:
        xml = os.path.join(opts.xml_dir, stem + (f"-r{attempt}" if attempt else "") + ".xml")
        args = [opts.executable, filter_arg, "--gtest_output=xml:" + xml]
        started, ended, hung, code = run_process(args, env if rest is None else base_env, opts.case_timeout)
        ran.update(started)
        unfinished = [c for c in started if c not in ended]
        if not unfinished:
            if code != 0 and rest is None and not started:
                print(f"gtest-shard: {name} ended with status {code} before its first case")
                return 1
            break
        died = unfinished[-1]
        if not os.path.exists(xml):
            write_xml(xml, started, ended, code)
        (timed_out if hung == died else crashed).append((died, code))
        if rest is None:
            rest = cases_of_shard(list_cases(opts.executable, base_env), opts.index, opts.count)
        remaining = [c for c in rest if c not in ran]
        if not remaining:
            break
        print(f"gtest-shard: running the {len(remaining)} case(s) of the shard that had not started")
        filter_arg = "--gtest_filter=" + ":".join(remaining)
        attempt += 1

    if crashed or timed_out:
        for case, code in crashed:
            print(f"gtest-shard: {name}: case {case} did not end (process status {code})")
        for case, _ in timed_out:
            print(f"gtest-shard: {name}: case {case} ran over {opts.case_timeout:.0f} s and was stopped")
        return 1
    if code != 0:
        print(f"gtest-shard: {name} shard {opts.index} ended with status {code}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
