#!/usr/bin/env bash
# scripts/run and scripts/test take a build folder configured for another
# place (a checkout copied with `cp -a`) and configure it afresh; a folder
# configured here is left as it is.
set -u
cd "$(dirname "$0")/../.."
lib=$(pwd)/scripts/lib/build.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# A cache as CMake writes it, naming its source and build folders.
cache() {
  mkdir -p "$1/build/CMakeFiles"
  printf 'CMAKE_CACHEFILE_DIR:INTERNAL=%s\nCMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$2" "$3" >"$1/build/CMakeCache.txt"
  touch "$1/build/kept.o"
}

check() { # what, checkout, whether the cache should stay
  local out
  out=$(cd "$2" && bash -c '. "$1"; forget_moved_build build' _ "$lib" 2>&1)
  if [ "$3" = kept ]; then
    [ -f "$2/build/CMakeCache.txt" ] && [ -d "$2/build/CMakeFiles" ] || { echo "FAIL: $1: the cache went"; fail=1; }
    [ -z "$out" ] || { echo "FAIL: $1: said $out"; fail=1; }
  else
    [ ! -e "$2/build/CMakeCache.txt" ] && [ ! -e "$2/build/CMakeFiles" ] || { echo "FAIL: $1: the cache stayed"; fail=1; }
    case "$out" in *"configuring it again"*) ;; *) echo "FAIL: $1: no word of it: $out"; fail=1 ;; esac
  fi
  [ -f "$2/build/kept.o" ] || { echo "FAIL: $1: compiled files went"; fail=1; }
}

here=$(cd "$tmp" && pwd -P)
cache "$tmp/same" "$here/same/build" "$here/same"
check "configured here" "$tmp/same" kept
cache "$tmp/copy" "/elsewhere/gaps/build" "/elsewhere/gaps"
check "copied from elsewhere" "$tmp/copy" gone
cache "$tmp/moved" "/elsewhere/build" "$here/moved"
check "a build folder from elsewhere" "$tmp/moved" gone
mkdir -p "$tmp/none/build"
check_none=$(cd "$tmp/none" && bash -c '. "$1"; forget_moved_build build && echo ok' _ "$lib" 2>&1)
[ "$check_none" = ok ] || { echo "FAIL: an unconfigured folder: $check_none"; fail=1; }

[ "$fail" -eq 0 ] && echo "ok"
exit "$fail"
