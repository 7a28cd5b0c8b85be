#!/usr/bin/env bash
# Builds Dirur (when needed) and runs it without a screen on the demo installation in data/demo: the
# program opens a copy of the demo project data/demo/Demo.pro; the script (data/demo/main-window.script,
# or DEMO_SCRIPT) pictures the main window, the help window at a topic, the work bench with the
# project's tree, the help window and the about box, and closes the program. Prints the folder of the
# pictures (main-window.png, help-topic.png, work-bench.png, help.png, about.png, about-end.png).
# Usage: tools/run-demo.sh [output folder]   (default: a new folder under /tmp)
set -euo pipefail
source "$(dirname "$0")/demo-setup.sh"
demo_setup "${1:-$(mktemp -d /tmp/dirur-demo.XXXXXX)}"
# The program runs in the output folder: what the script saves or prints under a plain name lands there.
(cd "$demo_out" && env "${demo_env[@]}" MVK_UI_SCRIPT="${DEMO_SCRIPT:-$demo_root/data/demo/main-window.script}" \
  MVK_UI_PICTURES="$demo_out/pictures" "$demo_program" "$demo_project")
echo "$demo_out/pictures"
