#!/usr/bin/env bash
# How long the shipped program's message thread is held while a set plays and the DJ acts: the
# program on an X server of this script's own (the Silent device, a private HOME), a track
# dropped on each of decks A and B and both played; then, for SECONDS, hovering drags probe the
# window every 20 ms (bench/peer/xdnd-hover.c: the time until the message thread answers) while
# the DJ switches between 4 DECKS and 2 DECKS every two seconds and drops a folder of tracks on
# the browser's list once (an import). Prints the probes' median, 99th percentile and longest
# answer, with the machine's load; the target is 50 ms for the longest. For the longest it says
# how the time went (the message thread's and the X server's schedstat across the probe): how
# long the thread ran, how long it waited runnable for a CPU, how long it was off the CPU
# otherwise; then each probe of 50 ms or more the same way. A measurement, not a test: it exits
# 0 whether or not the target is met. It also prints how many of the folder's tracks the browser
# lists at the end (the import ran while the probes did).
#
#   bench/program/message-thread-block.sh [ZINDO_BUILD_DIR]     (default: build/)
# Environment: SECONDS_PROBED (30), SIZE (1920x1080), KEEP=1 keeps the work folder, IMPORT=0
# leaves the folder's drop out (the deck modes alone), MODES=0 the deck modes (the import alone),
# DIAGNOSTICS=0 holds the program's layout dump and control log still while the probes run,
# PERF=1 records the message thread with perf (its CPU samples and its switches off the CPU, with
# stacks) and prints, for each probe of 50 ms or more, what the thread ran and where it slept
# (bench/program/message-thread-block-stacks.py).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build}"
probed="${SECONDS_PROBED:-30}"
size="${SIZE:-1920x1080}"

say() { echo "message-thread-block: $*" >&2; }

tools="Xvfb xdotool sox cc"
[ "${PERF:-0}" = 1 ] && tools="$tools perf python3"
for tool in $tools; do
  command -v "$tool" >/dev/null || { say "$tool is missing (xvfb, xdotool, sox, gcc)"; exit 1; }
done
[ -x "$build/bin/Zindo" ] || { say "no $build/bin/Zindo: build the Zindo target first"; exit 1; }

work="$(mktemp -d /tmp/msgblock.XXXXXX)"
xvfb_pid="" program_pid="" actions_pid="" perf_pid=""

# stop_pid and the busy loops are the program benchmarks' shared ones (the functions defined
# below take the place of its others).
. "$here/own-program.sh"
cleanup() {
  stop_pid "$perf_pid" 10
  stop_pid "$actions_pid" 2
  stop_pid "$program_pid" 5
  stop_pid "$xvfb_pid" 2
  [ -n "${display_number:-}" ] && rm -f "/tmp/.X$display_number-lock" "/tmp/.X11-unix/X$display_number"
  if [ "${KEEP:-0}" = 1 ]; then say "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 display_number <"$work/displayfd" || { say "Xvfb did not start"; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display_number"
cc -O2 -std=c11 -Wall -o "$work/xdnd-drop" "$repo/bench/peer/xdnd-drop.c" -lX11 || exit 1
cc -O2 -std=c11 -Wall -o "$work/xdnd-hover" "$repo/bench/peer/xdnd-hover.c" -lX11 || exit 1

mkdir -p "$work/crate" "$work/home"
sox -n -r 44100 -c 2 -b 16 "$work/deckA.wav" synth 300 sine 330 gain -12 || exit 1
sox -n -r 44100 -c 2 -b 16 "$work/deckB.wav" synth 300 sine 440 gain -12 || exit 1
for n in $(seq 40); do sox -n -r 44100 -c 2 -b 16 "$work/crate/track$n.wav" synth 20 sine $((200 + n * 10)) gain -12 || exit 1; done

HOME="$work/home" ZINDO_SILENT_AUDIO=1 ZINDO_LAYOUT_DUMP="$work/layout.txt" ZINDO_CONTROL_LOG="$work/control.log" LANG=C \
  "$build/bin/Zindo" >"$work/zindo.log" 2>&1 &
program_pid=$!

centre_of() { # ID: "X Y" of the element's centre in the latest layout dump, when it shows
  awk -v id="$1" '$1 == id { shown = $6 == "true"; x = $2 + int($4 / 2); y = $3 + int($5 / 2) } END { if (shown) print x, y }' <(tr -d '\r' <"$work/layout.txt")
}
wait_logged() { # ALIAS VALUE [SECONDS]
  for _ in $(seq $((${3:-60} * 10))); do
    grep -qa " $1 $2\$" "$work/control.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
for _ in $(seq 600); do [ -n "$(centre_of deckDropZoneB 2>/dev/null)" ] && break; sleep 0.1; done
[ -n "$(centre_of deckDropZoneB)" ] || { say "the desk did not show"; exit 1; }
window="$(xdotool search --sync --onlyvisible --name '^Zindo [0-9]' | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=[0-9]+$')"
sleep 2

for pair in A:0x1 B:0x2; do
  letter="${pair%:*}" code="${pair#*:}"
  read -r x y <<<"$(centre_of "deckDropZone$letter")"
  "$work/xdnd-drop" "$window" $((x - X)) $((y - Y)) "$work/deck$letter.wav" 2>>"$work/xdnd.log" || true
  wait_logged "fam(Player)\\[$code\\].Loaded" true 60 || { say "deck $letter did not load"; exit 1; }
  read -r x y <<<"$(centre_of "playPauseSlot$letter")"
  xdotool mousemove "$x" "$y" click 1
  wait_logged "fam(Player)\\[$code\\].PlayPause" true 30 || { say "deck $letter did not play"; exit 1; }
done
xdotool mousemove 1 1

# The DJ's acts while the probes run: the folder's drop first (a drop and the probes' hovering
# drags would cross in the window's one drag state), its import and analyses going on while the
# probes run, then the deck modes.
read -r lx ly <<<"$(centre_of centerCollectionZone)"
if [ "${IMPORT:-1}" != 0 ]; then
  "$work/xdnd-drop" "$window" $((lx - X)) $((ly - Y)) "$work/crate" 2>>"$work/xdnd.log" || say "the folder's drop was not answered"
fi
# The places are read before the probes: the mode buttons stay where they are in both modes.
read -r qx qy <<<"$(centre_of quadDecksButton)"
read -r dx dy <<<"$(centre_of dualDecksButton)"
read -r px py <<<"$(centre_of peakviewA)"
[ -n "${px:-}" ] || read -r px py <<<"$(centre_of playerDropZoneA)"
# DIAGNOSTICS=0 holds the program's layout dump and control log still while the probes run (the
# program as a user runs it: those passes are the diagnostics' own work on the message thread).
if [ "${DIAGNOSTICS:-1}" = 0 ]; then
  : >"$work/control.log.pause"
  wait_logged diagnosticsPaused true 10 || say "the diagnostics did not hold still"
fi
(
  [ "${MODES:-1}" != 0 ] || exit 0
  for _ in $(seq $((probed / 4 + 1))); do
    xdotool mousemove "$qx" "$qy" click 1 mousemove 1 1; sleep 2
    xdotool mousemove "$dx" "$dy" click 1 mousemove 1 1; sleep 2
  done
) &
actions_pid=$!

if [ "${PERF:-0}" = 1 ]; then
  perf record -q -k CLOCK_MONOTONIC -F 1000 --call-graph dwarf,16384 -e cpu-clock -e sched:sched_switch -t "$program_pid" \
    -o "$work/perf.data" >"$work/perf.log" 2>&1 &
  perf_pid=$!
  for _ in $(seq 100); do [ -s "$work/perf.data" ] && break; sleep 0.1; done
fi
# The message thread is the program's first thread.
result="$("$work/xdnd-hover" "$probed" "$px" "$py" "/proc/$program_pid/task/$program_pid/schedstat" "/proc/$xvfb_pid/schedstat" \
  "$work/blocks.txt")"
if [ -n "$perf_pid" ]; then
  kill -INT "$perf_pid" 2>/dev/null
  wait "$perf_pid" 2>/dev/null
  perf_pid=""
fi
rm -f "$work/control.log.pause"
[ "${DIAGNOSTICS:-1}" = 0 ] && { wait_logged diagnosticsPaused false 10; sleep 1; }
rows="$(tr -d '\r' <"$work/layout.txt" | awk '/^$/ { n = 0 } /^browserTrackRow\t/ { n++ } END { print n + 0 }')"
echo "message thread while two decks play and the DJ acts ($size, $probed s, import ${IMPORT:-1}, modes ${MODES:-1}, diagnostics ${DIAGNOSTICS:-1}): $result; browser rows at the end $rows; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "probes of 50 ms or more: $(wc -l <"$work/blocks.txt")"
sed 's/^[0-9.]* [0-9.]* /  /' "$work/blocks.txt"
[ "${PERF:-0}" = 1 ] && python3 "$here/message-thread-block-stacks.py" "$work/perf.data" "$work/blocks.txt"
exit 0
