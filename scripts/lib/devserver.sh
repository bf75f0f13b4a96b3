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

# The server's own ports, in the order request, list, update, suburb
# locate, device and address look-up; the run folder's settings name them.
DEFAULT_SITE_PORTS=(8990 9010 8991 8992 8993 8994)

# site_ports [BASE]: sets SITE_PORTS to the development site's six ports,
# in the order of DEFAULT_SITE_PORTS: BASE to BASE+5 when given, else those.
site_ports() {
  local base=${1:-}
  if [ -n "$base" ] && { ! [[ $base =~ ^[0-9]+$ ]] || [ "$base" -lt 1024 ] || [ "$base" -gt 65530 ]; }; then
    echo "${0##*/}: a port base is a number from 1024 to 65530, not \"$base\"" >&2
    return 1
  fi
  if [ -n "$base" ]; then
    SITE_PORTS=("$base" $((base + 1)) $((base + 2)) $((base + 3)) $((base + 4)) $((base + 5)))
  else
    SITE_PORTS=("${DEFAULT_SITE_PORTS[@]}")
  fi
}

# site_port_options: the server's options for SITE_PORTS.
site_port_options() {
  echo --request-port "${SITE_PORTS[0]}" --list-port "${SITE_PORTS[1]}" --update-port "${SITE_PORTS[2]}" \
    --locate-port "${SITE_PORTS[3]}" --device-port "${SITE_PORTS[4]}" --lookup-port "${SITE_PORTS[5]}"
}

# site_server_list TEMPLATE: the server list (despatchsystems.xml) naming
# the site's request and list ports.
site_server_list() {
  sed -e "s/zelp=\"${DEFAULT_SITE_PORTS[0]}\"/zelp=\"${SITE_PORTS[0]}\"/" \
    -e "s/kavr=\"${DEFAULT_SITE_PORTS[1]}\"/kavr=\"${SITE_PORTS[1]}\"/" "$1"
}

# site_service_urls TEMPLATE: the machine settings of TEMPLATE with the
# service URLs (update, suburb locate, device, address look-up) on the
# site's ports. Each line moves once, as a moved port may be another
# service's default.
site_service_urls() {
  local i moves=()
  for i in 2 3 4 5; do
    moves+=(-e "s#127\.0\.0\.1:${DEFAULT_SITE_PORTS[i]}\b#127.0.0.1:${SITE_PORTS[i]}#" -e t)
  done
  sed "${moves[@]}" "$1"
}

# site_machine_settings TEMPLATE FILE: FILE, the console's machine settings,
# starts as TEMPLATE; an existing one keeps its own settings but gets the
# template's service URLs for the site's ports, so that a run on other
# ports finds its services.
site_machine_settings() {
  local template=$1 file=$2 urls
  if [ ! -f "$file" ]; then
    site_service_urls "$template" >"$file"
    return
  fi
  urls=$(site_service_urls "$template" | grep -E '^Brelvin\\[A-Za-z]+(URL|Url)=')
  awk -v urls="$urls" '
    BEGIN { n = split(urls, line, "\n"); for (i = 1; i <= n; i++) { k = line[i]; sub(/=.*/, "", k); key[i] = k; want[k] = line[i] } }
    function rest(  i) { for (i = 1; i <= n; i++) if (!(key[i] in seen)) print want[key[i]]; n = 0 }
    /^\[.*\]$/ { if (soft) rest(); soft = ($0 == "[Software]"); had = had || soft; print; next }
    soft { k = $0; sub(/=.*/, "", k); if (k in want) { print want[k]; seen[k] = 1; next } }
    { print }
    END { if (soft) rest(); else if (!had) { print "[Software]"; rest() } }
  ' "$file" >"$file.new" && mv "$file.new" "$file"
}
