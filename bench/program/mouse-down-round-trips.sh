#!/usr/bin/env bash
# How many questions the shipped program asks the X server (requests it waits a reply for) at
# rest and for one mouse-down: the program on an X server of this script's own (the Silent
# device, a private HOME), its connection passed through xtrace; the pointer rests on the middle
# of the window for 2 s, then the left button is held for 1 s. Prints the replies at rest per
# kind and the replies within the held second besides the pointer's place (which the framework's
# Desktop and tooltip timers ask at every tick whether or not a button is down). A measurement,
# not a test: it exits 0 whatever it counts.
#
#   bench/program/mouse-down-round-trips.sh [ZINDO_BUILD_DIR]     (default: build/)
# Environment: KEEP=1 keeps the work folder (the whole trace is trace.txt).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build}"

say() { echo "mouse-down-round-trips: $*" >&2; }

for tool in Xvfb xdotool xtrace; do
  command -v "$tool" >/dev/null || { say "$tool is missing (xvfb, xdotool, xtrace)"; exit 1; }
done
[ -x "$build/bin/Zindo" ] || { say "no $build/bin/Zindo: build the Zindo target first"; exit 1; }

work="$(mktemp -d /tmp/roundtrips.XXXXXX)"
xvfb_pid="" trace_pid=""

stop_pid() { # PID
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  # xtrace's child (the program) ends with its connection.
  stop_pid "$trace_pid"
  stop_pid "$xvfb_pid"
  [ -n "${display_number:-}" ] && rm -f "/tmp/.X$display_number-lock" "/tmp/.X11-unix/X$display_number"
  if [ "${KEEP:-0}" = 1 ]; then say "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/home"
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 display_number <"$work/displayfd" || { say "Xvfb did not start"; exit 1; }

# xtrace serves the program on a display number of its own and forwards to the real one.
proxy=$((display_number + 50))
xtrace -n -k -d ":$display_number" -D ":$proxy" -- \
  env DISPLAY=":$proxy" HOME="$work/home" ZINDO_SILENT_AUDIO=1 ZINDO_LAYOUT_DUMP="$work/layout.txt" LANG=C \
  "$build/bin/Zindo" >"$work/trace.txt" 2>"$work/xtrace.log" &
trace_pid=$!

for _ in $(seq 600); do grep -qa "^dualDecksButton" "$work/layout.txt" 2>/dev/null && break; sleep 0.1; done
grep -qa "^dualDecksButton" "$work/layout.txt" 2>/dev/null || { say "the desk did not show"; exit 1; }
export DISPLAY=":$display_number"
sleep 5
xdotool mousemove 960 540
sleep 3

lines() { wc -l <"$work/trace.txt"; }
rest_from=$(lines); sleep 2; rest_to=$(lines)
xdotool mousedown 1; sleep 1; down_to=$(lines)
xdotool mouseup 1; sleep 1

rest="$(sed -n "${rest_from},${rest_to}p" "$work/trace.txt" | grep -o 'Reply to [A-Za-z]*' | sort | uniq -c | awk '{ printf "%s%s %d", sep, $4, $1; sep = ", " }')"
down="$(sed -n "${rest_to},${down_to}p" "$work/trace.txt" | grep 'Reply to ' | grep -vc 'Reply to QueryPointer')"
kinds="$(sed -n "${rest_to},${down_to}p" "$work/trace.txt" | grep -o 'Reply to [A-Za-z]*' | grep -v QueryPointer | sort | uniq -c | awk '{ printf "%s%s %d", sep, $4, $1; sep = ", " }')"
echo "X server replies: at rest for 2 s: $rest; one mouse-down, besides the pointer's: $down ($kinds); load $(cut -d' ' -f1-3 /proc/loadavg)"
exit 0
