#!/usr/bin/env bash
# The planner's road through each network module on a display of its own (Xvfb), by mouse and keys
# only: the module chosen on the start page shows its scheme (Ctrl+S saves the switched-on module), a
# symbol dragged from the assistant's list lands in an empty cell and alone brings the close question
# ("Abbrechen"), "Rohrnetz berechnen" on the tool bar writes the check log, "Plot-Voransicht"
# shows the drawing, which is plotted into a PDF, Ctrl+P prints the module's report into another, the
# close question is answered "Ja", and the next start shows the symbol where it was dropped.
# Usage: networks-on-screen.sh <Dirur program> <source folder> [network ...]   (networks: Trinkwasser,
# Heizung, Gas; all three by default)
set -euo pipefail
source "$(dirname "$0")/on-screen-lib.sh" networks "$@"
shift 2
networks=("$@")
[ ${#networks[@]} -gt 0 ] || networks=(Trinkwasser Heizung Gas)

start_display

start() { # the program on the project of the run, its main window in $main
  start_demo_program
}
# Dark pixels in the output pane's check log.
log_ink() { ink 10 600 1240 140; }

# The print dialog (no CUPS server answers: the PDF printer alone) takes the file typed.
print_to() { # <file in the run's folder> <what asked for the dialog>
  until_true 200 shown '^Drucken$' || fail "$2 shows no print dialog"
  sleep 0.3
  xdotool type --delay 20 "$tmp/$1"
  xdotool key Return
  until_true 300 test -s "$tmp/$1" || fail "no $1"
  until_true 200 gone '^Drucken$' || fail "the print dialog stays"
}
# Where the module's commands stand on the tool bar: behind the frame's own buttons (the last, the
# about box, at 482), after their separator; 26 pixels each.
button() { # <position among the module's commands: 0 plot preview, 1 calculate>
  echo $((516 + 26 * $1))
}
# The modules on the start page (their captions); what each drags where: the assistant's list paged on
# (its arrow) so often, the symbol's place in it, and an empty cell of the scheme the symbol joins
# (drinking water and gas: a shut-off valve before the house connection; heating: a radiator beside
# the first floor's).
declare -A item=([Heizung]=94 [Trinkwasser]=130 [Gas]=166)
declare -A pages=([Heizung]=1 [Trinkwasser]=0 [Gas]=0)
declare -A symbol=([Heizung]="262 183" [Trinkwasser]="262 183" [Gas]="379 183")
declare -A cell=([Heizung]="974 384" [Trinkwasser]="740 460" [Gas]="662 460")
declare -A key=([Heizung]=HeatingDesk [Trinkwasser]=PotableDesk [Gas]=FuelNetDesk)
# A text of the module's reports (not of the project's own).
declare -A report=([Heizung]="Heizungsrohrnetz" [Trinkwasser]="Trinkwasserrohrnetzberechnung" [Gas]="Gasart:")

for network in "${networks[@]}"; do
  fail_context=$network
  rm -rf "$tmp/registry" "$tmp/Demo.pr\$" "$tmp"/*.pdf
  cp "$root/data/demo/Demo.pro" "$tmp/Demo.pro"
  cp -r "$root/data/demo/Registry" "$tmp/registry"
  : >"$tmp/dirur.log"
  start
  # The module's caption on the start page: its scheme shows for the project, the assistant's symbols
  # beside it; the cell is empty.
  xdotool mousemove --window "$main" 64 "${item[$network]}" click 1
  scheme_shown() { [ "$(ink 244 170 150 20)" -gt 10 ]; }
  until_true 200 scheme_shown || fail "no scheme with the assistant's symbols"
  # Ctrl+S saves what switching the module on changed: the project is unmodified before the drag.
  saved=$(md5sum <"$tmp/Demo.pro")
  xdotool mousemove --window "$main" 700 300 key ctrl+s
  resaved() { [ "$(md5sum <"$tmp/Demo.pro")" != "$saved" ]; }
  until_true 200 resaved || fail "Ctrl+S did not save the project"
  sleep 0.5
  read -r cell_x cell_y <<<"${cell[$network]}"
  [ "$(colour $((cell_x - 15)) $((cell_y - 15)) 30 30)" -lt 5 ] || fail "the cell is not empty"
  # The symbol dragged into the cell (a move over 4 pixels starts the drag).
  for _ in $(seq "${pages[$network]}"); do
    xdotool mousemove --window "$main" 270 150 click 1
    sleep 0.5
  done
  read -r symbol_x symbol_y <<<"${symbol[$network]}"
  xdotool mousemove --window "$main" "$symbol_x" "$symbol_y" mousedown 1
  sleep 0.2
  xdotool mousemove --window "$main" $((symbol_x + 8)) $((symbol_y + 7))
  sleep 0.2
  xdotool mousemove --window "$main" $((cell_x - 40)) $((cell_y - 20))
  sleep 0.2
  xdotool mousemove --window "$main" "$cell_x" "$cell_y"
  sleep 0.3
  xdotool mouseup 1
  # A radiator asks for its size and output first (height, depth, length in mm, output in W).
  if [ "$network" = Heizung ]; then
    until_true 50 front_window >/dev/null || fail "no data of the dropped radiator asked"
    xdotool mousemove --window "$(front_window)" 5 5
    for value in 600 100 1000; do
      xdotool type --delay 20 "$value"
      xdotool key Tab
    done
    xdotool type --delay 20 1200
    xdotool key Return
    until_true 50 eval '! front_window >/dev/null' || fail "the radiator's data stay open"
  fi
  dropped() { [ "$(colour $((cell_x - 15)) $((cell_y - 15)) 30 30)" -gt 10 ]; }
  until_true 50 dropped || fail "the dragged symbol is not in the cell"
  # The dropped symbol alone marks the project modified: closing asks; "Abbrechen" keeps it open.
  xdotool key --clearmodifiers alt+F4
  until_true 100 shown '^Dirur$' || fail "a scheme-only edit brings no close question (the edit would be lost)"
  xdotool mousemove --window "$(window_of '^Dirur$')" 20 20 key Escape
  until_true 100 gone '^Dirur$' || fail "Abbrechen left the close question open"
  kill -0 "$dirur" 2>/dev/null || fail "Abbrechen ended the program"

  # The module's buttons are on the tool bar with the scheme: "Rohrnetz berechnen" (its tip in a
  # window below it after a rest, its prompt in the status bar) runs the calculation; the module's
  # questions before it (the component's data) take their proposals; the check log fills.
  # The button lit while the mouse is on it and dark again once it left (the first time only: the
  # module's buttons are the same in the three).
  calc_button() { pixels $(($(button 1) - 13)) 53 26 26 | md5sum; }
  dark=$(calc_button)
  xdotool mousemove --window "$main" "$(button 1)" 66
  until_true 30 tip_window >/dev/null || fail "no tool tip over the calculation's button"
  [ "$(calc_button)" != "$dark" ] || fail "the calculation's button is not lit under the mouse"
  [ "$(ink 6 778 300 18)" -gt 40 ] || fail "no prompt in the status bar for the calculation's button"
  if [ "$network" = "${networks[0]}" ]; then
    xdotool mousemove --window "$main" 700 300
    unlit() { [ "$(calc_button)" = "$dark" ]; }
    until_true 30 unlit || fail "the calculation's button stays lit after the mouse left"
    until_true 30 eval '! tip_window >/dev/null' || fail "the tool tip stays after the mouse left"
    xdotool mousemove --window "$main" "$(button 1)" 66
    until_true 30 tip_window >/dev/null || fail "no tool tip over the calculation's button"
  fi
  xdotool click 1
  # The module's trace once its messages are in the check log.
  posted() { grep -q "^${key[$network]}: [0-9]* errors, [0-9]* warnings posted" "$tmp/dirur.log"; }
  for _ in $(seq 300); do
    posted && break
    # A question or dialog of the module in front of the main window: its proposal taken.
    # (A wait box may close on its own meanwhile: the next turn looks again.)
    if dialog=$(front_window); then
      sleep 0.3
      xdotool mousemove --window "$dialog" 5 5 key Return 2>/dev/null || true
      sleep 0.3
    fi
    sleep 0.2
  done
  posted || fail "the calculation posted nothing to the check log"
  # The check log on the screen: its first line and, below it, the entries and the closing line.
  sleep 0.5
  [ "$(ink 10 596 600 14)" -gt 30 ] && [ "$(ink 10 612 1240 120)" -gt 30 ] ||
    fail "the check log shows no entries"
  if [ -n "${KEEP:-}" ]; then xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$tmp/calculated-$network.png"; fi

  # "Plot-Voransicht": the labelling chosen as proposed, the drawing in the preview, "Plotten..."
  # asks for the printer: the PDF file typed.
  xdotool mousemove --window "$main" "$(button 0)" 66 click 1
  until_true 200 front_window >/dev/null || fail "Plot-Voransicht asks nothing"
  xdotool mousemove --window "$(front_window)" 5 5 key Return
  until_true 200 shown '^Plot-Voransicht$' || fail "no plot preview"
  preview=$(window_of '^Plot-Voransicht$')
  sleep 0.5
  xdotool mousemove --window "$preview" 50 44 click 1  # below the host's title bar
  print_to Schema.pdf "Plotten..."
  xdotool mousemove --window "$preview" 200 200 key Escape
  until_true 200 gone '^Plot-Voransicht$' || fail "the plot preview stays"

  # Ctrl+P: the reports with the module's chosen, printed into a PDF file.
  xdotool mousemove --window "$main" 700 300 key ctrl+p
  until_true 200 shown '^Berichte drucken$' || fail "Ctrl+P shows no report choice"
  sleep 0.3
  xdotool key Return
  print_to Berichte.pdf "the report choice"
  printed=$(pdftotext "$tmp/Berichte.pdf" -)
  grep -q "${report[$network]}" <<<"$printed" || fail "no report of the module printed"

  # Alt+F4: the close question, "Ja" saves; the program ends.
  blocks=$(grep -c 'BlockName:' "$tmp/Demo.pro")
  xdotool key --clearmodifiers alt+F4
  until_true 200 shown '^Dirur$' || fail "no close question (the dropped symbol left the project unchanged?)"
  xdotool key Return
  until_true 300 eval '! kill -0 "$dirur" 2>/dev/null' || fail "the program did not end"
  wait "$dirur" || fail "exit status $?"
  dirur=0
  [ "$(grep -c 'BlockName:' "$tmp/Demo.pro")" -gt "$blocks" ] || fail "the dropped symbol is not in the saved project"

  # Started again: the module's scheme shows the symbol in its cell.
  start
  xdotool mousemove --window "$main" 64 "${item[$network]}" click 1
  until_true 200 scheme_shown || fail "no scheme after the new start"
  until_true 50 dropped || fail "the dropped symbol is gone after the new start"
  # Ended without saving (a question, should one come, answered "Nein" by the keys).
  xdotool key --clearmodifiers alt+F4
  ended() { ! kill -0 "$dirur" 2>/dev/null; }
  if ! until_true 30 ended && shown '^Dirur$'; then
    xdotool mousemove --window "$(window_of '^Dirur$')" 20 20 key Tab Return
  fi
  until_true 300 ended || fail "the program did not end after the new start"
  wait "$dirur" || fail "exit status $? after the new start"
  dirur=0
  echo "$network: ok ($SECONDS s)"
done
echo "passed"
