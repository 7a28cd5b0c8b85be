#!/usr/bin/env bash
# Dirur's dialogs on a display of their own (Xvfb), driven through the X server by the mouse and the keys:
# "Drucken..." of the "Datei" menu asks which reports (one unticked by a click) and then shows the print
# dialog with the PDF printer alone (no CUPS server answers): the typed file receives the chosen report
# only. "Öffnen..." shows the file dialog with the project's folder; its file-type box chooses by a click
# on its list and by the keys, and the list of files follows; Escape closes it. The options' online
# page (the proxy connection): boxes ticked by clicks, an address and a port typed after a click into
# their fields, stored when OK is pressed.
# Usage: dialogs-on-screen.sh <Dirur program> <source folder>
set -euo pipefail
source "$(dirname "$0")/on-screen-lib.sh" dialogs "$@"
wait_for() { # <what> <command...>: up to 20 s
  local what=$1
  shift
  until_true 200 "$@" || fail "$what"
}
shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" ]; }
gone() { ! shown "$1"; }

cp "$root/data/demo/Demo.pro" "$tmp/Demo.pro"
cp -r "$root/data/demo/Registry" "$tmp/registry"
start_display

(cd "$tmp" && exec env LANG=de_DE.UTF-8 CUPS_SERVER="$tmp/no-cups.sock" MVK_REGISTRY_DIR="$tmp/registry" \
  MVK_SUPPORT_DIR="$root/data/demo/Support" MVK_PROGRAM_FILES_COMMON="$tmp/common" XDG_DATA_HOME="$tmp/data" \
  "$program" "$tmp/Demo.pro") >"$tmp/dirur.log" 2>&1 &
dirur=$!
wait_for "no main window: $(cat "$tmp/dirur.log")" shown 'Marvek'
sleep 0.5

# Datei > Drucken...: the report choice first (Projektdaten unticked by a click on its box), then the
# print dialog; the typed name replaces the proposed one.
xdotool key alt+d
sleep 0.3
xdotool key d
wait_for "no report choice" shown '^Berichte drucken$'
sleep 0.3
choice=$(xdotool search --onlyvisible --name '^Berichte drucken$' | head -1)
xdotool mousemove --window "$choice" 23 64 click 1
sleep 0.3
xdotool key Return
wait_for "no print dialog" shown '^Drucken$'
sleep 0.3
xdotool type --delay 20 "$tmp/Bericht.pdf"
xdotool key Return
wait_for "no PDF file: $(cat "$tmp/dirur.log")" test -s "$tmp/Bericht.pdf"
wait_for "the print dialog stays" gone '^Drucken$'
sleep 0.5
text=$(pdftotext "$tmp/Bericht.pdf" -)
for expected in Projektstruktur Kellergeschoss; do
  grep -q "$expected" <<<"$text" || fail "\"$expected\" not printed: $text"
done
grep -q "Familie Berger" <<<"$text" && fail "the unticked project data were printed: $text"

# Dark pixels in a part of a window (client co-ordinates of its X window): text drawn there.
ink() { # <window> <left> <top> <width> <height>
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left $((X + $2)) -top $((Y + $3)) -width "$4" -height "$5" |
    python3 -c '
import sys
data = sys.stdin.buffer.read()
pixels = data[len(data) - int(sys.argv[1]) * int(sys.argv[2]) * 3:]
print(sum(1 for i in range(0, len(pixels), 3) if max(pixels[i:i + 3]) < 90))' "$4" "$5"
}

# Datei > Öffnen...: the file dialog. Its type box by the mouse: dropped by a click, "Alle Dateien" chosen
# by a click on its row, and the list shows every file of the folder (more text); by the keys (Up) back
# to the projects. Escape closes the dialog and the program goes on.
xdotool key alt+d
sleep 0.3
xdotool key f
wait_for "no file dialog" shown '^Öffnen$'
sleep 0.5
open=$(xdotool search --onlyvisible --name '^Öffnen$' | head -1)
listed() { ink "$open" 17 70 570 214; }
projects=$(listed)
more_listed() { [ "$(listed)" -gt "$projects" ]; }
projects_listed() { [ "$(listed)" -eq "$projects" ]; }
xdotool mousemove --window "$open" 262 347 click 1
sleep 0.5
xdotool mousemove --window "$open" 262 387 click 1
wait_for "choosing all files listed nothing more" more_listed
xdotool key Up
wait_for "the type box took no key" projects_listed
xdotool key Escape
wait_for "the file dialog stays" gone '^Öffnen$'

# The options (the tool bar's gear): the online page's proxy connection, by clicks and typing.
main=$(xdotool search --onlyvisible --name 'Marvek' | head -1)
xdotool mousemove --window "$main" 422 66 click 1
wait_for "no options" shown '^Konfiguration$'
sleep 0.5
sheet=$(xdotool search --onlyvisible --name '^Konfiguration$' | head -1)
xdotool mousemove --window "$sheet" 160 44 click 1  # Online-Modus
sleep 0.3
xdotool mousemove --window "$sheet" 160 89 click 1  # Systemeinstellungen verwenden: off
sleep 0.3
xdotool mousemove --window "$sheet" 160 66 click 1  # Proxy verwenden
sleep 0.3
xdotool mousemove --window "$sheet" 323 113 click 1  # the address
sleep 0.3
xdotool type --delay 20 'proxy.example.org'
xdotool mousemove --window "$sheet" 471 113 click 1  # the port
sleep 0.3
xdotool type --delay 20 '3128'
sleep 0.3
xdotool mousemove --window "$sheet" 596 447 click 1  # OK
wait_for "the options stay" gone '^Konfiguration$'
wait_for "the proxy address is not stored" grep -q '"PROXYADRESSE"="proxy.example.org"' "$tmp/registry/HKCU.reg"
grep -q '"PROXYPORT"="3128"' "$tmp/registry/HKCU.reg" || fail "the port is not stored: $(cat "$tmp/registry/HKCU.reg")"
grep -q '"USEPROXY"=dword:00000001' "$tmp/registry/HKCU.reg" || fail "the proxy is not switched on"
kill -0 "$dirur" 2>/dev/null || fail "Dirur ended: $(cat "$tmp/dirur.log")"
grep -q '^\[' "$tmp/dirur.log" && fail "a message: $(cat "$tmp/dirur.log")"
echo "dialogs on screen: ok"
