#!/usr/bin/env bash
# scripts/run's server start: a server that cannot start stops the run with a
# message; one that starts ends when the run ends.
set -u
cd "$(dirname "$0")/../.."
. scripts/lib/devserver.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

cat >"$tmp/taken" <<'SH'
#!/bin/sh
echo "corvane-devserver: cannot listen on the request port: The bound address is already in use" >&2
exit 1
SH
cat >"$tmp/fine" <<'SH'
#!/bin/sh
echo "corvane-devserver: requests on 127.0.0.1:8990, lists on 127.0.0.1:9010"
exec sleep 60
SH
chmod +x "$tmp/taken" "$tmp/fine"

if out=$(start_devserver "$tmp/log1" "$tmp/taken" 2>&1); then
  echo "FAIL: a server that could not start was taken as started"; fail=1
fi
case "$out" in
  *"did not start"*"already in use"*) ;;
  *) echo "FAIL: no clear message: $out"; fail=1 ;;
esac

# A run that starts the server and ends: the server goes with it.
bash -c '. scripts/lib/devserver.sh; start_devserver "$1" "$2" >/dev/null && echo "$DEVSERVER_PID" >"$3"' \
  _ "$tmp/log2" "$tmp/fine" "$tmp/pid"
pid=$(cat "$tmp/pid" 2>/dev/null || echo)
if [ -z "$pid" ]; then
  echo "FAIL: a server that started was not taken as started"; fail=1
else
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the server outlived its run"; kill "$pid"; fail=1
  fi
fi
[ "$fail" -eq 0 ] && echo "ok"
exit "$fail"
