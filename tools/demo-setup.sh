# Sourced by run-demo.sh and run-on-screen.sh: builds Dirur when needed and prepares a run of it on the
# demo installation in data/demo. After `demo_setup <folder> [project] [keep]`:
#   demo_program  the program file
#   demo_project  the project to open: a copy of data/demo/Demo.pro in the folder unless one is given,
#                 so a run that is killed leaves its lock file "Demo.pr$" there and not in the sources
#   demo_env      the settings of the run (for env): the registry hives, the support folder, the shared
#                 files and the user's data folder, all in the folder except the support folder
# With "keep" what an earlier run left in the folder stays (settings, recent projects, recovery copies,
# the project copy, the user standards); only what is missing is seeded from the demo installation.
demo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

demo_setup() { # <output folder> [project] [keep]
  local build=${BUILD_DIR:-$demo_root/build}
  [[ $build = /* ]] || build=$demo_root/$build
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$demo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
  fi
  # Tests run several demos side by side on one build folder: one build at a time.
  mkdir -p "$build"
  flock "$build/.demo-build.lock" cmake --build "$build" -j "${JOBS:-$(nproc)}" --target Dirur >/dev/null
  demo_program=$build/install/Programs/Dirur

  local out=$1 keep=${3:-}
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  # A fresh copy of the demo's registry hives: the run writes its settings there. The shared files of
  # the installation (desktop.info with the data catalogues, pipe tables) come fresh from the build, as
  # the run writes the user standards beside them. Kept, the shared files only gain what the build
  # added.
  rm -rf "$out/pictures"
  [ -n "$keep" ] || rm -rf "$out/registry" "$out/common" "$out/project" "$out/data"
  [ -d "$out/registry" ] || cp -r "$demo_root/data/demo/Registry" "$out/registry"
  mkdir -p "$out/common"
  cp -rn "$build/install/Common Files/." "$out/common/"
  if [ -n "${2:-}" ]; then
    demo_project=$(realpath "$2")
  else
    mkdir -p "$out/project"
    [ -f "$out/project/Demo.pro" ] || cp "$demo_root/data/demo/Demo.pro" "$out/project/Demo.pro"
    demo_project=$out/project/Demo.pro
  fi
  demo_out=$out
  demo_env=(
    LANG=de_DE.UTF-8
    MVK_REGISTRY_DIR="$out/registry"
    MVK_SUPPORT_DIR="$demo_root/data/demo/Support"
    MVK_PROGRAM_FILES_COMMON="$out/common"
    XDG_DATA_HOME="$out/data"
  )
}
