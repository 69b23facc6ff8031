# Sourced by the benchmarks that run the shipped program on an X server of their own and drive it
# as a user does: the server, the places of the skin's elements (ZINDO_LAYOUT_DUMP), the states
# the control log tells (ZINDO_CONTROL_LOG), and decks loaded by a file manager's drop and
# started with their PLAY button.
#
# The sourcing script sets `work` (its private folder), writes the program's layout dump to
# "$work/layout.txt" and its control log to "$work/control.log", and defines
# `deck_file LETTER` (the file dropped on that deck). It sets `window` (the main window's id)
# and `size` (the screen, WxH) before `play_decks`, and calls `stop_own_display` when it ends.
#
#   stop_pid PID [SECONDS]        ends a process the script started (TERM, then KILL)
#   start_own_display SIZE        starts Xvfb at SIZE (1920x1080) with 24 bits; sets DISPLAY
#   stop_own_display              ends it and removes its lock and socket
#   centre_of ID                  "X Y" of the element's centre in the latest dump, when it shows
#   place_of ID                   "X Y W H" of the element in the latest dump, when it shows
#   wait_shown ID [SECONDS]       until the element shows (60 s)
#   wait_logged ALIAS VALUE [S]   until the log says the alias has the value (60 s)
#   latest ALIAS                  the log's last line of the alias
#   start_hog / stop_hog          starts / ends $hog busy loops at normal priority (a busy machine)
#   play_decks LETTER:CODE...     drops each deck's file on its drop zone, waits until it has
#                                 loaded, then clicks each PLAY and waits until the deck plays

say() { echo "$(basename "$0" .sh): $*" >&2; }

stop_pid() {
  local pid="$1" limit="${2:-20}"
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

hog_pids=()
start_hog() { local i; for i in $(seq "${hog:-0}"); do ( while :; do :; done ) & hog_pids+=($!); done; }
stop_hog() { local p; for p in "${hog_pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; hog_pids=(); }

xvfb_pid=""
display_number=""
start_own_display() {
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 30 display_number <"$work/displayfd"; then
    say "Xvfb did not start"; cat "$work/xvfb.log" >&2; return 1
  fi
  export DISPLAY=":$display_number"
}

stop_own_display() {
  stop_pid "$xvfb_pid" 2
  [ -n "$display_number" ] && rm -f "/tmp/.X$display_number-lock" "/tmp/.X11-unix/X$display_number"
}

place_of() {
  awk -v id="$1" '$1 == id { shown = $6 == "true"; p = $2 " " $3 " " $4 " " $5 } END { if (shown) print p }' <(tr -d '\r' <"$work/layout.txt")
}
centre_of() {
  local x y w h
  read -r x y w h <<<"$(place_of "$1")"
  [ -n "${h:-}" ] && echo "$((x + w / 2)) $((y + h / 2))"
}
wait_logged() {
  local limit="${3:-60}"
  for _ in $(seq $((limit * 10))); do
    grep -qa " $1 $2\$" "$work/control.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
wait_shown() {
  local limit="${2:-60}"
  for _ in $(seq $((limit * 10))); do
    [ -n "$(centre_of "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}
latest() { grep -a " $1 " "$work/control.log" 2>/dev/null | tail -n 1 | tr -d '\r'; }

play_decks() {
  local pair letter code x y
  [ -x "$work/xdnd-drop" ] || cc -O2 -std=c11 -Wall -o "$work/xdnd-drop" "$(dirname "${BASH_SOURCE[0]}")/../peer/xdnd-drop.c" -lX11 || return 1
  for pair in "$@"; do
    letter="${pair%:*}"; code="${pair#*:}"
    read -r x y <<<"$(centre_of "playerDropZone$letter")"
    [ -n "${x:-}" ] || { say "no drop zone for deck $letter"; return 1; }
    # Dropped once: a drop the program lets pass is a failure.
    "$work/xdnd-drop" "$window" "$x" "$y" "$(deck_file "$letter")" 2>>"$work/xdnd.log" || true
    wait_logged "fam(Player)\\[$code\\].Loaded" true 60 || { say "deck $letter did not load"; return 1; }
  done
  sleep 3
  for pair in "$@"; do
    letter="${pair%:*}"; code="${pair#*:}"
    read -r x y <<<"$(centre_of "playPauseSlot$letter")"
    xdotool mousemove "$x" "$y" click 1
    wait_logged "fam(Player)\\[$code\\].PlayPause" true 30 || { say "deck $letter did not play"; return 1; }
  done
  xdotool mousemove 0 "$(( ${size#*x} - 1 ))"
  sleep 3
}
