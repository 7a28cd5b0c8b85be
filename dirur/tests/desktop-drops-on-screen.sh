#!/usr/bin/env bash
# The desktop's project tree handing elements to the heating scheme on a display of its own (Xvfb), by
# mouse and keys only: a radiator dragged out of the scheme onto the grid's free area leaves it (its
# element free again), the same radiator dragged from the project tree onto an empty cell of its storey
# comes back there, linked to its element, once only; Ctrl+S saves it in the project. The project's
# root dropped on the grid's free area hands the building over: the scheme is built anew from the
# project's radiators, each on its riser and storey, and a boiler at the start.
# Usage: desktop-drops-on-screen.sh <Dirur program> <source folder>
set -euo pipefail
source "$(dirname "$0")/on-screen-lib.sh" drops "$@"
start_display

start() { # the program on a fresh copy of the demo project, its main window in $main
  rm -rf "$tmp/registry" "$tmp/Demo.pr\$"
  cp "$root/data/demo/Demo.pro" "$tmp/Demo.pro"
  cp -r "$root/data/demo/Registry" "$tmp/registry"
  start_demo_program
}
stop() { # killed: nothing of the run is kept but what was saved
  kill -9 "$dirur" 2>/dev/null || true
  wait "$dirur" 2>/dev/null || true
  dirur=0
}
# A cell of the scheme's grid holds a symbol.
filled() { [ "$(colour $(($1 - 15)) $(($2 - 15)) 30 30)" -gt 10 ]; }
empty() { [ "$(colour $(($1 - 15)) $(($2 - 15)) 30 30)" -lt 5 ]; }
# The project tree (left of the view): a click on an item's button opens it; the rows below it change.
tree() { pixels 30 80 175 300 | md5sum; }
open_item() { # <x> <y> of the item's button
  local before
  before=$(tree)
  xdotool mousemove --window "$main" "$1" "$2" click 1
  changed() { [ "$(tree)" != "$before" ]; }
  until_true 50 changed || fail "the tree item at $1,$2 did not open"
}
# A drag by the mouse: pressed, moved on by a few pixels (the drag starts), over the way, released.
drag() { # <from x> <from y> <to x> <to y>
  xdotool mousemove --window "$main" "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mousemove --window "$main" $(($1 + 8)) $(($2 + 7))
  sleep 0.2
  xdotool mousemove --window "$main" $((($1 + $3) / 2)) $((($2 + $4) / 2))
  sleep 0.2
  xdotool mousemove --window "$main" "$3" "$4"
  sleep 0.3
  xdotool mouseup 1
}
# The heating module from the start page: its scheme and the assistant's symbols beside it.
heating() {
  xdotool mousemove --window "$main" 64 94 click 1
  scheme_shown() { [ "$(ink 244 170 150 20)" -gt 10 ]; }
  until_true 200 scheme_shown || fail "no heating scheme"
  until_true 50 filled 935 384 || fail "the living room's radiator is not in the scheme"
}
# Ctrl+S: the project file written anew.
save() {
  local saved
  saved=$(md5sum <"$tmp/Demo.pro")
  xdotool mousemove --window "$main" 700 560 key ctrl+s
  resaved() { [ "$(md5sum <"$tmp/Demo.pro")" != "$saved" ]; }
  until_true 200 resaved || fail "Ctrl+S did not save the project"
}
# The heating scheme's slots of a storey in the saved project: "<side><slot>:<element id>" per radiator.
radiators() { # <storey's name>
  python3 - "$tmp/Demo.pro" "$1" <<'EOF'
import re, sys
lines = [l.strip() for l in open(sys.argv[1], encoding="utf-8", errors="replace")]
found, storey, heating, side, slot = [], None, False, None, None
for l in lines:
    if l.startswith("Name:"):
        storey = l[5:]
    elif l == "[HeatingDesk]":
        heating = True
    elif l == "[ENDE_HeatingDesk]":
        heating = False
    elif heating and l in ("[L]", "[R]"):
        side = l[1]
    elif heating and re.fullmatch(r"\[\d+\]", l):
        slot = l[1:-1]
    elif heating and storey == sys.argv[2] and l.startswith("Pin:"):
        found.append(f"{side}{slot}:{l[4:]}")
print(" ".join(found))
EOF
}

# The demo's ground floor: the radiators of kitchen, bath and living room in the right-hand slots
# 0 to 2 of the one riser.
start
heating
before=$(radiators Erdgeschoss)
[ "$before" = "R0:30 R1:32 R2:34" ] || fail "the demo's ground floor holds $before"
# The living room's radiator (the third cell right of the riser) dragged onto the grid's free area
# below the cellar's row: it leaves the scheme.
drag 935 384 870 500
until_true 50 empty 935 384 || fail "the radiator dragged onto the free area stays in the scheme"
# The tree opened down to the living room's radiator: ground floor, flat, living room.
open_item 100 162
open_item 119 180
open_item 138 234
# Its radiator dragged from the tree onto the ground floor's empty fourth cell: the radiator is
# there again, and nothing asks (the element is free).
drag 175 252 974 384
until_true 50 filled 974 384 || fail "the radiator dragged from the project tree is not in the cell"
sleep 0.5
! front_window >/dev/null || fail "the drop from the tree asked something"
empty 935 384 || fail "the radiator landed in the wrong cell"
# The same radiator dragged from the tree again is refused: it is in the scheme already.
drag 175 252 1052 384
until_true 50 front_window >/dev/null || fail "a radiator in the scheme already was taken twice"
xdotool key Return
until_true 50 eval '! front_window >/dev/null' || fail "the refusal stays open"
empty 1052 384 || fail "a radiator in the scheme already was put in again"
save
after=$(radiators Erdgeschoss)
[ "$after" = "R0:30 R1:32 R3:34" ] || fail "the saved scheme's ground floor holds $after"
stop
echo "radiator from the tree: ok ($SECONDS s)"

# The building handed over: the project's root dropped on the grid's free area. The scheme holds
# the radiators of the project's flats on the left of the riser, the boiler in the cellar.
start
heating
drag 100 90 870 500
numbered() { [ "$(ink 685 370 30 28)" -gt 5 ]; }
until_true 50 numbered || fail "the building handed over brought no radiator beside the riser"
save
[ "$(radiators Erdgeschoss)" = "L0:30 L1:32 L2:34" ] ||
  fail "the ground floor after the building was handed over: $(radiators Erdgeschoss)"
[ "$(radiators Obergeschoss)" = "L0:36 L1:38" ] ||
  fail "the upper floor after the building was handed over: $(radiators Obergeschoss)"
grep -q "BlockName:X_KESSELKomponente_V" "$tmp/Demo.pro" || fail "no boiler after the building was handed over"
stop
echo "building from the tree: ok ($SECONDS s)"
echo "passed"
