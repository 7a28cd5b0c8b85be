# Helpers of the on-screen walks (sourced): the end of a walk, waiting, windows by name, the main
# window's pixels. The walk sets $tmp (its folder), $dirur and $xvfb (their processes, 0 for none),
# once the program shows it $main (the main window), and may set $network (named when it fails).

# At the end, the program (a program stopped half-way may sit in a question: killed outright) and the
# display go; the folder too, unless KEEP is set.
cleanup() {
  set +e  # a program already gone must not stop the cleaning up
  [ "${dirur:-0}" -gt 0 ] && kill -9 "$dirur" 2>/dev/null
  [ "${xvfb:-0}" -gt 0 ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$tmp"
}
# Stops the walk; with KEEP set, the screen is kept as failed.png.
fail() {
  echo "FAILED${network:+ ($network)}: $*" >&2
  if [ -n "${KEEP:-}" ]; then xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$tmp/failed.png" || true; fi
  [ ! -s "$tmp/dirur.log" ] || tail -20 "$tmp/dirur.log" >&2
  exit 1
}

# Debian's interpreter first in the path: a version manager's shim is slow to start.
system_python() {
  [ -x /usr/bin/python3 ] || return 0
  mkdir -p "$tmp/bin"
  ln -sf /usr/bin/python3 "$tmp/bin/python3"
  PATH=$tmp/bin:$PATH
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
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
shown() { [ -n "$(window_of "$1")" ]; }
gone() { [ -z "$(window_of "$1")" ]; }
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

# A display of the walk's own (Xvfb) in $DISPLAY, its process in $xvfb.
start_xvfb() {
  : >"$tmp/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  xvfb=$!
  until_true 300 grep -q . "$tmp/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$tmp/display")"
}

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
