#!/usr/bin/env bash
# The console's CPU measured from outside, as a despatcher would run it: the
# development site with a live day, the console under Xvfb with fresh
# settings, the login typed in. Prints the console's CPU from Enter on the
# password until the board is full, then the CPU at rest of the console
# alone and of the console with its child processes (the map's web engine).
#
# Usage: bench/console-cpu.sh BUILD_DIR JOBS [REST_SECONDS] [SETTINGS_DIR]
#   SETTINGS_DIR: files copied into the fresh settings first, for example a
#   user.ini with "Show All Drivers" on.
# Environment: DISPLAY_NUMBER (default 91), PORT_BASE (default 28990; six
#   ports from there), MAP=1 opens the driver map (Ctrl+M) before the rest,
#   PERF=file records a profile of the rest, PERFFILL=file one of the fill.
#   QUIET_TICKS (default 1): the most CPU ticks in a half second that count
#   as quiet at the end of the fill; a busy machine, or a console costly at
#   rest, may never be that quiet. FILL_LIMIT (default 300 seconds): the
#   rest is measured from then even if the fill never went quiet, and the
#   fill's figures are marked so.
# Needs Xvfb, xdotool and bc (Debian: xvfb, xdotool, bc); perf for PERF.
set -u
BUILD=$(cd "$1" && pwd); JOBS=$2; REST=${3:-60}; SETTINGS=${4:-}
DISP=${DISPLAY_NUMBER:-91}; BASE=${PORT_BASE:-28990}
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/scripts/lib/devserver.sh"
site_ports "$BASE"
for tool in Xvfb xdotool bc; do
  command -v $tool >/dev/null || { echo "console-cpu.sh: $tool is needed" >&2; exit 1; }
done
unset QT_QPA_PLATFORM
W=$(mktemp -d /tmp/console-cpu.XXXX)
Xvfb :$DISP -screen 0 1600x1000x24 >/dev/null 2>&1 & XPID=$!
# shellcheck disable=SC2046 # the port options are words of their own
QT_QPA_PLATFORM=offscreen "$BUILD/tools/devserver/corvane-devserver" --live --jobs "$JOBS" --drivers 2000 \
  $(site_port_options) > "$W/site.log" 2>&1 & DPID=$!
trap 'kill $CPID $DPID $XPID 2>/dev/null; rm -rf "$W"' EXIT
CPID=
until grep -qs "requests on" "$W/site.log"; do
  sleep 0.2; kill -0 $DPID 2>/dev/null || { cat "$W/site.log"; exit 1; }
done
site_server_list "$SRC/tools/devserver/run/despatchsystems.xml" > "$W/despatchsystems.xml"
mkdir -p "$W/config"
[ -n "$SETTINGS" ] && cp -a "$SETTINGS/." "$W/config/"
site_service_urls "$SRC/tools/devserver/run/machine.ini" > "$W/config/machine.ini"
cd "$W"
DISPLAY=:$DISP CORVANE_CONFIG_HOME="$W/config" "$BUILD/src/app/corvane" > "$W/console.log" 2>&1 & CPID=$!
x() { DISPLAY=:$DISP xdotool "$@"; }
# CPU ticks of the console alone, and of the console with its descendants.
own() { awk '{print $14+$15}' /proc/$CPID/stat; }
family() {
  local t=0 p
  for p in $CPID $(pgrep -P $CPID) $(for c in $(pgrep -P $CPID); do pgrep -P $c
      for g in $(pgrep -P $c); do pgrep -P $g; done; done); do
    [ -r /proc/$p/stat ] && t=$((t + $(awk '{print $14+$15}' /proc/$p/stat)))
  done
  echo $t
}
for _ in $(seq 1 100); do x search --onlyvisible --pid $CPID >/dev/null 2>&1 && break; sleep 0.2; done
sleep 1
x type despatch; x key Return; sleep 0.3; x type despatch
C0=$(own); T0=$(date +%s.%N)
if [ -n "${PERFFILL:-}" ]; then perf record -F 999 --call-graph dwarf,16384 -p $CPID -o "$PERFFILL" >/dev/null 2>&1 & PFP=$!; sleep 0.5; fi
x key Return
# Full when the console has spent at least 0.3 s and then 2 s go by with
# at most QUIET_TICKS of CPU in each half second.
PREV=$C0; QUIET=0; LAST=$C0; LASTT=$T0; UNSETTLED=
while true; do
  sleep 0.5; C=$(own)
  if [ $((C - PREV)) -le "${QUIET_TICKS:-1}" ]; then QUIET=$((QUIET + 1)); else QUIET=0; LAST=$C; LASTT=$(date +%s.%N); fi
  PREV=$C
  [ $QUIET -ge 4 ] && [ $((LAST - C0)) -ge 30 ] && break
  if [ "$(echo "$(date +%s.%N) - $T0 > ${FILL_LIMIT:-300}" | bc)" = 1 ]; then UNSETTLED=" (never quiet: limit reached)"; break; fi
done
[ -n "${PERFFILL:-}" ] && { kill -INT $PFP; wait $PFP; }
HZ=$(getconf CLK_TCK)
echo "jobs=$JOBS fill_cpu_s=$(echo "scale=2; ($LAST - $C0) / $HZ" | bc) fill_wall_s=$(echo "scale=1; ($LASTT - $T0) / 1" | bc)$UNSETTLED"
if [ -n "${MAP:-}" ]; then
  x windowfocus --sync "$(x search --onlyvisible --pid $CPID | head -1)" 2>/dev/null
  x key ctrl+m; sleep 2
  x search --onlyvisible --name "Driver Map" >/dev/null && echo "driver map open" || echo "the driver map did not open"
  sleep 20
fi
sleep 5
A=$(family); AC=$(own)
if [ -n "${PERF:-}" ]; then perf record -F 1999 --call-graph dwarf,16384 -p $CPID -o "$PERF" -- sleep "$REST" >/dev/null 2>&1
else sleep "$REST"; fi
B=$(family); BC=$(own)
echo "rest ${REST}s: console=$(echo "scale=2; 100 * ($BC - $AC) / $HZ / $REST" | bc)% with children=$(echo "scale=2; 100 * ($B - $A) / $HZ / $REST" | bc)%"
rm -rf "$W"
