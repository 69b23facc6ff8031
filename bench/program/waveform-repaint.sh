#!/usr/bin/env bash
# The scrolling waveforms' repaint and what it costs the message thread: the shipped program on
# an X server of this script's own (the Silent device, or a JACK dummy server of the script's own
# with JACK=1; a private HOME), with two decks playing, then with four. Each played track is
# dropped on its deck's waveform as a file manager drops it (the X drag-and-drop protocol) and
# each deck's PLAY button is clicked, at the places the program writes of its skin
# (ZINDO_LAYOUT_DUMP); the control log (ZINDO_CONTROL_LOG) tells when a deck has loaded and plays,
# how many scrolling waveforms show and how often they were painted, and the frame rate in use.
# The message thread's share is its CPU time (/proc/PID/task/PID/stat) over CPU_SECONDS of wall
# time, in % of one core. It prints one line per deck count with the targets (10 % of a core for
# two decks, 15 % for four) and the program's resident memory while the decks of that count play
# (VmRSS, RssAnon and RssShmem of /proc/PID/status; the target for two decks on JACK is 400 MB),
# and exits 0 whether or not they are met: a measurement, not a test.
#
#   bench/program/waveform-repaint.sh [ZINDO_BUILD_DIR]     (default: build/)
# Environment: CPU_SECONDS (20), SIZE (1920x1080), KEEP=1 keeps the work folder (with the
# program's /proc/PID/smaps while each count's decks play: smaps-2.txt, smaps-4.txt), PERF=1
# records the message thread's profile over each window (main-2.perf, main-4.perf in the work
# folder), JACK=1 plays through `jackd -d dummy -r 44100 -p 256` under a private server name
# instead of the Silent device, HOG=N runs N busy loops at normal priority over each measured
# window (a busy machine: twice the cores is the target's load; 0 by default),
# VIDEO=1 leaves "Activate Video" at its default (on), so that the video plug-in beside the
# program runs too. FOUR_ONLY=1 measures four decks only (two decks still start first, unmeasured),
# for a long four-deck window: the tracks last as long as both windows and a minute more. With
# JACK=1 each line also counts the xruns the server logged over its window: those it blames on the
# program ("client = Zindo was not finished") and all of them (its own late cycles included);
# bench/peer/xrun-blame.sh tells whose doing each one was; with BLAME=1 it runs over each window
# and its line follows the deck count's (needs perf and the right to trace the scheduler).
#
# The program's diagnostics (the layout dump's pass every half second, the control log's line for
# every published state) hold still over each measured window (the control log's pause file):
# the share is the program's as a user runs it, not that of the script's own instruments.
#
# By default the private HOME's settings switch "Activate Video" off: the figure is the
# waveforms' own, not that of a video output nobody asked for (the plug-in loads at start when
# it is on and LumapaneFull.so sits beside the program).
#
# Xvfb's screen tells no refresh rate (its mode has no pixel clock), so the program runs at the
# 60 frames a second it takes where the display tells none; on a real display it follows the
# mode's rate (XRandR).
#
# Measured on the shared 16-core build machine (other helpers' builds and tests running):
#   see the closing note of the change that added this script for the figures of its day.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build}"
cpu_seconds="${CPU_SECONDS:-20}"
track_seconds=$(( 2 * cpu_seconds + 60 > 300 ? 2 * cpu_seconds + 60 : 300 ))
size="${SIZE:-1920x1080}"

. "$here/own-program.sh"

for tool in Xvfb xdotool sox cc; do
  command -v "$tool" >/dev/null || { say "$tool is missing (xvfb, xdotool, sox, gcc)"; exit 1; }
done
use_jack="${JACK:-0}"
hog="${HOG:-0}"
if [ "$use_jack" = 1 ]; then
  command -v jackd >/dev/null || { say "jackd is missing (jackd2)"; exit 1; }
fi
[ -x "$build/bin/Zindo" ] || { say "no $build/bin/Zindo: build the Zindo target first"; exit 1; }

work="$(mktemp -d /tmp/waverepaint.XXXXXX)"
xvfb_pid=""
program_pid=""
jack_pid=""
jack_name="waverepaint-$$"

cleanup() {
  stop_hog
  stop_pid "$program_pid" 5
  stop_pid "$jack_pid" 5
  # Only this server's own shared-memory files: other servers on the machine keep theirs.
  [ -n "$jack_pid" ] && rm -f /dev/shm/jack_"$jack_name"_* /dev/shm/jack_sem.*_"$jack_name"_* 2>/dev/null
  stop_own_display
  if [ "${KEEP:-0}" = 1 ]; then say "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_own_display "$size" || exit 1

hertz=220
for letter in A B C D; do
  sox -n -r 44100 -c 2 -b 16 "$work/deck$letter.wav" synth "$track_seconds" sine "$hertz" gain -12 || exit 1
  hertz=$((hertz + 110))
done

home="$work/home"
mkdir -p "$home"
if [ "${VIDEO:-0}" != 1 ]; then
  mkdir -p "$home/.config/Brelvox"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="Activate Video" val="0"/>\n</PROPERTIES>\n' \
    >"$home/.config/Brelvox/Brelvox.settings"
fi
device=(ZINDO_SILENT_AUDIO=1)
if [ "$use_jack" = 1 ]; then
  jackd -n "$jack_name" -d dummy -r 44100 -p 256 >"$work/jackd.log" 2>&1 &
  jack_pid=$!
  export JACK_DEFAULT_SERVER="$jack_name"
  for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
  jack_lsp >/dev/null 2>&1 || { say "jackd did not start"; cat "$work/jackd.log" >&2; exit 1; }
  device=() # the program takes the JACK server it finds
fi
env HOME="$home" "${device[@]}" ZINDO_LAYOUT_DUMP="$work/layout.txt" ZINDO_CONTROL_LOG="$work/control.log" LANG=C \
  "$build/bin/Zindo" >"$work/zindo.log" 2>&1 &
program_pid=$!

for _ in $(seq 600); do [ -s "$work/layout.txt" ] && break; sleep 0.1; done
[ -s "$work/layout.txt" ] || { say "no layout dump"; exit 1; }
sleep 2

# The diagnostics hold still while the pause file exists; the log says when they have.
. "$here/diagnostics-pause.sh"
set_diagnostics() { hold_diagnostics "$work/control.log" "$1"; } # true|false
main_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$program_pid/task/$program_pid/stat"; }
ticks_per_second="$(getconf CLK_TCK)"
window="$(xdotool search --sync --onlyvisible --name '^Zindo [0-9]' | head -n 1)"

deck_file() { echo "$work/deck$1.wav"; }

# PID: "total anonymous shared" resident MB of the process
resident_of() { awk '/^VmRSS:/ { t = $2 } /^RssAnon:/ { a = $2 } /^RssShmem:/ { s = $2 } END { printf "%.0f %.0f %.0f", t / 1024, a / 1024, s / 1024 }' "/proc/$1/status" 2>/dev/null; }

measure() { # DECKS TARGET: prints the line of the deck count
  local before_ticks after_ticks t0 t1 paints0 paints1 views rate resident
  resident="$(resident_of "$program_pid")"
  [ "${KEEP:-0}" = 1 ] && cp "/proc/$program_pid/smaps" "$work/smaps-$1.txt"
  start_hog
  # The window measures the program as a user runs it: the layout dump and the control log
  # hold still over it (what the script needs from them it read before), and the paint counts
  # come from the log's once-a-second line, which goes on.
  set_diagnostics true || return 1
  local jack_lines0=0
  [ "$use_jack" = 1 ] && jack_lines0="$(wc -l <"$work/jackd.log")"
  paints0="$(latest waveformPaints)"
  local blame_pid=""
  if [ "$use_jack" = 1 ] && [ "${BLAME:-0}" = 1 ]; then
    bash "$here/../peer/xrun-blame.sh" "$program_pid" "$cpu_seconds" "$work/jackd.log" >"$work/blame-$1.txt" 2>&1 &
    blame_pid=$!
  fi
  before_ticks="$(main_ticks)"; t0="$(date +%s.%N)"
  if [ "${PERF:-0}" = 1 ] && command -v perf >/dev/null; then
    # The message thread's functions over the same window (perf report -i "$work/main-$1.perf").
    perf record -q -F 499 -g -t "$program_pid" -o "$work/main-$1.perf" -- sleep "$cpu_seconds" >"$work/perf-$1.log" 2>&1
  else
    sleep "$cpu_seconds"
  fi
  after_ticks="$(main_ticks)"; t1="$(date +%s.%N)"
  stop_hog
  local xruns=""
  if [ "$use_jack" = 1 ]; then
    local blamed all
    blamed="$(tail -n +"$((jack_lines0 + 1))" "$work/jackd.log" | grep -c "client = Zindo was not finished")"
    all="$(tail -n +"$((jack_lines0 + 1))" "$work/jackd.log" | grep -ci "xrun")"
    xruns="; JACK xruns over the window: $blamed blamed on the program, $all in all"
    if [ -n "$blame_pid" ]; then
      wait "$blame_pid"
      xruns="$xruns; $(tr '\n' ' ' <"$work/blame-$1.txt")"
    fi
  fi
  paints1="$(latest waveformPaints)"
  views="$(latest waveformViews | cut -d' ' -f3)"
  rate="$(latest frameRate | cut -d' ' -f3)"
  set_diagnostics false || return 1
  awk -v d="$1" -v target="$2" -v b="$before_ticks" -v a="$after_ticks" -v t0="$t0" -v t1="$t1" -v hz="$ticks_per_second" \
      -v p0="$paints0" -v p1="$paints1" -v views="${views:-0}" -v rate="${rate:-?}" -v resident="$resident" -v xruns="$xruns" 'BEGIN {
    share = 100 * (a - b) / hz / (t1 - t0)
    split(p0, x, " "); split(p1, y, " ")
    paints = (x[3] == "" || y[3] == "" || y[1] <= x[1] || views < 1) ? "n/a" : sprintf("%.1f", (y[3] - x[3]) / ((y[1] - x[1]) / 1000) / views)
    split(resident, r, " ")
    printf "%d decks playing: frame rate %s, %s paints a second for each of the %d scrolling waveforms, message thread %.1f %% of a core (target <= %d %%: %s); resident while they play %s MB (anonymous %s, shared %s)%s\n",
      d, rate, paints, views, share, target, share <= target ? "met" : "NOT met", r[1], r[2], r[3], xruns
  }'
}

say "two decks"
play_decks A:0x1 B:0x2 || exit 1
two="(not measured: FOUR_ONLY=1)"
[ "${FOUR_ONLY:-0}" = 1 ] || two="$(measure 2 10)" || exit 1

say "four decks"
read -r x y <<<"$(centre_of quadDecksButton)"
xdotool mousemove "$x" "$y" click 1
wait_shown playerDropZoneD 30 || { say "four decks did not show"; exit 1; }
sleep 2
play_decks C:0x3 D:0x4 || exit 1
four="$(measure 4 15)" || exit 1

video="off"; [ "${VIDEO:-0}" = 1 ] && video="on"
output="the Silent device"; [ "$use_jack" = 1 ] && output="jackd -d dummy -r 44100 -p 256"
echo "waveform repaint at ${size} (Xvfb: no display rate, so the program's own 60), Activate Video $video, on $output, $hog busy loops beside it, load at the end $(cut -d' ' -f1-3 /proc/loadavg):"
echo "  $two"
echo "  $four"
