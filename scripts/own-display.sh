#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1920 x 1080 x 24), which ends with it. Tests
# that need a display run this way, so that they can run side by side: keyboard focus and the
# pointer are per server, and no test can take them from another.
#   scripts/own-display.sh COMMAND...
set -uo pipefail


if ! fifo_dir=$(mktemp -d); then
  echo "own-display: no temporary folder for the display's pipe (TMPDIR=${TMPDIR:-})" >&2
  exit 1
fi
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"

# -displayfd lets the server pick a free display number and say it when it is ready; several
# servers starting at once therefore never race for one number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
server=$!
if ! read -r -t 30 number <"$fifo_dir/display"; then
  echo "own-display: Xvfb did not start:" >&2
  cat "$fifo_dir/xvfb.log" >&2
  kill "$server" 2>/dev/null
  exit 1
fi

DISPLAY=":$number" "$@"
status=$?
# A terminate signal that lands just before the server goes to sleep is not acted on until
# another client wakes it, which never comes: after a second it is killed outright.
kill "$server" 2>/dev/null
for _ in $(seq 20); do
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
# A killed server leaves its lock and socket behind. They go only while the lock still names it:
# another server may already have taken the number over, and its own must stay.
if kill -KILL "$server" 2>/dev/null; then
  wait "$server" 2>/dev/null
  if [ "$(tr -dc '0-9' <"/tmp/.X$number-lock" 2>/dev/null)" = "$server" ]; then
    rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  fi
fi
wait "$server" 2>/dev/null
exit "$status"
