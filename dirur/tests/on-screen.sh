#!/usr/bin/env bash
# Dirur on a display of its own (Xvfb), on a copy of the demo installation: the main window shows,
# the program idles without using the processor, the screen shows the pixels the headless run
# pictures, a resize lays it out anew, a question is answered by mouse and by keys, and both a
# window-manager close and a lost display end it with its settings written.
# Usage: on-screen.sh <Dirur program> <source folder>
set -euo pipefail
source "$(dirname "$0")/on-screen-lib.sh" screen "$@"

# The demo project and a fresh registry of its own, so parallel runs on data/demo do not meet.
cp "$root/data/demo/Demo.pro" "$tmp/Demo.pro"
run_dirur() ( # <registry folder> [more environment]
  registry=$1
  shift
  # The program keeps the user's standards beside its working folder.
  cd "$tmp"
  exec env LANG=de_DE.UTF-8 MVK_REGISTRY_DIR="$registry" MVK_SUPPORT_DIR="$root/data/demo/Support" \
    MVK_PROGRAM_FILES_COMMON="$tmp/common" XDG_DATA_HOME="$tmp/data" "$@" "$program" "$tmp/Demo.pro"
)

# The headless picture of the main window, the reference for the screen.
cp -r "$root/data/demo/Registry" "$tmp/registry-headless"
# Then the project-data form: the work bench's "Projektdaten" page button (its tab control, 111), and
# a click on the selected root row, as the screen run does (each showing is a step of the history).
printf 'idle\npicture main-window\nclickat 111 100 372\nidle\nclickat 113 90 10\nidle\npicture form\nclose\n' >"$tmp/picture.script"
run_dirur "$tmp/registry-headless" MVK_UI_SCRIPT="$tmp/picture.script" MVK_UI_PICTURES="$tmp/pictures" \
  DISPLAY= >"$tmp/headless.log" 2>&1 || fail "headless run: $(cat "$tmp/headless.log")"
[ -f "$tmp/pictures/main-window-1.png" ] || fail "no headless picture"
[ -f "$tmp/pictures/form-1.png" ] || fail "no headless picture of the form"

# Started plainly, without the demo's settings, the program names the file and the setting it misses,
# on standard error and in its message.
plain=0
(cd "$tmp" && exec env -u MVK_SUPPORT_DIR -u MVK_UI_SCRIPT LANG=de_DE.UTF-8 MVK_REGISTRY_DIR="$tmp/registry-plain" \
  DISPLAY= "$program" "$tmp/Demo.pro") >"$tmp/plain.out" 2>"$tmp/plain.err" || plain=$?
[ "$plain" -ne 0 ] || fail "a start without the support folder succeeded"
grep -q 'Support/data.ppx" fehlt' "$tmp/plain.err" && grep -q 'MVK_SUPPORT_DIR ist nicht gesetzt' "$tmp/plain.err" ||
  fail "a plain start does not name what is missing: $(cat "$tmp/plain.err")"
# The headless message box writes its text to standard error as well: the cause is there twice.
[ "$(grep -c 'MVK_SUPPORT_DIR ist nicht gesetzt' "$tmp/plain.err")" -ge 2 ] ||
  fail "the start-up message does not name the setting"

# Light pixels in a part of the screen: white text on a dark bar.
dark_pixels_screen() { # <left> <top> <width> <height> light
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width "$3" -height "$4" | python3 -c '
import sys
data = sys.stdin.buffer.read()
pixels = data[len(data) - int(sys.argv[1]) * int(sys.argv[2]) * 3:]
print(sum(1 for i in range(0, len(pixels), 3) if min(pixels[i:i + 3]) > 160))' "$3" "$4"
}
# Dark pixels in a part of a picture (PNG): text drawn there.
dark_pixels() { # <picture> <left> <top> <width> <height>
  pngtopnm "$1" | pamcut -left "$2" -top "$3" -width "$4" -height "$5" | python3 -c '
import sys
data = sys.stdin.buffer.read()
pixels = data[len(data) - int(sys.argv[1]) * int(sys.argv[2]) * 3:]
print(sum(1 for i in range(0, len(pixels), 3) if max(pixels[i:i + 3]) < 90))' "$4" "$5"
}
# The status bar's message pane shows the idle message at the window's bottom left.
[ "$(dark_pixels "$tmp/pictures/main-window-1.png" 6 778 60 18)" -gt 20 ] || fail "the status bar shows no message"

start_program() { # <registry folder>
  run_dirur "$1" >"$tmp/screen.log" 2>&1 &
  dirur=$!
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name 'Marvek' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    if ! kill -0 "$dirur" 2>/dev/null; then
      local status=0
      wait "$dirur" || status=$?
      fail "Dirur ended at start (exit status $status): $(cat "$tmp/screen.log")"
    fi
    sleep 0.1
  done
  [ -n "$window" ] || fail "no main window"
}

# utime + stime of the program, in clock ticks.
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$dirur/stat"; }

# The window manager's close (WM_DELETE_WINDOW), as its close button sends it.
close_window() {
  python3 - "$1" <<'EOF'
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]
dpy = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, format=32,
                      message_type=x.XInternAtom(dpy, b"WM_PROTOCOLS", 0))
event.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
x.XFlush(dpy)
x.XCloseDisplay(dpy)
EOF
}

wait_exit() { # the program's exit status, within 20 s
  for _ in $(seq 600); do
    kill -0 "$dirur" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$dirur" 2>/dev/null && fail "Dirur did not end"
  local status=0
  wait "$dirur" || status=$?
  dirur=0
  return "$status"
}

# Types a text through XTest, key by key (Shift where the keyboard wants it). A character without a
# key of its own (the umlauts on this display's US keyboard) gets a free key once, for good, before the
# typing: xdotool maps such characters onto a spare key only for a moment, and a busy program may read
# that key after it was taken back.
type_text() { # <text>
  python3 - "$1" <<'EOF'
import ctypes, ctypes.util, sys, time
x = ctypes.CDLL(ctypes.util.find_library("X11"))
xt = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
x.XKeycodeToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XStringToKeysym.restype = ctypes.c_ulong
x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
dpy = x.XOpenDisplay(None)
names = {" ": b"space", "-": b"minus"}
syms = [x.XStringToKeysym(names[c]) if c in names else ord(c) for c in sys.argv[1]]  # Latin-1 = code points
low, high = ctypes.c_int(), ctypes.c_int()
x.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
free = [k for k in range(low.value, high.value + 1) if not any(x.XKeycodeToKeysym(dpy, k, i) for i in range(4))]
for sym in dict.fromkeys(syms):
    if not x.XKeysymToKeycode(dpy, sym):
        code = free.pop()
        x.XChangeKeyboardMapping(dpy, code, 1, (ctypes.c_ulong * 1)(sym), 1)
        x.XSync(dpy, 0)
        time.sleep(0.5)  # the program reads the new keyboard before the key comes
shift = x.XKeysymToKeycode(dpy, x.XStringToKeysym(b"Shift_L"))
def press(code, down):
    xt.XTestFakeKeyEvent(dpy, code, down, 0)
    x.XFlush(dpy)
    time.sleep(0.03)
for sym in syms:
    code = x.XKeysymToKeycode(dpy, sym)
    shifted = x.XKeycodeToKeysym(dpy, code, 0) != sym
    if shifted:
        press(shift, True)
    press(code, True)
    press(code, False)
    if shifted:
        press(shift, False)
x.XCloseDisplay(dpy)
EOF
}

start_display
# In sanitizer builds: cairo's Xlib back end keeps a few records of uploads to windows past the close
# of the display (as in the host's own tests); they belong to the libraries.
# A fresh copy of the demo's hives, their time set back: the program writes the user's hive when its
# settings differ, and a written hive is newer than the marker.
touch -d '2001-01-01' "$tmp/marker"
fresh_registry() { # <folder>
  cp -r "$root/data/demo/Registry" "$1"
  touch -d '2000-01-01' "$1/HKCU.reg"
}
settings_written() { # <folder>
  [ "$1/HKCU.reg" -nt "$tmp/marker" ] && grep -q 'MarvekBQ13\\Settings\]' "$1/HKCU.reg"
}
fresh_registry "$tmp/registry"
start_program "$tmp/registry"
# The window shows before the project it was started with is read; the caption follows the read.
for _ in $(seq 300); do
  [ "$(xdotool getwindowname "$window")" = "Demo.pro - Marvek Werkraum" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowname "$window")" = "Demo.pro - Marvek Werkraum" ] ||
  fail "the caption names no project: $(xdotool getwindowname "$window")"

# Idle: with the main window open and nothing happening, no processor time over 10 s (at most a tick
# or two of the clock for the odd timer), counted once the start-up's work is done (no tick for half a
# second; a busy machine stretches that work).
for _ in $(seq 60); do
  settled=$(cpu_ticks)
  sleep 0.5
  [ "$(cpu_ticks)" = "$settled" ] && break
done
# Nor does it draw the unchanged window anew: no window painted over the same 10 s (counted by the
# debugger, when one is there and may attach).
# The program itself: the started job may be a shell that waits for it.
program_pid() {
  for pid in "$dirur" $(pgrep -P "$dirur" 2>/dev/null || true); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program" ] && echo "$pid" && return 0
  done
  echo "$dirur"
}
debugger=0
if command -v gdb >/dev/null; then
  gdb -p "$(program_pid)" -batch -ex 'dprintf ui::PaintWindow,"PAINTED\n"' -ex continue >"$tmp/paints.log" 2>&1 &
  debugger=$!
  # Counting from when the breakpoint is set.
  for _ in $(seq 300); do
    grep -q '^Dprintf 1 at' "$tmp/paints.log" && break
    kill -0 "$debugger" 2>/dev/null || break
    sleep 0.1
  done
fi
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
if [ "$debugger" -gt 0 ]; then
  kill -INT "$debugger" 2>/dev/null || true
  wait "$debugger" || true
  if grep -q '^Dprintf 1 at' "$tmp/paints.log" && grep -q 'detached' "$tmp/paints.log"; then
    paints=$(grep -c PAINTED "$tmp/paints.log" || true)
    [ "$paints" -eq 0 ] || fail "$paints windows painted in 10 s of idling"
  else
    echo "note: the debugger could not attach; paints while idle not counted" >&2
  fi
fi
[ $((after - before)) -le 2 ] || fail "busy while idle: $((after - before)) ticks in 10 s"

# The screen shows the headless picture's pixels. Without a window manager the X window is the main
# window's client area; the picture is the whole window, its frame around.
screen_matches() { # <picture>
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" \
    >"$tmp/screen.ppm"
  pngtopnm "$1" >"$tmp/picture.ppm"
  python3 - "$tmp/screen.ppm" "$tmp/picture.ppm" <<'EOF'
import sys
def ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace(): pos += 1
        end = pos
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[pos:end]); pos = end
    assert fields[0] == b"P6" and fields[3] == b"255"
    return int(fields[1]), int(fields[2]), data[pos + 1:]
sw, sh, screen = ppm(sys.argv[1])
pw, ph, picture = ppm(sys.argv[2])
border = (pw - sw) // 2
top = ph - sh - border
assert border >= 0 and top >= 0, (sw, sh, pw, ph)
# A blank screen would match a blank picture.
assert len({screen[i:i + 3] for i in range(0, len(screen), 3 * 97)}) > 8, "the screen is nearly uniform"
differing = 0
for y in range(sh):
    a = screen[y * sw * 3:(y + 1) * sw * 3]
    row = (y + top) * pw * 3 + border * 3
    b = picture[row:row + sw * 3]
    if a != b:
        differing += 1
if differing:
    print(f"{differing} of {sh} rows differ (client {sw}x{sh} at {border},{top} of {pw}x{ph})", file=sys.stderr)
    sys.exit(1)
EOF
}
screen_matches "$tmp/pictures/main-window-1.png" || fail "screen and picture differ"
# The screen comes to show the picture within a few seconds.
await_picture() { # <picture> <what>
  for _ in $(seq 30); do
    screen_matches "$1" 2>"$tmp/compare.log" && return 0
    sleep 0.2
  done
  fail "$2 on the screen differs from its picture: $(cat "$tmp/compare.log")"
}

# A resize from outside lays the window out anew: the projects pane, at the right edge of the main
# view, follows the new width (the last dark-blue run of its heading marks it).
heading_start() { # <width>
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left 0 -top 109 -width "$1" -height 1 | python3 -c '
import sys
data = sys.stdin.buffer.read()
pixels = data[data.rindex(b"\n", 0, len(data) - int(sys.argv[1]) * 3 + 1) + 1:]
for x in range(len(pixels) // 3 - 1, 300, -1):
    r, g, b = pixels[3 * x:3 * x + 3]
    if r < 60 and b > 120 and not (pixels[3 * x - 3] < 60 and pixels[3 * x - 1] > 120):
        print(x); break
else:
    print(-1)' "$1"
}
wide=$(heading_start "$WIDTH")
xdotool windowsize "$window" 1000 700
# Read until two reads agree: between the resize and the new layout's paint the screen may still show
# the old picture cut to the new width.
last=-1
for _ in $(seq 150); do
  narrow=$(heading_start 1000)
  [ "$narrow" -gt 300 ] && [ "$narrow" -ne "$wide" ] && [ "$narrow" -eq "$last" ] && break
  last=$narrow
  sleep 0.2
done
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 1000 ] && [ "$HEIGHT" -eq 700 ] || fail "window is ${WIDTH}x$HEIGHT after the resize"
[ "$wide" -gt 0 ] && [ "$narrow" -gt 300 ] && [ "$narrow" -lt "$wide" ] && [ $((1000 - narrow)) -lt $((1280 - wide)) ] ||
  fail "projects pane at $narrow after the resize, at $wide before"

# A dialog through the menu bar: Extras, then "Farben..." (the second entry of its menu) opens the
# table colours; OK stores them for all grids in the user's hive, which the demo's hive lacks.
grep -q 'GListColor' "$tmp/registry/HKCU.reg" && fail "the demo's hive has table colours already"
wait_window() { # <title> <shown|gone>: the window's id when shown
  for _ in $(seq 150); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [ "$2" = shown ] && [ -n "$found" ]; then echo "$found"; return 0; fi
    [ "$2" = gone ] && [ -z "$found" ] && return 0
    sleep 0.1
  done
  return 1
}
xdotool mousemove --window "$window" 244 42 click 1
for _ in $(seq 50); do
  [ "$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)" -gt 1 ] && break
  sleep 0.1
done
# While its menu is open, the title "Extras" is highlighted.
highlighted=0
for _ in $(seq 30); do
  highlighted=$(xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left $((X + 226)) -top $((Y + 36)) -width 36 -height 12 |
    python3 -c '
import sys
data = sys.stdin.buffer.read()[-36 * 12 * 3:]
print(sum(1 for i in range(0, len(data), 3) if data[i:i + 3] == bytes((204, 232, 255))))')
  [ "$highlighted" -gt 100 ] && break
  sleep 0.1
done
[ "$highlighted" -gt 100 ] || fail "the open menu's title is not highlighted"
xdotool mousemove --window "$window" 268 86 click 1
colours=$(wait_window '^Farben der Tabellen$' shown) || fail "Extras - Farben opened no dialog"
eval "$(xdotool getwindowgeometry --shell "$colours")"
# "OK" is the left of the two buttons at the dialog's bottom right.
xdotool mousemove --window "$colours" $((WIDTH - 135)) $((HEIGHT - 18)) click 1
wait_window '^Farben der Tabellen$' gone || fail "OK left the colour dialog open"

# The window manager's close ends the program normally: exit 0, settings written.
close_window "$window"
wait_exit || fail "exit status $? after close"
settings_written "$tmp/registry" || fail "no settings after close"
grep -q 'GListColor' "$tmp/registry/HKCU.reg" || fail "the table colours did not arrive in the hive"

# The project's master data through its form: the work bench's "Projektdaten" page button shows the
# project's tree with its root selected and the form beside it, as the headless run pictures it; a
# click on the root, a click into the first project text and a typed value (umlauts included) change
# the project; Datei - Speichern writes it into the project file, and the close asks nothing more.
grep -q 'Müller-Straße' "$tmp/Demo.pro" && fail "the demo project has the value already"
fresh_registry "$tmp/registry-form"
start_program "$tmp/registry-form"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The page buttons stand at the work bench's bottom, which keeps its distance to the window's bottom:
# "Projektdaten" 350 pixels above it (above the output pane), as in the 800 pixels high picture.
xdotool mousemove --window "$window" 100 $((HEIGHT - 350)) click 1
# The selected row of a tree is the only run of its colour (0, 120, 215) at the tree's middle; its top.
selected_row() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$((X + 120))" -top "$Y" -width 1 -height "$HEIGHT" |
    python3 -c '
import sys
data = sys.stdin.buffer.read()
height = int(sys.argv[1])
pixels = data[len(data) - height * 3:]
for y in range(height):
    if pixels[3 * y:3 * y + 3] == bytes((0, 120, 215)):
        print(y); break
else:
    print(-1)' "$HEIGHT"
}
row=-1
for _ in $(seq 100); do
  row=$(selected_row)
  [ "$row" -ge 0 ] && [ "$row" -lt $((HEIGHT - 430)) ] && break
  sleep 0.1
done
[ "$row" -ge 0 ] && [ "$row" -lt $((HEIGHT - 430)) ] || fail "Projektdaten selected no tree row (at $row)"
xdotool mousemove --window "$window" 120 $((row + 8)) click 1
# Back over the page button, where the headless run's click left the mouse.
xdotool mousemove --window "$window" 100 $((HEIGHT - 350))
await_picture "$tmp/pictures/form-1.png" "the form"
# The first project text lies below the module tabs, 64 pixels under the selected root row.
xdotool mousemove --window "$window" 500 $((row + 64)) click 1
sleep 0.3
xdotool key ctrl+a  # a click places the caret: the old text selected, the typing replaces it
type_text 'Müller-Straße 5'
sleep 0.3
# Datei, then "Speichern" (the third entry of its menu: 22 pixels each below a one-pixel border).
shown_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort || true; }
open_file_menu() { # sets popup to the menu's window
  local before
  before=$(shown_windows)
  xdotool mousemove --window "$window" 28 42 click 1
  popup=""
  for _ in $(seq 50); do
    popup=$(comm -13 <(echo "$before") <(shown_windows) | head -1)
    [ -n "$popup" ] && break
    sleep 0.1
  done
  [ -n "$popup" ] || fail "Datei opened no menu"
}
open_file_menu
xdotool mousemove --window "$popup" 40 $((1 + 2 * 22 + 11)) click 1
for _ in $(seq 100); do
  grep -q 'Text1:Müller-Straße 5' "$tmp/Demo.pro" && break
  sleep 0.1
done
grep -q 'Text1:Müller-Straße 5' "$tmp/Demo.pro" || fail "the typed value is not in the saved project: $(grep Text1 "$tmp/Demo.pro")"
grep -q 'Text2:Auftrag 2026-017' "$tmp/Demo.pro" || fail "the other project texts were not kept"
close_window "$window"
wait_exit || fail "exit status $? after saving the form's value"
grep -q 'Text1:Müller-Straße 5' "$tmp/Demo.pro" || fail "the close took the saved value away"
# Opened again, the form shows the saved value: on the screen as in a headless run's picture.
run_dirur "$tmp/registry-headless" MVK_UI_SCRIPT="$tmp/picture.script" MVK_UI_PICTURES="$tmp/reloaded" \
  DISPLAY= >"$tmp/headless.log" 2>&1 || fail "headless run on the saved project: $(cat "$tmp/headless.log")"
cmp -s "$tmp/pictures/form-1.png" "$tmp/reloaded/form-1.png" && fail "the saved value does not show in the form"
rm -rf "$tmp/registry-form"
fresh_registry "$tmp/registry-form"
start_program "$tmp/registry-form"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 100 $((HEIGHT - 350)) click 1
row=-1
for _ in $(seq 100); do
  row=$(selected_row)
  [ "$row" -ge 0 ] && [ "$row" -lt $((HEIGHT - 430)) ] && break
  sleep 0.1
done
xdotool mousemove --window "$window" 120 $((row + 8)) click 1
xdotool mousemove --window "$window" 100 $((HEIGHT - 350))
await_picture "$tmp/reloaded/form-1.png" "the reloaded form"
close_window "$window"
wait_exit || fail "exit status $? after the reloaded form"

# A dialog answered through the X server: another user's lock on the project asks whether to open it
# anyway. "Ja" by the mouse takes the project over (its own lock goes with the close); "Nein" by the
# keys (Tab to it, Return) leaves the other user's lock alone.
# The question's window (box) and geometry once its height compares to a number as asked (-lt, -eq).
await_question() { # <test> <height>
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Dirur$' 2>/dev/null | head -1 || true)
    [ -n "$box" ] && eval "$(xdotool getwindowgeometry --shell "$box")" && [ "$HEIGHT" "$1" "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
answer_lock_question() { # mouse|keys
  printf 'Kollege' >"$tmp/Demo.pr\$"
  rm -rf "$tmp/registry-dialog"
  fresh_registry "$tmp/registry-dialog"
  start_program "$tmp/registry-dialog"
  # The question is a window of its own, titled with the program's name.
  box=""
  for _ in $(seq 300); do
    box=$(xdotool search --onlyvisible --name '^Dirur$' 2>/dev/null | head -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no question about the lock"
  eval "$(xdotool getwindowgeometry --shell "$box")"
  if [ "$1" = mouse ]; then
    # Without a window manager the box has the screen's frame: its title bar in the colour of the
    # window in front, with the program's name; dragged by it, the box follows.
    pixel=$(xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left $((X + 2)) -top $((Y + 8)) -width 1 -height 1 |
      python3 -c 'import sys; print(*sys.stdin.buffer.read()[-3:])')
    [ "$pixel" = "0 84 166" ] || fail "the question has no title bar (a pixel of $pixel)"
    [ "$(dark_pixels_screen $((X + 4)) $((Y + 4)) 200 20 light)" -gt 10 ] || fail "the question's title has no text"
    before_x=$X before_y=$Y
    xdotool mousemove --window "$box" 60 12 mousedown 1
    sleep 0.2
    xdotool mousemove_relative -- 80 60
    sleep 0.2
    xdotool mousemove_relative -- 70 50 mouseup 1
    for _ in $(seq 50); do
      eval "$(xdotool getwindowgeometry --shell "$box")"
      [ "$X" -eq $((before_x + 150)) ] && [ "$Y" -eq $((before_y + 110)) ] && break
      sleep 0.1
    done
    [ "$X" -eq $((before_x + 150)) ] && [ "$Y" -eq $((before_y + 110)) ] ||
      fail "the question did not follow its title: at $X,$Y from $before_x,$before_y"
  else
    # A window manager that starts frames the box itself (the box shows its client area); one that
    # ends leaves the frame to the screen again.
    python3 "$root/dirur/tests/window-manager.py" >"$tmp/wm.log" 2>&1 &
    wm=$!
    framed_height=$HEIGHT
    await_question -lt "$framed_height" || fail "the question keeps the screen's frame under a window manager"
    kill "$wm"
    wait "$wm" 2>/dev/null || true
    wm=0
    await_question -eq "$framed_height" || fail "the question is not framed again after the window manager ended"
    # The main window (its own caption) was made anew for each kind of frame as well.
    window=$(xdotool search --onlyvisible --name 'Marvek' 2>/dev/null | head -1 || true)
    [ -n "$window" ] || fail "no main window after the window manager ended"
    kill -0 "$dirur" 2>/dev/null || fail "Dirur ended with the window manager"
  fi
  if [ "$1" = mouse ]; then
    # "Ja" is the left of the two buttons at the box's bottom right.
    xdotool mousemove --window "$box" $((WIDTH - 131)) $((HEIGHT - 24)) click 1
  else
    xdotool mousemove --window "$box" 20 20 key Tab Return
  fi
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^Dirur$' 2>/dev/null | grep -qx "$box" || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^Dirur$' 2>/dev/null | grep -qx "$box" && fail "the question stays open ($1)"
  if [ "$1" = mouse ]; then
    grep -q Kollege "$tmp/Demo.pr\$" && fail "the other user's lock is kept after Ja"
  fi
  close_window "$window"
  wait_exit || fail "exit status $? after the question ($1)"
  if [ "$1" = mouse ]; then
    [ ! -e "$tmp/Demo.pr\$" ] || fail "the lock is left: the project was not taken over"
  else
    grep -q Kollege "$tmp/Demo.pr\$" || fail "the other user's lock is gone after Nein"
    rm "$tmp/Demo.pr\$"
  fi
}
answer_lock_question mouse
answer_lock_question keys

# A file dragged from another program onto the main window (XDND): a project opens (its lock taken,
# the open project's released); another file opens nothing and leaves the project open.
drop_file() { # <window> <x> <y> <path>: 1 when the window took the drop
  python3 - "$@" <<'EOF'
import ctypes, ctypes.util, struct, sys, time
x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(ctypes.c_ulong)]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
# drop.py <window> <x> <y> <path>: drags the file from a program of its own onto the window's point and
# drops it (XDND 5); prints 1 when the window took it, 0 when it refused.
target, px, py, path = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
dpy = x.XOpenDisplay(None)
atom = lambda name: x.XInternAtom(dpy, name.encode(), 0)
root = x.XDefaultRootWindow(dpy)
source = x.XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0)
x.XSetSelectionOwner(dpy, atom("XdndSelection"), source, 0)
rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
x.XTranslateCoordinates(dpy, target, root, px, py, ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child))
uris = ("file://" + "".join(c if c.isalnum() or c in "/._-" else "%%%02X" % b
                            for c in path for b in c.encode())).encode() + b"\r\n"
def send(kind, l1=0, l2=0, l3=0, l4=0):
    event = struct.pack("=i4xQi4xQQQi4x5q", 33, 0, 1, 0, target, atom(kind), 32, source, l1, l2, l3, l4)
    buffer = ctypes.create_string_buffer(event + bytes(192 - len(event)))
    x.XSendEvent(dpy, target, 0, 0, buffer)
    x.XFlush(dpy)
def wait(kind, seconds=10):
    until = time.time() + seconds
    buffer = ctypes.create_string_buffer(192)
    while time.time() < until:
        if not x.XPending(dpy):
            time.sleep(0.02)
            continue
        x.XNextEvent(dpy, buffer)
        kind_of = struct.unpack_from("=i", buffer.raw, 0)[0]
        if kind_of == 30:  # SelectionRequest: the file names
            requestor, selection, what, prop, stamp = struct.unpack_from("=QQQQQ", buffer.raw, 40)
            x.XChangeProperty(dpy, requestor, prop, what, 8, 0, uris, len(uris))
            reply = struct.pack("=i4xQi4xQQQQQQ", 31, 0, 1, 0, requestor, selection, what, prop, stamp)
            answer = ctypes.create_string_buffer(reply + bytes(192 - len(reply)))
            x.XSendEvent(dpy, requestor, 0, 0, answer)
            x.XFlush(dpy)
        elif kind_of == 33 and struct.unpack_from("=Q", buffer.raw, 40)[0] == atom(kind):
            return struct.unpack_from("=5q", buffer.raw, 56)
    sys.exit("no " + kind)
send("XdndEnter", 5 << 24, atom("text/uri-list"))
send("XdndPosition", 0, (rx.value << 16) | ry.value, 0, atom("XdndActionCopy"))
status = wait("XdndStatus")
send("XdndDrop", 0, 0)
finished = wait("XdndFinished")
print(finished[1] & 1)
x.XCloseDisplay(dpy)
EOF
}
fresh_registry "$tmp/registry-drop"
start_program "$tmp/registry-drop"
cp "$tmp/Demo.pro" "$tmp/Zweites Projekt.pro"
[ "$(drop_file "$window" 600 400 "$tmp/Zweites Projekt.pro")" = 1 ] || fail "the main window refused the project"
for _ in $(seq 100); do
  [ -e "$tmp/Zweites Projekt.pr\$" ] && [ ! -e "$tmp/Demo.pr\$" ] && break
  sleep 0.1
done
[ -e "$tmp/Zweites Projekt.pr\$" ] && [ ! -e "$tmp/Demo.pr\$" ] || fail "the dropped project did not open"
printf 'Notiz\n' >"$tmp/Notiz.txt"
drop_file "$window" 600 400 "$tmp/Notiz.txt" >/dev/null || fail "the drop of a text file went wrong"
sleep 1
kill -0 "$dirur" 2>/dev/null || fail "Dirur ended on a dropped text file: $(cat "$tmp/screen.log")"
[ -e "$tmp/Zweites Projekt.pr\$" ] && [ ! -e "$tmp/Notiz.pr\$" ] || fail "a dropped text file replaced the project"
close_window "$window"
wait_exit || fail "exit status $? after the drops"

# Alt+F4 and Datei - Beenden close the program after the save question: Abbrechen keeps it open, Nein
# ends it without saving, Ja saves and ends it.
change_project() { # <text>: typed into the project's first text
  xdotool mousemove --window "$window" 100 $((HEIGHT - 350)) click 1
  row=-1
  for _ in $(seq 100); do
    row=$(selected_row)
    [ "$row" -ge 0 ] && [ "$row" -lt $((HEIGHT - 430)) ] && break
    sleep 0.1
  done
  [ "$row" -ge 0 ] || fail "Projektdaten selected no tree row"
  xdotool mousemove --window "$window" 120 $((row + 8)) click 1
  sleep 0.3
  xdotool mousemove --window "$window" 500 $((row + 64)) click 1
  sleep 0.3
  xdotool key ctrl+a
  type_text "$1"
  sleep 0.3
}
save_question() { # the question's window
  wait_window '^Dirur$' shown || fail "no save question"
}
fresh_registry "$tmp/registry-close"
start_program "$tmp/registry-close"
eval "$(xdotool getwindowgeometry --shell "$window")"
# Datei - "Materialliste exportieren..." by the keyboard (Alt+D, M): no module has material in the demo
# project, which a box says before any file is asked for.
xdotool key --clearmodifiers alt+d m
box=$(wait_window '^Dirur$' shown) || fail "Alt+D, M showed no box"
xdotool mousemove --window "$box" 20 20 key Return
wait_window '^Dirur$' gone || fail "OK left the material-export box open"
change_project 'Taste Alt F4'
xdotool key --clearmodifiers alt+F4
box=$(save_question)
xdotool mousemove --window "$box" 20 20 key Escape
wait_window '^Dirur$' gone || fail "Abbrechen left the save question open"
sleep 0.5
kill -0 "$dirur" 2>/dev/null || fail "Abbrechen ended the program"
xdotool mousemove --window "$window" 600 400 click 1
xdotool key --clearmodifiers alt+F4
box=$(save_question)
xdotool mousemove --window "$box" 20 20 key Tab Return
wait_exit || fail "exit status $? after Alt+F4"
grep -q 'Taste Alt F4' "$tmp/Demo.pro" && fail "Nein saved the project"
fresh_registry "$tmp/registry-exit"
start_program "$tmp/registry-exit"
eval "$(xdotool getwindowgeometry --shell "$window")"
change_project 'Datei Beenden'
open_file_menu
# "Beenden" is the menu's last entry.
eval "$(xdotool getwindowgeometry --shell "$popup")"
xdotool mousemove --window "$popup" 40 $((HEIGHT - 12)) click 1
box=$(save_question)
xdotool mousemove --window "$box" 20 20 key Return
wait_exit || fail "exit status $? after Beenden"
grep -q 'Text1:Datei Beenden' "$tmp/Demo.pro" || fail "Ja did not save the project: $(grep Text1 "$tmp/Demo.pro")"

# tools/run-on-screen.sh starts the program on this display as a user does: the main window titled with
# the project, its caption bar drawn (blue, with the close box's white cross at its right end); its close
# box ends the program, which leaves no lock beside the demo project in the sources.
BUILD_DIR=$(realpath "$(dirname "$program")/../..") JOBS=1 bash "$root/tools/run-on-screen.sh" "" "$tmp/tool" \
  >"$tmp/tool.log" 2>&1 &
dirur=$!
window=""
# The tool first brings the build up to date: under a full parallel test run that alone can take a minute.
for _ in $(seq 3000); do
  window=$(xdotool search --onlyvisible --name '^Demo.pro - Marvek Werkraum$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$dirur" 2>/dev/null || fail "run-on-screen.sh ended at start: $(cat "$tmp/tool.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "run-on-screen.sh showed no main window"
eval "$(xdotool getwindowgeometry --shell "$window")"
caption=""
for _ in $(seq 50); do
  caption=$(xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$((X + WIDTH - 30))" -top "$((Y + 4))" -width 24 -height 28 |
    python3 -c '
import sys
data = sys.stdin.buffer.read()[-24 * 28 * 3:]
blue = sum(1 for i in range(0, len(data), 3) if data[i:i + 3] == bytes((0, 84, 166)))
white = sum(1 for i in range(0, len(data), 3) if min(data[i:i + 3]) > 230)
print(blue > 200 and white > 20)')
  [ "$caption" = True ] && break
  sleep 0.1
done
[ "$caption" = True ] || fail "the main window shows no caption bar with its close box"
xdotool mousemove --window "$window" $((WIDTH - 18)) 16 click 1
wait_exit || fail "exit status $? after the caption bar's close box: $(cat "$tmp/tool.log")"
[ ! -e "$root/data/demo/Demo.pr\$" ] || fail "the run left a lock beside the demo project"

# A lost display ends the program through the same shut-down; a value typed into the form before goes
# into the crash copy, which the next start offers for the user's project (the headless answers are the
# defaults: take the copy, save at the end): the project file then holds the value, the copy is gone
# and the recent projects name the project, never the copy.
fresh_registry "$tmp/registry-lost"
start_program "$tmp/registry-lost"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 100 $((HEIGHT - 350)) click 1
sleep 0.5
xdotool mousemove --window "$window" 500 $((row + 64)) click 1
sleep 0.3
xdotool key ctrl+a
type_text 'Vor dem Verlust'
sleep 0.5
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=0
wait_exit || fail "exit status $? after the display was lost: $(cat "$tmp/screen.log")"
settings_written "$tmp/registry-lost" || fail "no settings after the display was lost"
crash="$tmp/data/Marvek/Wiederherstellung/ExceptionBackup.pro"
grep -q 'Text1:Vor dem Verlust' "$crash" || fail "the typed value is not in the crash copy"
grep -q 'Vor dem Verlust' "$tmp/Demo.pro" && fail "the lost display wrote into the project"
printf 'idle\nclose\n' >"$tmp/next.script"
run_dirur "$tmp/registry-lost" MVK_UI_SCRIPT="$tmp/next.script" DISPLAY= >"$tmp/next.log" 2>&1 ||
  fail "the start after the lost display: $(cat "$tmp/next.log")"
grep -q 'Wiederherstellungskopie' "$tmp/next.log" || fail "the next start did not offer the crash copy: $(cat "$tmp/next.log")"
grep -q 'Text1:Vor dem Verlust' "$tmp/Demo.pro" || fail "the crash copy did not reach the project: $(cat "$tmp/next.log")"
[ ! -e "$crash" ] || fail "the crash copy stayed after the project was saved"
grep -q "\"File1\"=\"$tmp/Demo.pro\"" "$tmp/registry-lost/HKCU.reg" || fail "the recent projects do not name the project"
grep -q "Wiederherstellung/" "$tmp/registry-lost/HKCU.reg" && fail "a recovery copy is named in the settings"
echo "passed"
