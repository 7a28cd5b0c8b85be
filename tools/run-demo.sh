#!/usr/bin/env bash
# Builds Dirur (when needed) and runs it without a screen on the demo installation in data/demo: the
# program opens the demo project data/demo/Demo.pro; the script (data/demo/main-window.script) pictures
# the main window, the work bench with the project's tree, the help window and the about box, and closes
# the program. Prints the folder of the pictures (main-window.png, work-bench.png, help.png, about.png,
# about-end.png).
# Usage: tools/run-demo.sh [output folder]   (default: a new folder under /tmp)
#        DEMO_SCRIPT=<input script> tools/run-demo.sh ...   plays another script on the demo
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target Dirur >/dev/null

out=${1:-$(mktemp -d /tmp/dirur-demo.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# A fresh copy of the demo's registry hives: the run writes its settings there. The shared files of
# the installation (desktop.info with the data catalogues, pipe tables) come fresh from the build, as
# the run writes the user standards beside them.
rm -rf "$out/registry" "$out/pictures" "$out/common"
cp -r "$root/data/demo/Registry" "$out/registry"
cp -r "$build/install/Common Files" "$out/common"

LANG=de_DE.UTF-8 \
MVK_REGISTRY_DIR="$out/registry" \
MVK_SUPPORT_DIR="$root/data/demo/Support" \
MVK_PROGRAM_FILES_COMMON="$out/common" \
XDG_DATA_HOME="$out/data" \
MVK_UI_SCRIPT="${DEMO_SCRIPT:-$root/data/demo/main-window.script}" \
MVK_UI_PICTURES="$out/pictures" \
  "$build/install/Programs/Dirur" "$root/data/demo/Demo.pro"
echo "$out/pictures"
