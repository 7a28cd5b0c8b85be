#!/usr/bin/env bash
# Compares the drinking-water engines' results of two builds of potablecad_bench: the sizing and the
# circulation calculation must be the same to the bit, the simulation's flows within 0.01 %.
# Usage: bench/check-results.sh <reference potablecad_bench> <potablecad_bench to check> [cpu list]
# Prints SAME or DIFFERENT (and what differs); the exit code is 0 only for SAME.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <reference bench> <bench> [cpus]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
cpus=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {  # <bench> <folder>
  local pin=()
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  mkdir -p "$2/sizing" "$2/zirk" "$2/epanet"
  MVK_SIZING_OUT=$2/sizing "${pin[@]}" "$1" --benchmark_filter='BM_RunCalculation/(1000|10000)/' >/dev/null 2>&1 &
  MVK_ZIRK_OUT=$2/zirk "${pin[@]}" "$1" --benchmark_filter='BM_CalculateZirkAnlage/(28|285)/' >/dev/null 2>&1 &
  MVK_EPANET_OUT=$2/epanet "${pin[@]}" "$1" --benchmark_filter='BM_ZirkEpanet/(1000|10000)/' >/dev/null 2>&1 &
  wait
}
run "$1" "$work/ref"
run "$2" "$work/new"
same=1
for file in $(cd "$work/ref" && ls sizing/* zirk/* epanet/*.inp); do
  cmp -s "$work/ref/$file" "$work/new/$file" || { echo "differs: $file"; same=0; }
done
for file in $(cd "$work/ref" && ls epanet/*.csv); do
  cmp -s "$work/ref/$file" "$work/new/$file" && continue
  python3 "$here/epanet/flowdiff.py" "$work/ref/$file" "$work/new/$file" || same=0
done
if [ $same = 1 ]; then echo SAME; else echo DIFFERENT; exit 1; fi
