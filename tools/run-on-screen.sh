#!/usr/bin/env bash
# Builds Dirur (when needed) and runs it on the X11 display $DISPLAY with the demo installation's
# settings, as tools/run-demo.sh does: on a copy of the demo project, or on the project given.
# Unlike the demo run it keeps what a run leaves in its folder for the next start: the settings (options,
# auto-save interval, recent projects, window places), recovery copies, the project copy and the user
# standards; only what is missing is seeded from the demo installation. --reset seeds all of it afresh.
# Usage: tools/run-on-screen.sh [--reset] [project] [folder]   (default folder: build/on-screen)
set -euo pipefail
reset=""
if [ "${1:-}" = --reset ]; then
  reset=1
  shift
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "run-on-screen.sh: DISPLAY names no X11 display (a virtual one: Xvfb :7 & then DISPLAY=:7)" >&2
  exit 2
fi
source "$(dirname "$0")/demo-setup.sh"
folder=${2:-${BUILD_DIR:-$demo_root/build}/on-screen}
[[ $folder = /* ]] || folder=$demo_root/$folder
demo_setup "$folder" "${1:-}" "$([ -n "$reset" ] || echo keep)"
echo "Dirur on $DISPLAY: $demo_project (settings in $demo_out)" >&2
exec env -u MVK_UI_SCRIPT -u MVK_UI_PICTURES "${demo_env[@]}" "$demo_program" "$demo_project"
