#!/usr/bin/env bash
# A run on other ports: the server's options, the console's server list and
# its machine settings all name the moved ports, every service URL of the
# run folder's settings among them; settings a despatcher already has keep
# everything else.
set -u
cd "$(dirname "$0")/../.." || exit 1
. scripts/lib/devserver.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
expect() { # what, haystack, needle
  case "$2" in *"$3"*) ;; *) echo "FAIL: $1: no \"$3\" in:"; echo "$2"; fail=1 ;; esac
}
refuse() { # what, haystack, needle
  case "$2" in *"$3"*) echo "FAIL: $1: \"$3\" still in:"; echo "$2"; fail=1 ;; esac
}

site_ports 40100
expect "server options" "$(site_port_options)" \
  "--request-port 40100 --list-port 40101 --update-port 40102 --locate-port 40103 --device-port 40104 --lookup-port 40105"
expect "server list" "$(site_server_list tools/devserver/run/despatchsystems.xml)" 'zelp="40100" kavr="40101"'

# Every service URL the console reads names a moved port.
site_machine_settings tools/devserver/run/machine.ini "$tmp/fresh.ini"
fresh=$(cat "$tmp/fresh.ini")
for setting in 'UpdateURL=http://127.0.0.1:40102' 'SuburbLocateUrl=http://127.0.0.1:40103' \
  'DeviceServiceURL=http://127.0.0.1:40104' 'AddressLookupURL=http://127.0.0.1:40105' 'Channels=111'; do
  expect "fresh settings" "$fresh" "Brelvin\\$setting"
done
refuse "fresh settings" "$fresh" ':899'

# Settings of an earlier run: its own values stay, the URLs follow the ports.
printf '[General]\nkeep=1\n\n[Software]\nBrelvin\\Channels=101\nBrelvin\\DeviceServiceURL=http://127.0.0.1:8993\n\n[Other]\nx=2\n' \
  >"$tmp/old.ini"
site_machine_settings tools/devserver/run/machine.ini "$tmp/old.ini"
old=$(cat "$tmp/old.ini")
expect "earlier settings" "$old" 'Brelvin\Channels=101'
expect "earlier settings" "$old" 'keep=1'
expect "earlier settings" "$old" 'x=2'
expect "earlier settings" "$old" 'Brelvin\DeviceServiceURL=http://127.0.0.1:40104'
expect "earlier settings" "$old" 'Brelvin\UpdateURL=http://127.0.0.1:40102'
refuse "earlier settings" "$old" ':8993'
software=$(sed -n '/^\[Software\]/,/^\[Other\]/p' "$tmp/old.ini")
expect "earlier settings' [Software]" "$software" 'Brelvin\AddressLookupURL=http://127.0.0.1:40105'

# A base beside the server's own ports: each service still gets its own.
site_ports 8990
near=$(site_service_urls tools/devserver/run/machine.ini)
for setting in 'UpdateURL=http://127.0.0.1:8992' 'SuburbLocateUrl=http://127.0.0.1:8993' \
  'DeviceServiceURL=http://127.0.0.1:8994' 'AddressLookupURL=http://127.0.0.1:8995'; do
  expect "settings beside the server's ports" "$near" "Brelvin\\$setting"
done

for bad in 80 abc 70000; do
  if (site_ports "$bad" 2>/dev/null); then echo "FAIL: a port base of $bad was taken"; fail=1; fi
done

# Without a base, the server's own ports, as the template has them.
site_ports
[ "$(site_service_urls tools/devserver/run/machine.ini)" = "$(cat tools/devserver/run/machine.ini)" ] ||
  { echo "FAIL: the default ports changed the settings"; fail=1; }
[ "$fail" -eq 0 ] && echo "ok"
exit "$fail"
