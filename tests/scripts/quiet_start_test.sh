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

start() {
  env -u XDG_RUNTIME_DIR TMPDIR="$tmp" CORVANE_CONFIG_HOME="$tmp" QT_QPA_PLATFORM=offscreen "$@" \
    timeout 8 "$console" 2>&1
}

out=$(start env)
if [ -n "$out" ]; then
  echo "FAIL: a normal start printed:"; echo "$out"; fail=1
fi
if [ -z "$(start env CORVANE_DEBUG=1)" ]; then
  echo "FAIL: CORVANE_DEBUG=1 printed nothing"; fail=1
fi
if [ -z "$(start env QT_LOGGING_RULES='*.warning=true')" ]; then
  echo "FAIL: Qt's logging rules did not bring the warnings back"; fail=1
fi
exit $fail
