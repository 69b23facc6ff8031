#!/bin/sh
# Runs a test program inside a network namespace made here, with lo up and the tests' stand-in
# for the Bonjour client library first on LD_LIBRARY_PATH (a real one would announce on the
# machine's network through avahi's socket). Exit 77 (skipped) where no namespace can be made.
#   tablet_link_in_namespace.sh <folder of the fake libdns_sd.so.1> <test program> [arguments]
set -u
fake_dns_sd=$1
shift

if [ -z "${ZINDO_IN_NAMESPACE:-}" ]; then
  for flags in -rn -n; do
    if unshare $flags true 2>/dev/null; then
      ZINDO_IN_NAMESPACE=1 exec unshare $flags sh "$0" "$fake_dns_sd" "$@"
    fi
  done
  echo "no network namespace can be made here: skipped"
  exit 77
fi

command -v ip >/dev/null 2>&1 || { echo "ip is missing: skipped"; exit 77; }
ip link set lo up || exit 77
LD_LIBRARY_PATH="$fake_dns_sd${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" exec "$@"
