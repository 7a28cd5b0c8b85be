#!/usr/bin/env bash
# Compares the heating and gas calculation runs of two builds to the bit: every segment's, flow
# path's and component's values, the summary (for heating also its lines) and the messages of the
# benchmark networks (heating campus of 1 and 10 buildings, with radiators and with strand outlets, gas
# installations of about 900 and 9,700 segments).
# Usage: bench/check-heatgas-results.sh <reference folder> <folder to check> [cpu list]
# Each folder is a build's install/Programs (the benches load the program parts beside them). Prints SAME
# or DIFFERENT; exit 0 only for SAME.
# The 10,000-segment gas case of a build before the critical-path search kept its results takes minutes.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <reference folder> <folder> [cpus]" >&2; exit 2; }
cpus=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {  # <program folder> <output folder>
  local pin=()
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  mkdir -p "$2/hz" "$2/gas"
  (cd "$1" && MVK_HZ_OUT=$2/hz "${pin[@]}" ./heatingcad_bench --benchmark_filter='BM_HeatingRun(Outlets)?/(1|10)/' >/dev/null 2>&1) &
  (cd "$1" && MVK_GAS_OUT=$2/gas "${pin[@]}" ./fuelnetcad_bench --benchmark_filter='BM_GasRun/(2/2|6/7)/' >/dev/null 2>&1) &
  wait
}
run "$(cd "$1" && pwd)" "$work/ref"
run "$(cd "$2" && pwd)" "$work/new"
same=1
files=$(cd "$work/ref" && ls hz/* gas/* 2>/dev/null)
[ -n "$files" ] || { echo "no records written" >&2; exit 2; }
for file in $files; do
  cmp -s "$work/ref/$file" "$work/new/$file" && continue
  # Heating records of a build before the summary's lines were written have none: compared without them.
  if ! grep -q '^R ' "$work/ref/$file" || ! grep -q '^R ' "$work/new/$file"; then
    cmp -s <(grep -v '^R ' "$work/ref/$file") <(grep -v '^R ' "$work/new/$file") &&
      { echo "same but the summary's lines (one build writes none): $file"; continue; }
  fi
  echo "differs: $file"
  same=0
done
if [ $same = 1 ]; then echo SAME; else echo DIFFERENT; exit 1; fi
