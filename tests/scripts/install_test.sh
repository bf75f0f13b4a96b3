#!/usr/bin/env bash
# "cmake --install" into a temporary prefix puts the program, a launcher entry
# that desktop-file-validate accepts and the icon where a desktop finds them.
# Usage: install_test.sh path/to/build
set -u
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

if ! cmake --install "$build" --prefix "$tmp" >"$tmp/log" 2>&1; then
  echo "FAIL: cmake --install failed:"; cat "$tmp/log"; exit 1
fi
[ -x "$tmp/bin/corvane" ] || { echo "FAIL: no program in bin"; fail=1; }
entry="$tmp/share/applications/corvane.desktop"
if [ ! -f "$entry" ]; then
  echo "FAIL: no launcher entry"; fail=1
elif ! out=$(desktop-file-validate "$entry" 2>&1) || [ -n "$out" ]; then
  echo "FAIL: desktop-file-validate: $out"; fail=1
fi
grep -qx "Exec=corvane" "$entry" 2>/dev/null || { echo "FAIL: the entry does not start corvane"; fail=1; }
icon="$tmp/share/icons/hicolor/scalable/apps/corvane.svg"
grep -q "<svg" "$icon" 2>/dev/null || { echo "FAIL: no icon"; fail=1; }
exit $fail
