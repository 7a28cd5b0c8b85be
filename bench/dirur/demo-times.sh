#!/usr/bin/env bash
# Times the headless main job as tools/run-demo.sh runs it (the build step left out): Dirur's start to
# its first picture (a script that pictures the main window at once and closes the program: from
# starting the process to the picture's file being written) and the whole main job
# (data/demo/main-window.script, or DEMO_SCRIPT) from the start to the program's end. Each run starts
# from fresh settings; the median of the runs is printed, then every run.
# Usage: bench/dirur/demo-times.sh [runs]   (default 5; BUILD_DIR as for tools/run-demo.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/demo-setup.sh"
runs=${1:-5}
work=$(mktemp -d /tmp/dirur-times.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf 'picture main-window\nclose\n' >"$work/first.script"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# run <folder> <script>: the program on a fresh copy of the demo; prints the start time in ms.
run() {
  demo_setup "$1"
  local start
  start=$(now_ms)
  (cd "$demo_out" && env "${demo_env[@]}" MVK_UI_SCRIPT="$2" MVK_UI_PICTURES="$demo_out/pictures" \
    "$demo_program" "$demo_project" >"$demo_out/run.log" 2>&1) ||
    { echo "Dirur failed on $2: $(tail -5 "$demo_out/run.log")" >&2; exit 1; }
  echo "$start"
}

first=() job=()
for ((i = 1; i <= runs; ++i)); do
  start=$(run "$work/first" "$work/first.script")
  picture=$(stat -c %.3Y "$work/first/pictures/main-window-1.png")
  first+=($(awk -v p="$picture" -v s="$start" 'BEGIN {printf "%d", p * 1000 - s}'))
  start=$(run "$work/job" "${DEMO_SCRIPT:-$root/data/demo/main-window.script}")
  job+=($(($(now_ms) - start)))
done
echo "start to first picture: $(printf '%s\n' "${first[@]}" | median) ms (runs: ${first[*]})"
echo "main job: $(printf '%s\n' "${job[@]}" | median) ms (runs: ${job[*]})"
