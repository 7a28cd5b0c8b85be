#!/usr/bin/env bash
# Times what CI does on a machine of two cores: clones the committed state into a fresh folder, runs
# .ci/run there pinned to two cores with the compiler cache off, and prints the minutes of the build
# and of the tests, then the ten slowest build steps and tests. Usage: tools/ci-time.sh [cores,
# default 0,1]
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-0,1}
work=$(mktemp -d "${TMPDIR:-/tmp}/mvk-ci-time.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
log="$work/ci.log"
start=$(date +%s)
status=0
(cd "$work/clone" && CCACHE_DISABLE=1 MVK_TIMING=1 taskset -c "$cores" bash .ci/run) >"$log" 2>&1 || status=$?
end=$(date +%s)
grep -E '^(mvk-timing|100% tests|[0-9]+% tests passed|Total Test time)' "$log" || true
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  echo "ci-time: .ci/run failed (exit $status)"
fi
# The ten slowest build steps (.ninja_log: start and end in ms) and the ten slowest CTest entries.
if [ -f "$work/clone/build/.ninja_log" ]; then
  echo "ci-time: slowest build steps (s):"
  awk -F'\t' '!/^#/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$work/clone/build/.ninja_log" | sort -rn | awk 'NR <= 10'
fi
echo "ci-time: slowest tests (s):"
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$log" |
  sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2  \1/' | sort -rn | awk 'NR <= 10'
awk -v s="$start" -v e="$end" 'BEGIN { printf "ci-time: whole run %.1f min on cores %s\n", (e - s) / 60, "'"$cores"'" }'
# CPU time of everything the run started (user, then system): a busy machine stretches the wall time,
# hardly this.
times >"$work/times"
echo "ci-time: CPU time of the run (user, system): $(tail -n 1 "$work/times")"
exit "$status"
