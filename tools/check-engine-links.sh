#!/bin/sh
# Fails when an engine library names a symbol of the window layer: one its module's windows library
# defines, or one a window library (ui, uix11, the chart control, skins, help, grid) exports. Only what
# the engine's code calls counts; the library's own definitions (inline code of headers included) answer
# the names they give.
# Usage: check-engine-links.sh libengine.a libwindows.a libwindow.so...
# Exits 77 (skipped) when a library is not built: a build of some targets only leaves them out.
engine=$1
windows=$2
shift 2
for library in "$engine" "$windows" "$@"; do
  test -f "$library" || { echo "not built: $library" >&2; exit 77; }
done
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
nm -u "$engine" | awk 'NF == 2 && $1 == "U" { print $2 }' | LC_ALL=C sort -u >"$dir/undefined"
nm --defined-only "$engine" | awk 'NF == 3 { print $3 }' | LC_ALL=C sort -u >"$dir/own"
LC_ALL=C comm -23 "$dir/undefined" "$dir/own" >"$dir/named"
test -s "$dir/named" || { echo "no undefined names found in $engine" >&2; exit 1; }
nm --defined-only "$windows" | awk 'NF == 3 && $2 ~ /^[TDBRVW]$/ { print $3 }' >"$dir/window"
for library in "$@"; do
  nm -D --defined-only "$library" | awk 'NF == 3 && $2 ~ /^[TDBRVWiu]$/ { print $3 }' >>"$dir/window"
done
LC_ALL=C sort -u "$dir/window" -o "$dir/window"
LC_ALL=C comm -12 "$dir/named" "$dir/window" >"$dir/found"
test -s "$dir/found" || exit 0
echo "$engine calls the window layer:" >&2
c++filt <"$dir/found" >&2
exit 1
