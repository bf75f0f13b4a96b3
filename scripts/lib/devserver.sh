# Starting the development server for scripts/run. Sourced, not run.

# start_devserver LOG COMMAND...: starts the server in the background, waits
# until it says it listens, and sets DEVSERVER_PID. Returns 1 with a clear
# message (and the server's own words) when it ends before that, for example
# because another run already holds its ports.
start_devserver() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  DEVSERVER_PID=$!
  local waited=0
  while ! grep -q "requests on" "$log" 2>/dev/null; do
    if ! kill -0 "$DEVSERVER_PID" 2>/dev/null; then
      wait "$DEVSERVER_PID" 2>/dev/null || true
      echo "scripts/run: the development server did not start:" >&2
      sed 's/^/  /' "$log" >&2
      echo "scripts/run: is another run still going? Its ports must be free." >&2
      return 1
    fi
    if [ "$waited" -ge 300 ]; then
      echo "scripts/run: the development server did not report ready within 30 s" >&2
      kill "$DEVSERVER_PID" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  cat "$log"
  # The server ends with this script, however the script ends.
  local owner=$$
  (
    while kill -0 "$owner" 2>/dev/null && kill -0 "$DEVSERVER_PID" 2>/dev/null; do sleep 1; done
    kill "$DEVSERVER_PID" 2>/dev/null || true
  ) &
  return 0
}
