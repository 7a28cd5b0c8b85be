#!/usr/bin/env bash
# Builds the fuzz targets (clang-14, libFuzzer, ASan and UBSan in build-fuzz/) and runs each for the
# given time, then prints a table: target, seconds, runs, inputs a second, coverage, corpus, crashes,
# leak reports, slowest input, peak memory.
#   tools/fuzz.sh [seconds=60] [cores=1] [targets...]      (no targets: every folder of fuzz/)
# New corpus entries go to build-fuzz/corpus/<target>, crashes, leaks and hangs to
# build-fuzz/crashes/<target>, logs to build-fuzz/logs. MVK_FUZZ_BUILD=0 skips configure and build (two
# runs side by side on one build tree). Needs clang-14, libfuzzer-14-dev, libclang-rt-14-dev (fuzz/NOTES.md).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SECONDS_EACH=${1:-60}
CORES=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  for d in fuzz/*/; do
    d=${d%/}; d=${d#fuzz/}
    ls "fuzz/$d"/*.cpp >/dev/null 2>&1 && TARGETS+=("$d")
  done
fi
B="$ROOT/build-fuzz"
if [ "${MVK_FUZZ_BUILD:-1}" != 0 ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMVK_FUZZ=ON \
    -DMVK_BUILD_TESTS=OFF -DMVK_WERROR=OFF >/dev/null
  # Every target that builds runs; one that does not is reported at the end (ninja goes on past it).
  cmake --build "$B" -j "$CORES" --target $(printf 'fuzz_%s ' "${TARGETS[@]}") -- -k 0 || true
fi
mkdir -p "$B/logs" "$B/tmp"
# Readers that look at the registry or the temporary folder find their own, inside the build tree.
export MVK_REGISTRY_DIR="$B/tmp/registry" TMPDIR="$B/tmp" LANG=de_DE.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ROWS=()
UNBUILT=()
for t in "${TARGETS[@]}"; do
  exe="$B/install/Programs/fuzz_$t"
  # Built means up to date: a program left by an earlier build does not count when this one failed
  # (asked again, a target that built has nothing to do).
  if [ ! -x "$exe" ] || { [ "${MVK_FUZZ_BUILD:-1}" != 0 ] && ! cmake --build "$B" --target "fuzz_$t" >/dev/null 2>&1; }; then
    UNBUILT+=("$t")
    continue
  fi
  corpus="$B/corpus/$t"; crashes="$B/crashes/$t"; log="$B/logs/$t.log"
  mkdir -p "$corpus" "$crashes"
  args=(-max_total_time="$SECONDS_EACH" -timeout=${MVK_FUZZ_TIMEOUT:-20} -rss_limit_mb=${MVK_FUZZ_RSS:-2048}
        -artifact_prefix="$crashes/" -print_final_stats=1)
  [ -f "fuzz/$t/$t.dict" ] && args+=(-dict="$ROOT/fuzz/$t/$t.dict")
  [ -f "fuzz/$t/$t.options" ] && read -r -a extra <"fuzz/$t/$t.options" && args+=("${extra[@]}")
  start=$(date +%s)
  echo "== fuzz_$t: ${SECONDS_EACH} s on $CORES core(s)" >&2
  if [ "$CORES" -gt 1 ]; then
    (cd "$B/logs" && "$exe" "${args[@]}" -jobs="$CORES" -workers="$CORES" "$corpus" "$ROOT/fuzz/$t/corpus" \
      >"$log" 2>&1) || true
    cat "$B/logs"/fuzz-*.log >>"$log" 2>/dev/null && rm -f "$B/logs"/fuzz-*.log
  else
    "$exe" "${args[@]}" "$corpus" "$ROOT/fuzz/$t/corpus" >"$log" 2>&1 || true
  fi
  took=$(( $(date +%s) - start ))
  # A crashed run has no final lines: the greps then find nothing, which is no error of the script.
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{s+=$2} END {print s+0}' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | awk '{if ($2>m) m=$2} END {print m+0}' || true)
  found=$(find "$crashes" -type f | wc -l)
  entries=$(find "$corpus" -type f | wc -l)
  slowest=$(grep -o 'slowest_unit_time_sec: *[0-9]*' "$log" | awk '{if ($2>m) m=$2} END {print m+0}' || true)
  rss=$(grep -o 'peak_rss_mb: *[0-9]*' "$log" | awk '{if ($2>m) m=$2} END {print m+0}' || true)
  # Every leak report, also the one at the end of a run (targets that draw text check leaks only there).
  leaks=$(grep -c 'ERROR: LeakSanitizer' "$log" || true)
  speed=$(grep -o 'DONE .*exec/s: *[0-9]*' "$log" | grep -o '[0-9]*$' | awk '{s+=$1} END {print s+0}' || true)
  ROWS+=("$(printf '%-14s %7s %10s %7s %8s %8s %8s %6s %8s %7s' "$t" "$took" "$runs" "$speed" "$cov" "$entries" \
    "$found" "$leaks" "$slowest" "$rss")")
done
printf '%-14s %7s %10s %7s %8s %8s %8s %6s %8s %7s\n' target seconds runs exec/s coverage corpus crashes leaks \
  slowest rss_mb
[ ${#ROWS[@]} -eq 0 ] || printf '%s\n' "${ROWS[@]}"
if [ ${#UNBUILT[@]} -gt 0 ]; then
  echo "not built (see the build output above): ${UNBUILT[*]}"
  exit 1
fi
