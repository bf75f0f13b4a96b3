#!/usr/bin/env bash
# Runs a command on an X server of its own, managed by a window manager, as a
# despatcher's desktop is: windows are activated, raised and given the
# keyboard by the manager, not at once by the program. The server takes the
# first free display; the server and the manager end with the command, and
# with this script however it ends (a kill included: they die with it).
#
#   with_window_manager.sh [--wm openbox|xfwm4] [--screen 1366x768] command...
#
# The command runs with DISPLAY set, QT_QPA_PLATFORM=xcb and
# CORVANE_TEST_WINDOW_MANAGER naming the manager (the tests' main then keeps
# to the X server rather than drawing offscreen). Without the X server, the
# manager or the tools it needs it runs nothing and ends with 77, which
# ctest reads as the test skipped.
set -u

wm=openbox
screen=1366x768
while (($#)); do
  case $1 in
    --wm) wm=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if (($# == 0)); then
  echo "with_window_manager: no command" >&2
  exit 2
fi
for program in Xvfb "$wm" xprop setpriv xdotool; do
  if ! command -v "$program" >/dev/null; then
    # Skipped, not failed (ctest reads 77 so): the run without a window
    # manager still tests the same keys.
    echo "with_window_manager: skipped: $program is not installed (scripts/setup installs it)" >&2
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-x.XXXXXX")
server=""
manager=""
bus=""
finish() {
  local rc=$?
  # The manager first, so that it does not see its server go.
  [[ -n $manager ]] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [[ -n $bus ]] && kill "$bus" 2>/dev/null && wait "$bus" 2>/dev/null
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
  return $rc
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Each is started by setpriv so that it dies with this script (its parent),
# should the script be killed before it can stop them; started straight from
# the script, never from a function or a subshell, which would be the parent
# instead.
pdeathsig=(setpriv --pdeathsig KILL --)

# The server writes the display it took once it is ready for clients. A key
# a test holds down (pressed in one window, let go once another has the
# keyboard) repeats only after a minute, as a hand's quick press never does:
# a loaded machine's slowness never turns the press into a held key.
"${pdeathsig[@]}" Xvfb -displayfd 3 -screen 0 "${screen}x24" -ardelay 60000 -nolisten tcp -noreset \
  3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
display=""
for _ in $(seq 600); do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "with_window_manager: the X server did not start:" >&2
    cat "$work/server.log" >&2
    exit 2
  fi
  read -r display <"$work/display" 2>/dev/null || true
  [[ -n $display ]] && break
  sleep 0.05
done
if [[ -z $display ]]; then
  echo "with_window_manager: the X server gave no display within 30 seconds" >&2
  exit 2
fi
export DISPLAY=":$display"

# xfwm4 reads its settings over a session bus: one of its own, gone with it.
manage=("$wm")
case $wm in
  openbox) manage+=(--sm-disable) ;;
  xfwm4)
    manage+=(--compositor=off --sm-client-disable)
    "${pdeathsig[@]}" dbus-daemon --session --nofork --print-address=4 4>"$work/bus" 2>/dev/null &
    bus=$!
    for _ in $(seq 600); do
      read -r address <"$work/bus" 2>/dev/null || true
      [[ -n ${address:-} ]] && break
      sleep 0.05
    done
    export DBUS_SESSION_BUS_ADDRESS=${address:-}
    # No accessibility bus either, which would outlive the run.
    export NO_AT_BRIDGE=1
    ;;
esac
"${pdeathsig[@]}" "${manage[@]}" >"$work/manager.log" 2>&1 &
manager=$!
# The manager announces itself on the root window once it manages windows.
managed=""
for _ in $(seq 600); do
  if ! kill -0 "$manager" 2>/dev/null; then
    echo "with_window_manager: $wm did not start:" >&2
    cat "$work/manager.log" >&2
    exit 2
  fi
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    managed=1
    break
  fi
  sleep 0.05
done
if [[ -z $managed ]]; then
  echo "with_window_manager: $wm did not manage the display within 30 seconds" >&2
  exit 2
fi

export QT_QPA_PLATFORM=xcb CORVANE_TEST_WINDOW_MANAGER=$wm
"${pdeathsig[@]}" "$@" &
command=$!
wait "$command"
