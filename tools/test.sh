#!/usr/bin/env bash
# Configures, builds with all cores and runs every test, built with ASan and UBSan (at -O1) unless
# MVK_SANITIZE=OFF (then at -O2, or as BUILD_TYPE says).
# MVK_TIMING=1 prints the seconds of the build and of the tests (tools/ci-time.sh reads them).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
t0=$(date +%s)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DMVK_SANITIZE=${MVK_SANITIZE:-ON} -DMVK_WERROR=${MVK_WERROR:-ON}
cmake --build "$BUILD_DIR" -j "$(nproc)"
t1=$(date +%s)
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
t2=$(date +%s)
if [ -n "${MVK_TIMING:-}" ]; then
  echo "mvk-timing build $((t1 - t0)) s, tests $((t2 - t1)) s"
fi
