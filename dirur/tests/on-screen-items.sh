#!/usr/bin/env bash
# Dirur on a display of its own (Xvfb), driven by X input only, on a copy of the demo installation:
# the "Projektdaten" module tab replaces a module's view; a menu item that cannot work says why in
# the status bar; the auto-save interval chosen in the menu is kept when the program is killed right
# after.
# Usage: on-screen-items.sh <Dirur program> <source folder>
set -euo pipefail
source "$(dirname "$0")/on-screen-lib.sh" items "$@"

cp "$root/data/demo/Demo.pro" "$tmp/Demo.pro"
cp -r "$root/data/demo/Registry" "$tmp/registry"
start_display

start_program() {
  (cd "$tmp" && exec env LANG=de_DE.UTF-8 MVK_REGISTRY_DIR="$tmp/registry" MVK_SUPPORT_DIR="$root/data/demo/Support" \
    MVK_PROGRAM_FILES_COMMON="$tmp/common" XDG_DATA_HOME="$tmp/data" "$program" "$tmp/Demo.pro") \
    >"$tmp/screen.log" 2>&1 &
  dirur=$!
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name 'Marvek' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && [ "$(xdotool getwindowname "$window")" = "Demo.pro - Marvek Werkraum" ] && break
    kill -0 "$dirur" 2>/dev/null || fail "Dirur ended at start: $(cat "$tmp/screen.log")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no main window"
  sleep 1
}
shown_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort || true; }
# The window that shows after the xdotool arguments' mouse action, within 5 s; empty for none.
new_window() { # <xdotool arguments>
  local before found=""
  before=$(shown_windows)
  xdotool "$@"
  for _ in $(seq 50); do
    found=$(comm -13 <(echo "$before") <(shown_windows) | head -1)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}
# Opens the menu of the bar's title at x; sets popup to the menu's window.
open_menu() { # <x of the title>
  popup=$(new_window mousemove --window "$window" "$1" 42 click 1)
  [ -n "$popup" ] || fail "the menu at $1 did not open"
}
# The text of the status bar's message pane, read by its light pixels' count (a reason is long, the
# idle "Bereit" short).
status_ink() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left $((X + 4)) -top $((Y + HEIGHT - 20)) -width 600 -height 18 |
    python3 -c '
import sys
data = sys.stdin.buffer.read()[-600 * 18 * 3:]
print(sum(1 for i in range(0, len(data), 3) if max(data[i:i + 3]) < 90))'
}

start_program
# The project's root on the "Projektdaten" page: its module tabs "Projektdaten" and "Strovan
# Schnellauslegung" (at (260, 91) and (420, 91)). From the module's view, the "Projektdaten" tab
# brings the project-data form back: its first text field, white at its right end, in place of the
# module's grey buttons.
white_at_form() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left $((X + 600)) -top $((Y + 140)) -width 160 -height 14 |
    python3 -c '
import sys
data = sys.stdin.buffer.read()[-160 * 14 * 3:]
print(sum(1 for i in range(0, len(data), 3) if data[i:i + 3] == bytes((255, 255, 255))))'
}
click_at() { # <x> <y>: moved there first, so the window sees the mouse over the spot
  xdotool mousemove --window "$window" $(($1 - 10)) $(($2 + 4))
  sleep 0.3
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep 1.5
}
eval "$(xdotool getwindowgeometry --shell "$window")"
click_at 100 $((HEIGHT - 350))
click_at 100 90
[ "$(white_at_form)" -gt 1500 ] || fail "the root on the Projektdaten page shows no form"
# Both "Projektdaten" tabs chosen, one in each row: down the module tab's middle, each white box
# with its frame lies inside its own band, the sub-tab row's colour showing between the two boxes and
# below the second.
tab_column() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left $((X + 262)) -top $((Y + 70)) -width 1 -height 70 |
    python3 -c '
import sys
data = sys.stdin.buffer.read()[-70 * 3:]
names = {(0, 120, 215): "F", (255, 255, 255): "W", (200, 216, 232): "S"}
column = "".join(names.get(tuple(data[i:i + 3]), ".") for i in range(0, len(data), 3))
runs = []
for c in column:
    if not runs or runs[-1] != c:
        runs.append(c)
print("".join(runs))'
}
tabs_in_rows() { tab_column | grep -Eq '^\.+F[W.]+FS+F[W.]+FS+'; }
until_true 30 tabs_in_rows || fail "the Projektdaten tab boxes leave their rows: $(tab_column)"
click_at 420 91
[ "$(white_at_form)" -lt 500 ] || fail "the module's tab did not show the module's view"
click_at 260 91
[ "$(white_at_form)" -gt 1500 ] || fail "the Projektdaten tab left the module's view in place"

# Extras > Produktbrowser (after five entries and a separator) is disabled: no product browser is
# installed. Under the mouse it says so in the status bar, a text far longer than the idle "Bereit".
idle=$(status_ink)
open_menu 244
xdotool mousemove --window "$popup" 40 $((1 + 5 * 22 + 8 + 11))
reason=0
for _ in $(seq 30); do
  reason=$(status_ink)
  [ "$reason" -gt $((idle * 3)) ] && break
  sleep 0.1
done
[ "$reason" -gt $((idle * 3)) ] || fail "the disabled Produktbrowser says nothing in the status bar ($reason, idle $idle)"
xdotool key Escape
sleep 0.3
[ "$(status_ink)" -le $((idle + 5)) ] || fail "the status bar keeps the reason after the menu closed"

# Extras, "Automatisch speichern" (its fourth entry, 22 pixels each below a one-pixel border), then
# "Alle 2 Minuten" (the second entry of the sub-menu beside it).
open_menu 244
sub=$(new_window mousemove --window "$popup" 40 $((1 + 3 * 22 + 11)))
[ -n "$sub" ] || fail "Automatisch speichern opened no sub-menu"
xdotool mousemove --window "$sub" 40 $((1 + 1 * 22 + 11)) click 1
sleep 0.5
# Killed at once: the interval is in the user's hive all the same.
kill -9 "$dirur"
wait "$dirur" 2>/dev/null || true
dirur=0
grep -q '"BACKUP"=dword:00000078' "$tmp/registry/HKCU.reg" ||
  fail "the chosen auto-save interval is not in the hive after a kill"

echo "on-screen items: passed"
