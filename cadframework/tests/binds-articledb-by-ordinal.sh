#!/bin/sh
# Fails when the framework's library names a function of ArticleDb: every call goes through the
# ordinal-bound wrappers (ArticleDbImport.h). Only the library's own code counts (strong definitions);
# weak ones are inline code of its headers that every user compiles for itself.
# Usage: binds-articledb-by-ordinal.sh libcadframework.a ArticleDb.so
lib=$1
so=$2
test -f "$lib" && test -f "$so" || { echo "missing $lib or $so" >&2; exit 1; }
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
nm -D --defined-only "$so" | awk '$2 ~ /^[TDBR]$/ { print $3 }' | LC_ALL=C sort -u >"$dir/exports"
nm -u "$lib" | awk 'NF == 2 && $1 == "U" { print $2 }' | LC_ALL=C sort -u >"$dir/undefined"
test -s "$dir/exports" || { echo "no exports found in $so" >&2; exit 1; }
test -s "$dir/undefined" || { echo "no undefined names found in $lib" >&2; exit 1; }
LC_ALL=C comm -12 "$dir/exports" "$dir/undefined" >"$dir/named"
test -s "$dir/named" || exit 0
echo "$lib calls ArticleDb by name:" >&2
c++filt <"$dir/named" >&2
exit 1
