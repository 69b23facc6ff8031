#!/usr/bin/env bash
# Runs a command on a private D-Bus session bus with a throw-away secret store: a fresh HOME
# and runtime folder (mode 0700), and gnome-keyring's secrets component with an unlocked
# "login" collection (an empty password would leave it missing). Both end with the command.
# The tests of the login tokens run this way, never against the user's own keyring.
#   scripts/secret-session.sh COMMAND...
set -uo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
mkdir -m 700 "$work/runtime"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL

# The keyring daemon runs in the foreground of the session's shell, which ends it with the
# command; the command starts once the daemon owns the secret service's name.
dbus-run-session -- bash -c '
  printf test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    sleep 0.05
  done
  "$@"
  status=$?
  kill "$keyring" 2>/dev/null
  wait "$keyring" 2>/dev/null
  exit "$status"' secret-session "$@" 2> >(grep -v "Failed to set fd limit" >&2)
