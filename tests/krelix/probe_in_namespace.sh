#!/bin/sh
# Runs krelix-probe (the shipped Krelix.so, bound as the program binds it) and the Python fake
# tablet inside a network namespace made here, where the library may listen on every
# interface: the namespace has only its own loopback. Exit 77 (skipped) where no namespace
# can be made. The Bonjour client library is the tests' recording stand-in, found first on
# LD_LIBRARY_PATH: a real one would reach the machine's avahi daemon through its file-system
# socket, which a network namespace does not hide, and announce on the real network.
#   probe_in_namespace.sh <krelix-probe> <python3> <fake_tablet.py> <folder of the fake libdns_sd.so.1>
set -u
probe=$1 python=$2 tablet=$3 fake_dns_sd=$4

# Builds of a few targets only (the sanitizer jobs) may leave the probe out.
[ -x "$probe" ] || { echo "krelix-probe is not built here: skipped"; exit 77; }

if [ -z "${KRELIX_IN_NAMESPACE:-}" ]; then
  for flags in -rn -n; do
    if unshare $flags true 2>/dev/null; then
      KRELIX_IN_NAMESPACE=1 exec unshare $flags sh "$0" "$@"
    fi
  done
  echo "no network namespace can be made here: skipped"
  exit 77
fi

command -v ip >/dev/null 2>&1 || { echo "ip is missing: skipped"; exit 77; }
ip link set lo up || exit 77

log=$(mktemp -d)/probe.log
LD_LIBRARY_PATH="$fake_dns_sd" "$probe" --seconds 3 --title Zindo >"$log" 2>&1 &
probe_pid=$!
"$python" "$tablet" --address 127.0.0.1 --title Zindo
tablet_status=$?
wait "$probe_pid"
probe_status=$?
cat "$log"

status=0
[ "$tablet_status" -eq 0 ] || { echo "FAIL: the fake tablet ended with $tablet_status"; status=1; }
[ "$probe_status" -eq 0 ] || { echo "FAIL: the probe ended with $probe_status"; status=1; }
for line in "probe: bound 18 exports of Krelix.so" \
            "advertised Bonjour result : 0 " \
            "probe: waitForIPadConnection 0" \
            "probe: accept? name=iPad-1 id=0123456789abcdef0123456789abcdef01234567 type=1 -> accepted" \
            "probe: title sent 11" \
            "probe: message 90 10 7F" \
            "probe: message B2 01 02" \
            "probe: closed by remote" \
            "probe: unbound"; do
  grep -qxF "$line" "$log" || { echo "FAIL: the probe did not print: $line"; status=1; }
done
rm -rf "$(dirname "$log")"
exit $status
