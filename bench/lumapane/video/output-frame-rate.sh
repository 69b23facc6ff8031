#!/usr/bin/env bash
# The frames a second that the video output's windows show: the shipped program with the video
# plug-in beside it ("Activate Video" at its default, on), on an X server of this script's own
# with GLX (Mesa's software GL there: the line says which renderer), the Silent device and a
# private HOME. The toolbar's VIDEO button shows the video bar; clips made with ffmpeg (640 x 360,
# 25 frames a second, a tone under them) are dropped on the decks as a file manager drops them
# and each deck's PLAY is clicked. The frames are counted by the X server, not the program:
# damage-count.c puts an X Damage object on the window at each of the skin's video places
# ("videoMaster", "videoMasterPreview", "videoPlayer1", "videoPlayer2" in ZINDO_LAYOUT_DUMP) and
# counts the times it is drawn into over SECONDS. It measures the video bar at rest (shown,
# nothing playing), then deck A playing, then decks A and B playing, and prints a line for each
# with the machine's load before and after, and exits 0 whatever the rate: a measurement. The
# program's output aims at 25 frames a second.
#
#   bench/lumapane/video/output-frame-rate.sh [ZINDO_BUILD_DIR]     (default: build/)
# Environment: SECONDS_COUNTED (20), SIZE (1920x1080), KEEP=1 keeps the work folder,
# PERF=1 records the render thread ("video::Core") over the two-deck window into
# render-2.perf in the work folder (perf report -i …; kept then), HOG=N runs N busy loops at
# normal priority over each counted window (0 by default).
#
# The program's diagnostics (the layout dump's passes, the control log's lines) hold still over
# each counted window (bench/program/diagnostics-pause.sh).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
build="${1:-$repo/build}"
seconds="${SECONDS_COUNTED:-20}"
clip_seconds=$(( 3 * seconds + 90 ))
size="${SIZE:-1920x1080}"
hog="${HOG:-0}"

. "$repo/bench/program/own-program.sh"
. "$repo/bench/program/diagnostics-pause.sh"

for tool in Xvfb xdotool ffmpeg cc; do
  command -v "$tool" >/dev/null || { say "$tool is missing (xvfb, xdotool, ffmpeg, gcc)"; exit 1; }
done
[ -x "$build/bin/Zindo" ] || { say "no $build/bin/Zindo: build the Zindo target first"; exit 1; }
[ -f "$build/bin/LumapaneFull.so" ] || { say "no $build/bin/LumapaneFull.so: build the LumapaneFull target first"; exit 1; }

work="$(mktemp -d /tmp/outputfps.XXXXXX)"
program_pid=""
hog_pids=()
start_hog() { local i; for i in $(seq "$hog"); do ( while :; do :; done ) & hog_pids+=($!); done; }
stop_hog() { local p; for p in "${hog_pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; hog_pids=(); }

cleanup() {
  stop_hog
  stop_pid "$program_pid" 10
  stop_own_display
  if [ "${KEEP:-0}" = 1 ] || [ "${PERF:-0}" = 1 ]; then say "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_own_display "$size" || exit 1
cc -O2 -std=c11 -Wall -o "$work/damage-count" "$here/damage-count.c" -lXdamage -lGL -lX11 || exit 1
renderer="$("$work/damage-count" renderer)"

tone=440
for letter in A B; do
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=$clip_seconds" \
    -f lavfi -i "sine=f=$tone:d=$clip_seconds" -c:v mpeg4 -q:v 5 -c:a aac -shortest "$work/clip$letter.mp4" || exit 1
  tone=660
done
deck_file() { echo "$work/clip$1.mp4"; }

home="$work/home"
mkdir -p "$home"
env HOME="$home" ZINDO_SILENT_AUDIO=1 ZINDO_TRACE="$work/trace.txt" ZINDO_LAYOUT_DUMP="$work/layout.txt" \
  ZINDO_CONTROL_LOG="$work/control.log" LANG=C "$build/bin/Zindo" >"$work/zindo.log" 2>&1 &
program_pid=$!

for _ in $(seq 600); do [ -s "$work/layout.txt" ] && break; sleep 0.1; done
[ -s "$work/layout.txt" ] || { say "no layout dump"; exit 1; }
window="$(xdotool search --sync --onlyvisible --name '^Zindo [0-9]' | head -n 1)"
wait_logged "fam(Video)\\[0x1\\].VideoEngineStarted" true 60 || { say "the video engine did not start"; tail "$work/zindo.log" >&2; exit 1; }

# The toolbar's VIDEO button shows the bar with the decks' and the master's windows.
wait_shown videobarPosition 30 || { say "no VIDEO button"; exit 1; }
read -r x y <<<"$(centre_of videobarPosition)"
xdotool mousemove "$x" "$y" click 1
wait_shown videoMaster 30 || { say "the video bar did not show"; exit 1; }
xdotool mousemove 0 "$(( ${size#*x} - 1 ))"
sleep 3

count() { # LABEL: prints the label's line and one per window
  local places=() id place load0 render_tid=""
  for id in videoMaster videoMasterPreview videoPlayer1 videoPlayer2; do
    place="$(place_of "$id")"
    [ -n "$place" ] && places+=("$id" $place)
  done
  [ "${#places[@]}" -gt 0 ] || { say "no video window shows"; return 1; }
  hold_diagnostics "$work/control.log" true || return 1
  start_hog
  load0="$(cut -d' ' -f1 /proc/loadavg)"
  local perf_pid=""
  if [ "${PERF:-0}" = 1 ] && [ "$1" = "two decks playing" ] && command -v perf >/dev/null; then
    render_tid="$(grep -lx 'video::Core' /proc/"$program_pid"/task/*/comm 2>/dev/null | head -n 1 | cut -d/ -f5)"
    if [ -n "$render_tid" ]; then
      perf record -q -F 499 -g -t "$render_tid" -o "$work/render-2.perf" -- sleep "$seconds" >"$work/perf.log" 2>&1 &
      perf_pid=$!
    fi
  fi
  "$work/damage-count" "$seconds" "${places[@]}" >"$work/count.txt" || { stop_hog; return 1; }
  [ -n "$perf_pid" ] && wait "$perf_pid"
  stop_hog
  echo "  $1 (load $load0 -> $(cut -d' ' -f1 /proc/loadavg)):"
  sed 's/^/    /' "$work/count.txt"
  hold_diagnostics "$work/control.log" false || return 1
}

lines="$(count "video bar shown, nothing playing")" || exit 1
play_decks A:0x1 || exit 1
lines="$lines"$'\n'"$(count "deck A playing")" || exit 1
play_decks B:0x2 || exit 1
lines="$lines"$'\n'"$(count "two decks playing")" || exit 1

echo "video output frames a second at ${size} (X Damage counts of each window over $seconds s; GL renderer: $renderer), the Silent device, $hog busy loops beside it:"
echo "$lines"
