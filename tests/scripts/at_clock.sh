#!/usr/bin/env bash
# Runs a test program with the clock starting at a time of today:
#   at_clock.sh HH:MM:SS program [arguments...]
# libfaketime (the faketime package) moves the wall clock only; the
# monotonic clock stays real, so the program's waits and time-outs run as
# ever. The library is preloaded directly: the faketime wrapper keeps a
# named semaphore per process id, and one left behind by a killed run makes
# a later wrapper that gets the same id refuse to start.
set -eu
at=$1
shift
lib=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  if [ -f "$candidate" ]; then
    lib=$candidate
    break
  fi
done
if [ -z "$lib" ]; then
  echo "at_clock.sh: libfaketime is not installed (scripts/setup installs faketime)" >&2
  exit 1
fi
# libfaketime comes before a sanitized program's own runtime, which
# AddressSanitizer refuses unless told that the order is meant.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export LD_PRELOAD="$lib${LD_PRELOAD:+:$LD_PRELOAD}"
export FAKETIME="@$(date +%F) $at" FAKETIME_DONT_FAKE_MONOTONIC=1
exec "$@"
