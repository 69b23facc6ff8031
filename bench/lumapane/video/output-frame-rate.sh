#!/usr/bin/env bash
# The frames a second that the video output's windows show: the shipped program with the video
# plug-in beside it ("Activate Video" at its default, on), on an X server of this script's own
# with GLX (Mesa's software GL there: the line says which renderer), the Silent device and a
# private HOME. The toolbar's VIDEO button shows the video bar; clips made with ffmpeg (640 x 360,
# 25 frames a second, a tone under them) are dropped on the decks as a file manager drops them
# and each deck's PLAY is clicked. The frames are counted by the X server, not the program:
# damage-count.c puts an X Damage object on the window at each of the skin's video places
# ("videoMaster", "videoMasterPreview", "videoPlayer1", "videoPlayer2" in ZINDO_LAYOUT_DUMP) and
# counts the times it is drawn into over SECONDS, and how many of those frames showed a new
# picture (the window read back at each; the clips' 25 a second is the most). It measures the video bar at rest (shown,
# nothing playing), then deck A playing, then decks A and B playing, and prints a line for each
# with the machine's load before and after and the CPU time over the window of the program and
# of its render thread ("video::Core"), in % of one core, then the program's busiest threads
# over the window (their CPU summed by thread name, numbered workers such as software GL's
# "llvmpipe-N" together), and exits 0 whatever the rate: a measurement. The
# program's output aims at 25 frames a second.
#
#   bench/lumapane/video/output-frame-rate.sh [ZINDO_BUILD_DIR]     (default: build/)
# Environment: SECONDS_COUNTED (20), SIZE (1920x1080), KEEP=1 keeps the work folder (with a
# screenshot at the end of each counted window, screen-1.png to screen-3.png, when ImageMagick's
# import is there),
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

# TASK: user and system clock ticks of the thread or process (/proc/PID/... stat)
ticks_of() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1/stat" 2>/dev/null; }
hz="$(getconf CLK_TCK)"
threads_ticks() { # "TID TICKS NAME" of each of the program's threads
  local task
  for task in /proc/"$program_pid"/task/*; do echo "${task##*/} $(ticks_of "$task") $(tr ' ' '_' <"$task/comm" 2>/dev/null)"; done
}

count() { # LABEL NUMBER: prints the label's line and one per window
  local places=() id place load0 render_tid program0 render0 t0 t1
  # The threads the render thread starts take its name too: it is the first of them.
  render_tid="$(grep -lx 'video::Core' /proc/"$program_pid"/task/*/comm 2>/dev/null | cut -d/ -f5 | sort -n | head -n 1)"
  [ -n "$render_tid" ] || { say "no render thread (video::Core)"; return 1; }
  for id in videoMaster videoMasterPreview videoPlayer1 videoPlayer2; do
    place="$(place_of "$id")"
    [ -n "$place" ] && places+=("$id" $place)
  done
  [ "${#places[@]}" -gt 0 ] || { say "no video window shows"; return 1; }
  hold_diagnostics "$work/control.log" true || return 1
  start_hog
  load0="$(cut -d' ' -f1 /proc/loadavg)"
  local perf_pid=""
  if [ "${PERF:-0}" = 1 ] && [ "$2" = 3 ] && command -v perf >/dev/null; then
    perf record -q -F 499 -g -t "$render_tid" -o "$work/render-2.perf" -- sleep "$seconds" >"$work/perf.log" 2>&1 &
    perf_pid=$!
  fi
  threads_ticks >"$work/threads0.txt"
  program0="$(ticks_of "/proc/$program_pid")"; render0="$(ticks_of "/proc/$program_pid/task/$render_tid")"; t0="$(date +%s.%N)"
  "$work/damage-count" "$seconds" "${places[@]}" >"$work/count.txt" || { stop_hog; return 1; }
  t1="$(date +%s.%N)"
  threads_ticks >"$work/threads1.txt"
  local cpu busiest
  cpu="$(awk -v p0="$program0" -v p1="$(ticks_of "/proc/$program_pid")" -v r0="$render0" -v r1="$(ticks_of "/proc/$program_pid/task/$render_tid")" \
    -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN { printf "program %.1f %%, render thread %.1f %% of a core", 100 * (p1 - p0) / hz / (t1 - t0), 100 * (r1 - r0) / hz / (t1 - t0) }')"
  busiest="$(awk -v hz="$hz" -v s="$(awk -v t0="$t0" -v t1="$t1" 'BEGIN { print t1 - t0 }')" '
    NR == FNR { start[$1] = $2; next }
    NF == 3 { name = $3; sub(/-[0-9]+$/, "", name); used[name] += $2 - ($1 in start ? start[$1] : 0); ++threads[name] }
    END { for (n in used) if (used[n] > 0) printf "%.1f %s%s\n", 100 * used[n] / hz / s, n, (threads[n] > 1 ? "(" threads[n] "_threads)" : "") }' \
    "$work/threads0.txt" "$work/threads1.txt" | sort -rn | head -n 6 | awk '{ printf "%s%s %s %%", (NR > 1 ? ", " : ""), $2, $1 }')"
  [ -n "$perf_pid" ] && wait "$perf_pid"
  [ "${KEEP:-0}" = 1 ] && command -v import >/dev/null && import -window root "$work/screen-$2.png"
  stop_hog
  echo "  $1 (load $load0 -> $(cut -d' ' -f1 /proc/loadavg); $cpu):"
  sed 's/^/    /' "$work/count.txt"
  echo "    busiest threads: $busiest"
  hold_diagnostics "$work/control.log" false || return 1
}

lines="$(count "video bar shown, nothing playing" 1)" || exit 1
play_decks A:0x1 || exit 1
lines="$lines"$'\n'"$(count "deck A playing" 2)" || exit 1
play_decks B:0x2 || exit 1
lines="$lines"$'\n'"$(count "two decks playing" 3)" || exit 1

echo "video output frames a second at ${size} (X Damage counts of each window over $seconds s; GL renderer: $renderer), the Silent device, $hog busy loops beside it:"
echo "$lines"
