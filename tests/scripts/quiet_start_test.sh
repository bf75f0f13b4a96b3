#!/usr/bin/env bash
# A normal start prints nothing on the terminal, even in a session without
# XDG_RUNTIME_DIR; CORVANE_DEBUG=1 or Qt's own logging rules bring Qt's
# messages back. Usage: quiet_start_test.sh path/to/corvane
set -u
console=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail=0

# Runs the console with the given environment until it has printed something
# or `limit` seconds have passed; leaves what it printed in $tmp/out and the
# seconds it ran in $ran. A busy machine only makes the console slower, so
# the checks wait for output rather than for a fixed time.
ran=0
run() {
  local limit=$1; shift
  : >"$tmp/out"
  env -u XDG_RUNTIME_DIR TMPDIR="$tmp" CORVANE_CONFIG_HOME="$tmp" QT_QPA_PLATFORM=offscreen "$@" \
    "$console" >"$tmp/out" 2>&1 &
  local pid=$! start=$SECONDS
  while kill -0 "$pid" 2>/dev/null && [ ! -s "$tmp/out" ] && [ $((SECONDS - start)) -lt "$limit" ]; do
    sleep 0.2
  done
  ran=$((SECONDS - start))
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# The login window's first show is what makes Qt speak; how long that took
# with the messages on is how long the quiet start is watched, at least 8 s.
run 120 env CORVANE_DEBUG=1
if [ ! -s "$tmp/out" ]; then
  echo "FAIL: CORVANE_DEBUG=1 printed nothing"; fail=1
fi
watch=$((ran * 2 > 8 ? ran * 2 : 8))
run "$watch" env
if [ -s "$tmp/out" ]; then
  echo "FAIL: a normal start printed:"; cat "$tmp/out"; fail=1
fi
run 120 env QT_LOGGING_RULES='*.warning=true'
if [ ! -s "$tmp/out" ]; then
  echo "FAIL: Qt's logging rules did not bring the warnings back"; fail=1
fi
exit $fail
