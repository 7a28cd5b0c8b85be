# The opening the on-screen tests share, sourced right after `set -euo pipefail` with the test's name
# and its arguments:  source "$(dirname "$0")/on-screen-lib.sh" <name> "$@"
# It sets program, root and tmp (a new folder, removed at the end unless KEEP is set), copies the
# installation's shared files to $tmp/common, and gives fail, until_true and start_display. A test keeps
# the program it starts in $dirur (a window manager in $wm) and may set fail_context for its messages.
program=$(realpath "$2")
root=$(realpath "$3")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dirur-$1.XXXXXX")
# Debian's interpreter where present: it has the modules the checks use, and a version manager's
# shim earlier on PATH takes seconds per start on a busy machine.
if [ -x /usr/bin/python3 ]; then
  mkdir "$tmp/bin"
  ln -s /usr/bin/python3 "$tmp/bin/python3"
  PATH=$tmp/bin:$PATH
fi
xvfb=0 dirur=0 wm=0
fail_context=""
cleanup() {
  set +e # a program already gone must not stop the cleaning up
  # A program stopped half-way may sit in a question: it is killed outright.
  [ "$dirur" -gt 0 ] && kill -9 "$dirur" 2>/dev/null
  [ "$wm" -gt 0 ] && kill "$wm" 2>/dev/null
  [ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAILED${fail_context:+ ($fail_context)}: $*" >&2
  if [ -n "${KEEP:-}" ] && [ -n "${DISPLAY:-}" ]; then
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$tmp/failed.png" || true
  fi
  [ ! -s "$tmp/dirur.log" ] || tail -20 "$tmp/dirur.log" >&2
  # A display gone under the test is the cause, not what the test waited for.
  if [ "$xvfb" -gt 0 ] && ! kill -0 "$xvfb" 2>/dev/null; then
    local status=0
    wait "$xvfb" 2>/dev/null || status=$?
    echo "Xvfb ended (status $status): $(tail -5 "$tmp/xvfb.log")" >&2
  fi
  exit 1
}
until_true() { # <tenths of a second> <command...>: polls until the command succeeds
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# A display of our own: Xvfb picks a free number and writes it to descriptor 3. The tests' fixed
# screen (1920 x 1080 at 96 dpi) so the layout is the headless one.
start_display() {
  : >"$tmp/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  until_true 300 grep -q . "$tmp/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$tmp/display")"
  # On a loaded machine the first connection has failed although the number was out: wait for one.
  until_true 300 xdotool getdisplaygeometry >/dev/null 2>&1 ||
    fail "Xvfb does not answer on $DISPLAY: $(cat "$tmp/xvfb.log")"
}
# The display libraries' own allocations at exit are not the program's leaks.
printf 'leak:libcairo.so\nleak:libX11.so\nleak:libxcb.so\n' >"$tmp/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$tmp/lsan.supp"
# The installation's shared files (data catalogues, desktop.info), as the demo run has them.
mkdir -p "$tmp/common"
cp -r "$(dirname "$program")/../Common Files/." "$tmp/common/"

# Windows by name or size, and the main window ($main) by its pixels: what the walks look for.
# A window besides the main window (not the root) whose height lies in a range: its id.
other_window() { # <least height> <greatest height>
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null || true); do
    [ "$w" = "${main:-}" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    [ "$HEIGHT" -ge "$1" ] && [ "$HEIGHT" -le "$2" ] && [ "$WIDTH" -lt 1920 ] && echo "$w" && return 0
  done
  return 1
}
front_window() { other_window 61 1080; }  # a dialog, a question, a choice
tip_window() { other_window 6 40; }       # a tool tip
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
shown() { [ -n "$(window_of "$1")" ]; }
gone() { [ -z "$(window_of "$1")" ]; }
# The screen's pixels of a part of the main window, as "r g b" lines.
pixels() { # <left> <top> <width> <height>
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left $((X + $1)) -top $((Y + $2)) -width "$3" -height "$4" |
    python3 -c '
import sys
data = sys.stdin.buffer.read()
n = int(sys.argv[1]) * int(sys.argv[2]) * 3
for i in range(len(data) - n, len(data), 3):
    print(*data[i:i + 3])' "$3" "$4"
}
ink() { pixels "$@" | awk '$1 < 90 && $2 < 90 && $3 < 90 { n++ } END { print n + 0 }'; }
# Pixels neither grey nor white: a symbol's coloured strokes.
colour() { pixels "$@" | awk '{ d = ($1 > $2 ? $1 - $2 : $2 - $1) + ($2 > $3 ? $2 - $3 : $3 - $2); if (d > 60) n++ } END { print n + 0 }'; }
# The program on the run's copy of the demo project ($tmp/Demo.pro, registry in $tmp/registry), in the
# background as $dirur; its main window in $main.
start_demo_program() {
  (cd "$tmp" && exec env LANG=de_DE.UTF-8 CUPS_SERVER="$tmp/no-cups.sock" MVK_REGISTRY_DIR="$tmp/registry" \
    MVK_SUPPORT_DIR="$root/data/demo/Support" MVK_PROGRAM_FILES_COMMON="$tmp/common" \
    XDG_DATA_HOME="$tmp/data" "$program" "$tmp/Demo.pro") >>"$tmp/dirur.log" 2>&1 &
  dirur=$!
  until_true 600 shown '^Demo.pro - Marvek Werkraum$' || fail "no main window"
  main=$(window_of '^Demo.pro - Marvek Werkraum$')
}
