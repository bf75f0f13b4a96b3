#!/usr/bin/env bash
# Runs a test program with the clock starting at a time of today:
#   at_clock.sh HH:MM:SS program [arguments...]
# libfaketime moves the wall clock only; the monotonic clock stays real, so
# the program's waits and time-outs run as ever.
set -eu
at=$1
shift
if ! command -v faketime >/dev/null; then
  echo "at_clock.sh: faketime is not installed (scripts/setup installs it)" >&2
  exit 1
fi
# libfaketime is preloaded before a sanitized program's own runtime, which
# AddressSanitizer refuses unless told that the order is meant.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
FAKETIME_DONT_FAKE_MONOTONIC=1 exec faketime -f "@$(date +%F) $at" "$@"
