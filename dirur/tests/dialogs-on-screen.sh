#!/usr/bin/env bash
# Dirur's print and file dialogs on a display of their own (Xvfb), driven through the X server by keys:
# "Drucken..." of the "Datei" menu shows the print dialog with the PDF printer alone (no CUPS server
# answers), the typed file receives the project's reports; "Öffnen..." shows the file dialog with the
# project's folder, Escape closes it.
# Usage: dialogs-on-screen.sh <Dirur program> <source folder>
set -euo pipefail
program=$(realpath "$1")
root=$(realpath "$2")
tmp=$(mktemp -d /tmp/dirur-dialogs.XXXXXX)
xvfb=0
dirur=0
cleanup() {
  [ "$dirur" -gt 0 ] && kill "$dirur" 2>/dev/null || true
  [ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  [ -z "${KEEP:-}" ] || xwd -root -silent -out "$tmp/failed.xwd" || true
  exit 1
}
wait_for() { # <what> <command...>: up to 20 s
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}
shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" ]; }
gone() { ! shown "$1"; }

cp "$root/data/demo/Demo.pro" "$tmp/Demo.pro"
cp -r "$root/data/demo/Registry" "$tmp/registry"
: >"$tmp/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
wait_for "Xvfb did not start" grep -q . "$tmp/display"
export DISPLAY=":$(head -1 "$tmp/display")"
printf 'leak:libcairo.so\nleak:libX11.so\nleak:libxcb.so\n' >"$tmp/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$tmp/lsan.supp"

(cd "$tmp" && exec env LANG=de_DE.UTF-8 CUPS_SERVER="$tmp/no-cups.sock" MVK_REGISTRY_DIR="$tmp/registry" \
  MVK_SUPPORT_DIR="$root/data/demo/Support" MVK_PROGRAM_FILES_COMMON="$tmp/common" XDG_DATA_HOME="$tmp/data" \
  "$program" "$tmp/Demo.pro") >"$tmp/dirur.log" 2>&1 &
dirur=$!
wait_for "no main window: $(cat "$tmp/dirur.log")" shown 'Marvek'
sleep 0.5

# Datei > Drucken...: the print dialog; the typed name replaces the proposed one.
xdotool key alt+d
sleep 0.3
xdotool key d
wait_for "no print dialog" shown '^Drucken$'
sleep 0.3
xdotool type --delay 20 "$tmp/Bericht.pdf"
xdotool key Return
wait_for "no PDF file: $(cat "$tmp/dirur.log")" test -s "$tmp/Bericht.pdf"
wait_for "the print dialog stays" gone '^Drucken$'
sleep 0.5
text=$(pdftotext "$tmp/Bericht.pdf" -)
for expected in Projektdaten "Neubau Wohnhaus Lindenweg" Projektstruktur Kellergeschoss; do
  grep -q "$expected" <<<"$text" || fail "\"$expected\" not printed: $text"
done

# Datei > Öffnen...: the file dialog; Escape closes it and the program goes on.
xdotool key alt+d
sleep 0.3
xdotool key f
wait_for "no file dialog" shown '^Öffnen$'
sleep 0.3
xdotool key Escape
wait_for "the file dialog stays" gone '^Öffnen$'
kill -0 "$dirur" 2>/dev/null || fail "Dirur ended: $(cat "$tmp/dirur.log")"
grep -q '^\[' "$tmp/dirur.log" && fail "a message: $(cat "$tmp/dirur.log")"
echo "dialogs on screen: ok"
