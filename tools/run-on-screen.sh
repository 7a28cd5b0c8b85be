#!/usr/bin/env bash
# Builds Dirur (when needed) and runs it on the X11 display $DISPLAY with the demo installation's
# settings, as tools/run-demo.sh does: on a copy of the demo project, or on the project given.
# Usage: tools/run-on-screen.sh [project] [output folder]   (default folder: a new one under /tmp)
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  echo "run-on-screen.sh: DISPLAY names no X11 display (a virtual one: Xvfb :7 & then DISPLAY=:7)" >&2
  exit 2
fi
source "$(dirname "$0")/demo-setup.sh"
demo_setup "${2:-$(mktemp -d /tmp/dirur-screen.XXXXXX)}" "${1:-}"
echo "Dirur on $DISPLAY: $demo_project (settings in $demo_out)" >&2
exec env -u MVK_UI_SCRIPT -u MVK_UI_PICTURES "${demo_env[@]}" "$demo_program" "$demo_project"
