#!/usr/bin/env bash
# Measures Zindo beside Mixxx (the Debian package), on the same machine in one run, under one
# Xvfb and one JACK dummy server of this script's own, each program with a collection of 10,000
# tracks and a private HOME:
#   - time from start to a usable window: the program's main window is mapped and its pictures
#     have settled (screenshots of the window then differ in under 0.1 % of their pixels, at the
#     same size, for SETTLE_SECONDS); the time is that of the first settled frame. Median of
#     RUNS starts, after one warm-up start that is not counted;
#   - CPU of the whole process, of its main (message) thread and of its audio thread (JACK's
#     process thread: the one the program's trace names, else the busiest thread with real-time
#     scheduling), from /proc/PID/task/*/stat over CPU_SECONDS, once idle with the window open,
#     once with two decks playing generated music (make-music.cpp: drums, bass, pads; house at
#     124 BPM on deck A, pop at 126 BPM on deck B), and once more with HOG busy loops beside it;
#     JACK xruns over the same windows, and the peak level on the program's outputs (which tells
#     whether the decks really played); and the paints per second of each deck's scrolling
#     waveform over that window (from the control log) beside the program's frame rate. Zindo's
#     decks are key-locked (their default pitch mode) and deck B is pitched +1.64 % with the
#     keyboard, as a user would; the control log tells the pitch and the key lock.
# It prints a table with both programs' figures and the ratios against the targets, and exits 0
# whether or not they are met: a measurement, not a test. Mixxx is measured when it is installed
# (the script does not install it); otherwise its column says n/a.
#
#   bench/peer/compare-with-mixxx.sh [ZINDO_BUILD_DIR]     (default: build/)
# Environment: RUNS (3), CPU_SECONDS (20), TRACKS (10000), SETTLE_SECONDS (8), VIDEO (0: Zindo's
# "Activate Video" off; its default otherwise), HOG (twice the
# cores; 0 leaves that measurement out), KEEP=1 keeps the work folder, PERF=1 records a perf
# profile of Zindo while its two decks play (zindo-playing-perf.txt in the work folder: by
# thread name, library and function).
#
# Collections. Zindo: `zindo-make-collection` writes the collection file where the program keeps
# it (~/Music/Brelvox/collection.zindodb). Mixxx: a folder of TRACKS short WAV files (0.2 s, each with
# its own name) put in Mixxx's library as its music folder (the directories table of
# mixxxdb.sqlite, which Mixxx creates on its first start) and scanned during a warm-up start
# that is not timed; the script waits until Mixxx's library table holds them all. Scanning real
# files is used rather than writing Mixxx's database by hand: it is how Mixxx's users get there,
# and it does not depend on the schema of one Mixxx version.
#
# Mixxx's decks play the same two tracks at their own tempo and key: its pitch and key lock are
# not set by the script.
#
# Playing two decks. Mixxx: as a user would, with xdotool: each played track's title is typed
# into the search field and its one row dragged to a deck, then, once Mixxx's analysis of the
# loaded tracks is over, its default keyboard mapping's play keys "d" (deck 1) and "l" (deck 2)
# are typed. The points clicked are fractions of the window fitted to Mixxx 2.3's default skin at
# the size it opens with; the output peak tells whether both really played, and the screenshot
# mixxx-playing.png (KEEP=1) shows it. (Files on Mixxx 2.3's command line were tried first: only
# the first one lands on a visible deck, deck 2.) Zindo: as a user would too: each played track
# is dropped on its deck's drop zone as a file manager drops it (the X drag-and-drop protocol),
# and each deck's PLAY button is clicked once both are loaded. The points come from the places
# the program writes of its skin's elements (ZINDO_LAYOUT_DUMP), and the program's control log
# (ZINDO_CONTROL_LOG) tells when each deck has loaded and plays; the output peak and the
# screenshot zindo-playing.png (KEEP=1) show it.
#
# Measured on a shared 16-core machine with other builds running (Mixxx 2.3.3, defaults):
#   load 21-32: start 1.28 s vs 5.34 s (0.24x); CPU idle 7.6 % vs 12.8 %; two decks playing
#   50.7 % vs 193.1 % (0.26x), message thread 7.7 % vs 18.6 %; xruns playing 64 vs 1 (server
#   alone 1); output peak 0.94 vs 0.27.
#   load 20-48: start 2.72 s vs 5.75 s (0.47x); two decks playing 59.1 % vs 133.6 % (0.44x),
#   message thread 11.5 % vs 14.4 %; xruns playing 262 vs 8.
#   Those figures had both decks' key lock stretch at ratio 1 (two Rubber Band R3 instances,
#   42-46 % of a core on the JACK thread) and the control log syncing the disk for every line.
#   A trial with the plain path at the track's own speed and key and no sync per line (RUNS=1,
#   load 49) gave: start 1.41 s vs 5.19 s (0.27x); CPU idle 8.3 % vs 13.9 %; two decks playing
#   16.2 % vs 160.4 % (0.10x), message thread 8.8 % vs 17.8 %, JACK thread about 6 %; xruns
#   playing 8 vs 0 (server alone 4), idle 6 vs 0. The plain path was taken out again: a
#   key-locked pitch moving through zero then switched to the stretcher cold (a 24 dB dip) and
#   seeks at the track's speed went astray. The unsynced control log stays.
#   The plain path is back, its switches made seamless (the stretcher reset at its new ratio and
#   primed with the audio before the take-over; the plain path starting where its phase meets
#   the stretcher's continuation). Same day, RUNS=1, before (main's build) and after, one after
#   the other on the same machine (load 19-27, other engineers' builds and tests running):
#     before: start 1.32 s vs 4.66 s; CPU idle 8.8 % vs 15.0 %; two decks playing 46.8 % vs
#     164.8 % (0.28x), message thread 7.7 % vs 15.2 %; xruns playing 50 vs 0, idle 213 vs 56.
#     plain path (PERF=1): two decks playing 14.8 % vs 171.9 % (0.09x), message thread 9.4 %
#     (perf's DWARF sampling of it included) vs 15.8 %, JACK thread 3.7 %; xruns 0 vs 0 (load
#     had dropped to 4 by then).
#     plain path, and refresh passes no longer asking the X server about the window on every
#     widget: start 0.94 s vs 5.41 s; two decks playing 15.2 % vs 147.1 % (0.10x), message
#     thread 7.7 % vs 14.9 %, JACK thread 5.4 %; xruns playing 303 vs 42, idle 0 vs 190, server
#     alone 0 (load 27). The paint count then covered every time-line view (22 on screen, the
#     overviews and the deck panels' views among them) and read 62.3 a second for each deck; it
#     now covers the decks' scrolling waveforms only, and the program logs how many are on
#     screen (2): each painted 30 times a second at the frame rate of 30, once a frame.
#   Merged, at load 2-5 (RUNS=1): start 1.02 s vs 6.02 s (0.17x); CPU idle 8.1 % vs 19.2 %; two
#   decks playing 15.7 % vs 181.5 % (0.09x), message thread 9.2 % vs 17.1 %; xruns playing 0 vs
#   0, idle 0 vs 6, server alone 3; each scrolling waveform 30.0 paints a second at 30 frames.
#   Those Zindo figures had an empty collection: a first start made a new collection_0 beside
#   the collection.zindodb written here. With the 10,000 tracks really open (the start-up now
#   opens the collection kept in the usual place), RUNS=1, load 1-6: start 1.70 s vs 5.25 s
#   (0.32x); two decks playing 17.6 % vs 198.6 % (0.09x), message thread 11.6 % vs 17.3 %, of
#   which about half was this script's own layout dump asking the X server whether each element
#   shows (PERF=1); with the dump asking once a pass: start 1.85 s vs 6.23 s (0.30x); CPU idle
#   9.8 % vs 33.8 %, message thread 3.0 % vs 9.0 %; two decks playing 19.0 % vs 233.3 %
#   (0.08x), message thread 9.7 % vs 24.0 %; xruns 0 vs 0 (server alone 0); each scrolling
#   waveform 30.1 paints a second at 30 frames.
#   The xruns follow the machine's load more than either program: the JACK log blames the
#   clients in turn (Zindo 99, Mixxx 140, this script's own peer-watch 297 in the last run);
#   Zindo's JACK thread and peer-watch's are libjack's real-time threads (SCHED_FIFO 5 under
#   the server's 10).
#   The table now splits the xruns: those the server blames on Zindo (its thread not yet woken,
#   or its callback still running when the cycle ended) and those where the server's own timer
#   woke late. Two runs at load 27-42 beside six builds (RUNS=1 CPU_SECONDS=60): playing 89 then
#   0, 32 busy loops 69 then 1 (18 then 0 blamed on Zindo), server alone 27 then 4; the blamed
#   ones follow a late wake-up of the server by 30-50 us, and peer-watch, a client that does
#   nothing, is blamed beside Zindo in the same cycles.
#   With the engine resting while nothing plays (RUNS=1, load 69 then 29, other engineers
#   building): start 1.94 s vs 7.14 s; idle 4.4 % vs 16.4 %; two decks playing 24.2 % vs
#   180.5 %, message thread 11.5 % vs 19.7 %, beside 32 busy loops 10.8 % vs 12.1 %; resident
#   once both decks loaded 637 MB (anonymous 377, shared 111) with the video at its default, 413
#   MB (221, 111) with VIDEO=0 (load 40); xruns idle 7, playing 21, beside the busy loops 0,
#   server alone 0 (blamed on Zindo 1 / 10 / 1). The VIDEO=0 run's idle window had 159 (55
#   blamed on Zindo, 44 of them not yet woken, the server's timer 30 times late; load 40).
#   With the frame clock resting as well and the video's effect stages made on first use
#   (RUNS=1 HOG=0, video at its default, load 43 then 53): start 1.78 s vs 7.24 s; idle 2.5 %
#   vs 11.6 % (message thread 0.4 % vs 4.8 %); two decks playing 19.2 % vs 147.6 %, message
#   thread 9.0 % vs 16.4 %; each scrolling waveform painted 58.3 times a second at 60 frames;
#   resident once both decks loaded 555 MB (anonymous 318, shared 111); xruns idle 0, playing 2
#   (Mixxx 2), none blamed on Zindo.
#   The message thread's profile (PERF=1) with the plain path: a fifth of its time in
#   synchronous X requests (XGetWindowProperty under _XReply; the program's own frames were
#   not symbolised in that run). JUCE's Component::isShowing makes one such request (is the
#   window minimised?) on every call, and refresh passes asked it for every dirty widget on
#   every frame; they now take a per-frame answer. The message-thread share measured after
#   that (7.7 %) is within the noise of the runs before it.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build}"
runs="${RUNS:-3}"
cpu_seconds="${CPU_SECONDS:-20}"
tracks="${TRACKS:-10000}"
settle_seconds="${SETTLE_SECONDS:-8}"
hog="${HOG:-$((2 * $(nproc)))}"

say() { echo "compare-with-mixxx: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# --- what it needs, from Debian -------------------------------------------------------------
# Mixxx is measured when it is installed; without it the script measures Zindo alone and says so.
packages=(jackd2 libjack-jackd2-dev libx11-dev gcc g++ xvfb xauth xdotool x11-utils imagemagick sqlite3 sox procps)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  say "installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || {
    say "could not install ${missing[*]}"; exit 1; }
fi

if command -v mixxx >/dev/null; then have_mixxx=yes; else have_mixxx=no; say "Mixxx is not installed: Zindo is measured alone"; fi

if [ ! -x "$build/bin/Zindo" ] || [ ! -x "$build/bin/zindo-make-collection" ]; then
  say "building Zindo and zindo-make-collection in $build"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=WARNING || exit 1
  fi
  cmake --build "$build" -j4 --target Zindo zindo-make-collection || exit 1
fi

work="$(mktemp -d /tmp/peerbench.XXXXXX)"
jack_name="peerbench-$$"
xvfb_pid=""
jack_pid=""
program_pid=""

# stop_pid and the busy loops are the program benchmarks' shared ones (the functions defined
# below take the place of its others).
. "$repo/bench/program/own-program.sh"

cleanup() {
  stop_hog 2>/dev/null
  stop_pid "$program_pid" 5
  stop_pid "$jack_pid" 5
  stop_pid "$xvfb_pid" 2
  [ -n "${display_number:-}" ] && rm -f "/tmp/.X$display_number-lock" "/tmp/.X11-unix/X$display_number"
  # Only this server's own shared-memory files: other servers on the machine keep theirs.
  rm -f /dev/shm/jack_"$jack_name"_* /dev/shm/jack_sem.*_"$jack_name"_* 2>/dev/null
  if [ "${KEEP:-0}" = 1 ]; then say "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- a display and a JACK server of our own -------------------------------------------------
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 30 display_number <"$work/displayfd"; then
  say "Xvfb did not start"; cat "$work/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$display_number"
export JACK_DEFAULT_SERVER="$jack_name"
jackd -n "$jack_name" -d dummy -r 44100 -p 256 >"$work/jackd.log" 2>&1 &
jack_pid=$!
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_lsp >/dev/null 2>&1 || { say "jackd did not start"; cat "$work/jackd.log" >&2; exit 1; }

cc -O2 -std=c11 -Wall -o "$work/jack-watch" "$here/jack-watch.c" -ljack -lm || exit 1
cc -O2 -std=c11 -Wall -o "$work/xdnd-drop" "$here/xdnd-drop.c" -lX11 || exit 1

# --- the tracks -----------------------------------------------------------------------------
# The played tracks: five minutes of generated music each (drums, bass, pads: make-music.cpp),
# house at 124 BPM in A minor on deck A, pop at 126 BPM in D major on deck B.
c++ -O2 -std=c++17 -I "$here/.." -o "$work/make-music" "$here/make-music.cpp" || exit 1
"$work/make-music" house 124 300 9 1 "$work/play.wav" || exit 1
"$work/make-music" pop 126 300 2 0 "$work/play-b.wav" || exit 1

zindo_home="$work/home-zindo"
mkdir -p "$zindo_home/Music/Brelvox"
"$build/bin/zindo-make-collection" "$zindo_home/Music/Brelvox/collection.zindodb" "$tracks" >&2 || exit 1
# VIDEO=0 switches Zindo's "Activate Video" off in its settings; otherwise it is at its default (on).
zindo_video="${VIDEO:-default}"
if [ "$zindo_video" = 0 ]; then
  mkdir -p "$zindo_home/.config/Brelvox"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="Activate Video" val="0"/></PROPERTIES>\n' \
    >"$zindo_home/.config/Brelvox/Brelvox.settings"
fi

mixxx_home="$work/home-mixxx"
mixxx_settings="$mixxx_home/.mixxx"
mkdir -p "$mixxx_home" "$work/music"
[ "$have_mixxx" = yes ] && {
sox -n -r 8000 -c 1 -b 16 "$work/short.wav" synth 0.2 sine 440 || exit 1
# The two played tracks are in the collection (searched for and dragged to the decks): with them
# the folder holds TRACKS files.
for n in $(seq -w 1 $((tracks - 2))); do cp "$work/short.wav" "$work/music/track-$n.wav"; done
rm -f "$work/short.wav"
cp "$work/play.wav" "$work/music/deck-a.wav"
cp "$work/play-b.wav" "$work/music/deck-b.wav"
}

now() { date +%s.%N; }

# --- one start: PID of the program in program_pid, seconds to a settled window on stdout -----
start_program() { # LOG COMMAND...: starts it in the background, sets program_pid
  local log="$1"; shift
  "$@" >"$log" 2>&1 &
  program_pid=$!
}

main_window_of() { # NAME-REGEX: the largest visible window of that name, when at least 640 x 360
  local id best="" best_area=0 WIDTH HEIGHT
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    [ "${WIDTH:-0}" -ge 640 ] && [ "${HEIGHT:-0}" -ge 360 ] || continue
    if [ $((WIDTH * HEIGHT)) -gt "$best_area" ]; then best="$id"; best_area=$((WIDTH * HEIGHT)); fi
  done
  echo "$best"
}

# NAME-REGEX START LABEL: seconds from START to the first frame of the main window's settled
# picture. A frame counts once the window is mapped, at least 640 x 360 and shows a picture (64
# colours or more: an unpainted window does not). The picture is settled when, for SETTLE_SECONDS,
# no frame differs from its predecessor in 0.1 % of its pixels or more (a clock or a meter may
# move) and the window keeps its size: a loading screen inside the main window that stays for a
# moment therefore does not count as the usable window. The first settled frame is kept as
# LABEL-usable.png.
time_to_settled_window() {
  local name="$1" start="$2" label="$3" deadline window shot shot_time differ pixels colours
  local previous="" changed_time="" changed=1
  deadline=$(( $(date +%s) + 120 ))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    kill -0 "$program_pid" 2>/dev/null || { echo "exited"; return 1; }
    window="$(main_window_of "$name")"
    if [ -z "$window" ]; then sleep 0.02; continue; fi
    shot="$work/frame.png"
    shot_time="$(now)"
    import -silent -window "$window" "$shot" 2>/dev/null || { sleep 0.05; continue; }
    read -r pixels colours < <(identify -format '%[fx:w*h] %k\n' "$shot" 2>/dev/null)
    if [ "${colours:-0}" -lt 64 ]; then previous=""; changed_time=""; continue; fi
    changed=1
    if [ -n "$previous" ]; then
      differ="$(compare -metric AE -fuzz 2% "$previous" "$shot" null: 2>&1 >/dev/null | cut -d' ' -f1)"
      # A frame of another size (the window was still being laid out) counts as changed.
      if [[ "$differ" =~ ^[0-9.e+]+$ ]] && awk -v d="$differ" -v p="$pixels" 'BEGIN { exit !(d < p * 0.001) }'; then
        changed=0
      fi
    fi
    if [ "$changed" = 1 ] || [ -z "$changed_time" ]; then
      changed_time="$shot_time"
      cp "$shot" "$work/$label-usable.png"
    elif awk -v n="$shot_time" -v c="$changed_time" -v q="$settle_seconds" 'BEGIN { exit !(n - c >= q) }'; then
      awk -v a="$changed_time" -v s="$start" 'BEGIN { printf "%.2f\n", a - s }'
      return 0
    fi
    mv "$shot" "$work/previous.png"
    previous="$work/previous.png"
  done
  echo "timeout"
  return 1
}

# --- CPU over a window, per thread ---------------------------------------------------------
field() { echo "$1" | cut -d' ' -f"$2"; }
ticks_per_second="$(getconf CLK_TCK)"
thread_ticks() { # PID: "TID TICKS" per thread (utime + stime); the command name may hold blanks
  local stat
  for stat in /proc/"$1"/task/*/stat; do
    awk '{ sub(/^.*\) /, ""); print FILENAME, $12 + $13 }' "$stat" 2>/dev/null
  done | sed -E 's#^/proc/[0-9]+/task/([0-9]+)/stat#\1#'
}

# The threads of PID with real-time scheduling (SCHED_FIFO or SCHED_RR), one "TID" a line:
# a JACK client's process thread is one of them.
realtime_threads() {
  local stat
  for stat in /proc/"$1"/task/*/stat; do
    awk '{ sub(/^.*\) /, ""); if ($39 == 1 || $39 == 2) print FILENAME }' "$stat" 2>/dev/null
  done | sed -E 's#^/proc/[0-9]+/task/([0-9]+)/stat#\1#'
}

# PID PORTS...: prints "process% main% xruns peak audio% top-threads" over cpu_seconds, where
# audio% is the share of one core of the audio thread: the thread audio_tid names when set (the
# program's trace tells it), else the busiest thread with real-time scheduling ("n/a" when none)
measure_cpu() {
  local pid="$1"; shift
  local before after watch rt
  before="$(thread_ticks "$pid")"
  local t0; t0="$(now)"
  watch="$("$work/jack-watch" "$cpu_seconds" "$@" 2>>"$work/jack-watch.log")"
  local t1; t1="$(now)"
  after="$(thread_ticks "$pid")"
  rt="$(realtime_threads "$pid" | tr '\n' ' ')"
  local names
  names="$(for f in /proc/"$pid"/task/*/comm; do t="${f#/proc/$pid/task/}"; echo "${t%/comm} $(tr ' ' '_' <"$f")"; done 2>/dev/null)"
  awk -v pid="$pid" -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" -v watch="$watch" \
      -v names="$names" -v before="$before" -v after="$after" -v rt="$rt" -v audio="${audio_tid:-}" 'BEGIN {
    n = split(before, b, "\n"); for (i = 1; i <= n; ++i) { split(b[i], f, " "); start[f[1]] = f[2] }
    n = split(names, m, "\n"); for (i = 1; i <= n; ++i) { split(m[i], f, " "); name[f[1]] = f[2] }
    n = split(after, a, "\n"); total = 0; main = 0; top = ""
    span = (t1 - t0) * hz
    for (i = 1; i <= n; ++i) {
      split(a[i], f, " "); used = f[2] - (f[1] in start ? start[f[1]] : 0)
      total += used; if (f[1] == pid) main = used
      share[f[1]] = used
    }
    if (audio == "") { n = split(rt, r, " "); for (i = 1; i <= n; ++i) if (audio == "" || share[r[i]] > share[audio]) audio = r[i] }
    audioShare = (audio != "" && audio in share) ? sprintf("%.1f", 100 * share[audio] / span) : "n/a"
    # the three busiest threads, for the notes
    for (k = 0; k < 3; ++k) {
      best = ""; for (t in share) if (best == "" || share[t] > share[best]) best = t
      if (best == "" || share[best] <= 0) break
      top = top sprintf("%s%s=%.1f%%", top == "" ? "" : " ", (best in name ? name[best] : best), 100 * share[best] / span)
      delete share[best]
    }
    split(watch, w, " ")
    printf "%.1f %.1f %s %s %s %s\n", 100 * total / span, 100 * main / span, (w[2] == "" ? "?" : w[2]), (w[4] == "" ? "?" : w[4]), audioShare, (top == "" ? "-" : top)
  }'
}

# NAME FROM: the xruns since line FROM of the server's log that the server blames on client NAME
# (its callback had not finished when the cycle ended), beside those where the server's own
# timer woke late, which no client causes
log_lines() { wc -l <"$work/jackd.log"; }
# (printed as "all:woken late:still running", woken late being "Triggered": the system had not
# yet run the client's thread when the cycle ended)
blamed() {
  tail -n +"$(( $2 + 1 ))" "$work/jackd.log" | awk -v c="$1" '
    index($0, "XRun: client = " c " was not finished") { ++all; if ($0 ~ /state = Triggered/) ++woken; else ++running }
    index($0, "XRun: client " c " finished after") { ++all; ++running }
    END { printf "%d:%d:%d\n", all, woken, running }'
}
late_wakeups() { tail -n +"$(( $1 + 1 ))" "$work/jackd.log" | grep -c "JackTimedDriver::Process XRun" ; }

median() { tr ' ' '\n' | grep -E '^[0-9.]+$' | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

zindo_start() { # LABEL: the program with its skin's places and its control log in the work folder
  rm -f "$work/zindo-layout.txt" "$work/zindo-control.log"
  rm -f "$work/zindo-trace.txt"
  HOME="$zindo_home" ZINDO_LAYOUT_DUMP="$work/zindo-layout.txt" ZINDO_CONTROL_LOG="$work/zindo-control.log" ZINDO_TRACE="$work/zindo-trace.txt" \
    start_program "$work/zindo-$1.log" "$build/bin/Zindo"
}
# ID: "X Y" of the centre of the skin element, in screen pixels, from the latest layout dump
zindo_centre_of() {
  tr -d '\r' <"$work/zindo-layout.txt" 2>/dev/null | awk -v id="$1" '$1 == id && $6 == "true" { x = $2 + int($4 / 2); y = $3 + int($5 / 2) } END { if (x != "") print x, y }'
}
# ALIAS VALUE [SECONDS]: waits until the control log holds the value for the alias (default 60 s)
zindo_wait_logged() {
  local limit="${3:-60}"
  for _ in $(seq $((limit * 10))); do
    grep -qa " $1 $2\$" "$work/zindo-control.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# The latest count of the scrolling waveforms' paints that the control log holds: "MS
# waveformPaints COUNT" (written once a second)
zindo_paints() { grep -a ' waveformPaints ' "$work/zindo-control.log" 2>/dev/null | tail -n 1; }
# Zindo's diagnostics (its layout dump and the control log's state lines) hold still over each
# measured window: the figures are the program's as a user runs it, not this script's
# instruments'. The once-a-second paint counts keep coming.
. "$repo/bench/program/diagnostics-pause.sh"
zindo_hold() { hold_diagnostics "$work/zindo-control.log" "$1" || say "Zindo's diagnostics ran on in the measured window"; }
# ALIAS: the latest value the control log holds for it
zindo_latest() { grep -a " $1 " "$work/zindo-control.log" 2>/dev/null | tail -n 1 | cut -d' ' -f3-; }
# The audio thread's kernel id, from the trace's line about its real-time scheduling
zindo_audio_tid() { grep -ao 'Audio thread [0-9]*' "$work/zindo-trace.txt" 2>/dev/null | tail -n 1 | awk '{ print $3 }'; }
mixxx_run() { local label="$1"; shift; HOME="$mixxx_home" start_program "$work/mixxx-$label.log" mixxx --settingsPath "$mixxx_settings" "$@"; }

# PID FILE-NAME: "yes" when the process holds a file of that name open (its collection)
collection_open() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ "$(basename "$(readlink "$fd" 2>/dev/null)")" = "$2" ] && { echo yes; return; }
  done
  echo no
}

# WINDOW X Y: a click at a point given as fractions of the window's width and height. Mixxx's
# default skin at the size it opens with on a 1920 x 1080 screen is what these fractions fit; the
# screenshot mixxx-playing.png (KEEP=1) shows what came of them.
click_at() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
  xdotool mousemove --window "$1" "$(awk -v f="$2" -v w="$WIDTH" 'BEGIN { printf "%d", f * w }')" \
    "$(awk -v f="$3" -v h="$HEIGHT" 'BEGIN { printf "%d", f * h }')" click 1
}

# WINDOW TITLE DECK-X: types TITLE into Mixxx's search field, then drags the one row left to
# the deck whose track area is at DECK-X (fraction of the width), as a user would.
mixxx_load_deck() {
  local window="$1" title="$2" deck_x="$3" WIDTH HEIGHT x y to_x to_y step
  click_at "$window" 0.068 0.617
  xdotool key ctrl+a
  xdotool type --delay 30 "$title"
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
  x=$((WIDTH * 525 / 1000)); y=$((HEIGHT * 641 / 1000))
  to_x="$(awk -v f="$deck_x" -v w="$WIDTH" 'BEGIN { printf "%d", f * w }')"; to_y=$((HEIGHT * 405 / 1000))
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.3
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $((x + (to_x - x) * step / 8)) $((y + (to_y - y) * step / 8))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 1
}

# PID PATTERN: waits (at most 90 s) until the threads whose name holds PATTERN used no CPU for
# two seconds in a row
wait_threads_quiet() {
  local last="" current quiet=0
  for _ in $(seq 90); do
    current="$(for f in /proc/"$1"/task/*; do grep -q "$2" "$f/comm" 2>/dev/null && awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$f/stat"; done | awk '{ s += $1 } END { print s + 0 }')"
    if [ "$current" = "$last" ]; then quiet=$((quiet + 1)); [ "$quiet" -ge 2 ] && return 0; else quiet=0; fi
    last="$current"
    sleep 1
  done
}

zindo_window='^Zindo [0-9]'
mixxx_window='^Mixxx$'

# --- warm-ups (not counted): each program's first start, Mixxx's library scan -----------------
say "warm-up: Zindo's first start"
zindo_start warmup
time_to_settled_window "$zindo_window" "$(now)" zindo-warmup >/dev/null
stop_pid "$program_pid"; program_pid=""

scanned=0
if [ "$have_mixxx" = yes ]; then
say "warm-up: Mixxx's first start (makes its library), then its scan of $tracks tracks"
mixxx_run warmup1
for _ in $(seq 300); do
  [ -s "$mixxx_settings/mixxxdb.sqlite" ] && sqlite3 "$mixxx_settings/mixxxdb.sqlite" "select 1 from directories limit 0" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2
stop_pid "$program_pid"; program_pid=""
sqlite3 "$mixxx_settings/mixxxdb.sqlite" "insert or ignore into directories (directory) values ('$work/music')" || exit 1
mixxx_run warmup2
scanned=0
for _ in $(seq 600); do
  scanned="$(sqlite3 "$mixxx_settings/mixxxdb.sqlite" "select count(*) from library" 2>/dev/null || echo 0)"
  [ "$scanned" -ge "$tracks" ] 2>/dev/null && break
  sleep 0.5
done
sleep 2
stop_pid "$program_pid"; program_pid=""
say "Mixxx's library holds $scanned tracks"
fi

# --- start times, alternating so that a change of load falls on both -----------------------
zindo_times=(); mixxx_times=()
for run in $(seq "$runs"); do
  say "start $run of $runs"
  t0="$(now)"; zindo_start "start$run"; t="$(time_to_settled_window "$zindo_window" "$t0" "zindo-start$run")"; zindo_times+=("$t")
  stop_pid "$program_pid"; program_pid=""
  [ "$have_mixxx" = yes ] || continue
  t0="$(now)"; mixxx_run "start$run"; t="$(time_to_settled_window "$mixxx_window" "$t0" "mixxx-start$run")"; mixxx_times+=("$t")
  stop_pid "$program_pid"; program_pid=""
done
zindo_start_median="$(echo "${zindo_times[*]}" | median)"
mixxx_start_median="$(echo "${mixxx_times[*]}" | median)"

# --- a CPU hog beside the program: HOG busy loops (ordinary processes), ended by their PIDs ---

# --- CPU: idle with the window open, then two decks playing ---------------------------------
ports_of() { jack_lsp 2>/dev/null | grep -E "^$1:(out|Master)" | head -n 2; }

say "CPU: Zindo, idle"
zindo_start cpu
time_to_settled_window "$zindo_window" "$(now)" zindo-cpu >/dev/null
sleep 2
zindo_collection_open="$(collection_open "$program_pid" collection.zindodb)"
read -r -a zindo_ports <<<"$(ports_of Zindo | tr '\n' ' ')"
zindo_hold true
from="$(log_lines)"; zindo_idle="$(measure_cpu "$program_pid" "${zindo_ports[@]}")"; zindo_blamed_idle="$(blamed Zindo "$from")"; zindo_late_idle="$(late_wakeups "$from")"
zindo_hold false
# Zindo's decks take dropped files: the played tracks are dropped on the decks' drop zones as a
# file manager drops them, then, once both decks have loaded, their PLAY buttons are clicked. The
# control log and the output peak tell whether they played; the two-deck figures count only then.
window_zindo="$(main_window_of "$zindo_window")"
eval "$(xdotool getwindowgeometry --shell "$window_zindo" | grep -E '^(X|Y)=[0-9]+$')"
zindo_loaded=yes
for drop in "A 0x1 $work/play.wav" "B 0x2 $work/play-b.wav"; do
  read -r letter deck file <<<"$drop"
  read -r zx zy <<<"$(zindo_centre_of "playerDropZone$letter")"
  if [ -z "${zx:-}" ]; then say "Zindo's layout names no drop zone of deck $letter"; zindo_loaded=no; continue; fi
  "$work/xdnd-drop" "$window_zindo" $((zx - X)) $((zy - Y)) "$file" 2>>"$work/xdnd-drop.log" || true
  zindo_wait_logged "fam(Player)\\[$deck\\].Loaded" true 60 || { say "deck $letter did not load"; zindo_loaded=no; }
done
wait_threads_quiet "$program_pid" nalys
# PID: "total anonymous shared" resident MB of the process
resident_of() { awk '/^VmRSS:/ { t = $2 } /^RssAnon:/ { a = $2 } /^RssShmem:/ { s = $2 } END { printf "%.0f %.0f %.0f", t / 1024, a / 1024, s / 1024 }' "/proc/$1/status" 2>/dev/null; }
zindo_resident_loaded="$(resident_of "$program_pid")"
for letter in A B; do
  read -r zx zy <<<"$(zindo_centre_of "playPauseSlot$letter")"
  [ -n "${zx:-}" ] && xdotool mousemove "$zx" "$zy" click 1
  sleep 0.3
done
xdotool mousemove 1919 1079
for deck in 0x1 0x2; do
  zindo_wait_logged "fam(Player)\\[$deck\\].PlayPause" true 30 || { say "deck $deck did not start"; zindo_loaded=no; }
done
# Deck B pitched +1.64 % under key lock (both decks' default pitch mode), as a user would: the
# window takes the keys (no window manager), Tab makes deck B the current deck, and each tap of
# the built-in mapping's F (pitch step up) raises its speed by 0.01 %.
xdotool search --name "$zindo_window" windowfocus 2>/dev/null
for _ in 1 2 3; do
  [ "$(zindo_latest 'fam(Player)\[0x2\].IsActivePlayer')" = true ] && break
  xdotool key Tab; sleep 0.5
done
[ "$(zindo_latest 'fam(Player)\[0x2\].IsActivePlayer')" = true ] || say "deck B did not become the current deck"
for _ in $(seq 164); do xdotool key f; done
sleep 2
zindo_pitch_b="$(zindo_latest 'fam(Player)\[0x2\].PlayerPitch' | awk '{ printf "%+.2f %%", $1 }')"
zindo_keylock="$(zindo_latest 'fam(Player)\[0x1\].KeyLockOutput')/$(zindo_latest 'fam(Player)\[0x2\].KeyLockOutput')"
audio_tid="$(zindo_audio_tid)"
zindo_rt_note="$(grep -a 'Audio thread' "$work/zindo-trace.txt" 2>/dev/null | tail -n 1 | sed -E 's/^.*(Audio thread)/\1/')"
import -silent -window "$window_zindo" "$work/zindo-playing.png" 2>/dev/null
zindo_hold true
perf_pid=""; perf_main_pid=""
if [ "${PERF:-0}" = 1 ] && command -v perf >/dev/null; then
  # Every thread, sampled over the window; and the message thread (the process's own ID) with
  # its call stacks (the program has no frame pointers: DWARF unwinding).
  perf record -q -F 499 -p "$program_pid" -o "$work/zindo-playing.perf" -- sleep "$cpu_seconds" \
    >"$work/perf.log" 2>&1 &
  perf_pid=$!
  perf record -q -F 199 --call-graph dwarf,16384 -t "$program_pid" -o "$work/zindo-main.perf" -- sleep "$cpu_seconds" \
    >>"$work/perf.log" 2>&1 &
  perf_main_pid=$!
fi
zindo_paints_before="$(zindo_paints)"
from="$(log_lines)"; zindo_play="$(measure_cpu "$program_pid" "${zindo_ports[@]}")"; zindo_blamed_play="$(blamed Zindo "$from")"; zindo_late_play="$(late_wakeups "$from")"
zindo_paints_after="$(zindo_paints)"
zindo_views="$(grep -a ' waveformViews ' "$work/zindo-control.log" 2>/dev/null | tail -n 1 | cut -d' ' -f3)"
zindo_paint_rate="$(awk -v a="$zindo_paints_before" -v b="$zindo_paints_after" -v v="${zindo_views:-0}" 'BEGIN {
  split(a, x, " "); split(b, y, " ")
  if (x[3] == "" || y[3] == "" || y[1] <= x[1] || v < 1) print "n/a"; else printf "%.1f", (y[3] - x[3]) / ((y[1] - x[1]) / 1000) / v }')"
zindo_frame_rate="$(grep -a ' frameRate ' "$work/zindo-control.log" 2>/dev/null | tail -n 1 | cut -d' ' -f3)"
if [ -n "$perf_pid" ]; then
  wait "$perf_pid" "$perf_main_pid"
  {
    echo "== threads"
    perf report -i "$work/zindo-playing.perf" --no-children --sort pid --stdio 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 20
    echo "== functions, all threads"
    perf report -i "$work/zindo-playing.perf" --no-children --sort pid,dso,symbol --stdio 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 60
    echo "== message thread, inclusive"
    perf report -i "$work/zindo-main.perf" --children --sort symbol --stdio -g none 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 150
  } >"$work/zindo-playing-perf.txt"
  say "perf profile of Zindo playing: $work/zindo-playing-perf.txt (KEEP=1 keeps it)"
fi
zindo_played="$(awk -v p="$(field "$zindo_play" 4)" -v l="$zindo_loaded" 'BEGIN { print (p + 0 > 0 && l == "yes") ? "yes" : "no" }')"
zindo_hog="- - - - - -"
if [ "$hog" -gt 0 ]; then
  say "CPU: Zindo, two decks playing beside $hog busy loops"
  start_hog
  from="$(log_lines)"; zindo_hog="$(measure_cpu "$program_pid" "${zindo_ports[@]}")"; zindo_blamed_hog="$(blamed Zindo "$from")"; zindo_late_hog="$(late_wakeups "$from")"
  stop_hog
fi
zindo_hold false
stop_pid "$program_pid"; program_pid=""
audio_tid=""

mixxx_idle="n/a n/a n/a n/a n/a -"; mixxx_play="$mixxx_idle"; mixxx_hog="$mixxx_idle"; mixxx_collection_open="n/a"
if [ "$have_mixxx" = yes ]; then
say "CPU: Mixxx, idle, then two decks playing"
mixxx_run cpu
time_to_settled_window "$mixxx_window" "$(now)" mixxx-cpu >/dev/null
window_mixxx="$(main_window_of "$mixxx_window")"
mixxx_collection_open="$(collection_open "$program_pid" mixxxdb.sqlite)"
sleep 2
read -r -a mixxx_ports <<<"$(ports_of Mixxx | tr '\n' ' ')"
mixxx_idle="$(measure_cpu "$program_pid" "${mixxx_ports[@]}")"
mixxx_load_deck "$window_mixxx" deck-a 0.135
mixxx_load_deck "$window_mixxx" deck-b 0.780
# Loading analyses each track (beats, key, waveform): the decks play once that is over.
wait_threads_quiet "$program_pid" Analyzer
# No window manager runs on our display: a click on the empty part of the track list takes the
# focus from the search field, then the default mapping's play keys are typed as a user would.
xdotool key Escape
click_at "$window_mixxx" 0.525 0.838
xdotool key --delay 200 d l
sleep 2
import -silent -window "$window_mixxx" "$work/mixxx-playing.png" 2>/dev/null
mixxx_play="$(measure_cpu "$program_pid" "${mixxx_ports[@]}")"
if [ "$hog" -gt 0 ]; then
  say "CPU: Mixxx, two decks playing beside $hog busy loops"
  start_hog
  mixxx_hog="$(measure_cpu "$program_pid" "${mixxx_ports[@]}")"
  stop_hog
fi
stop_pid "$program_pid"; program_pid=""
fi

say "xruns of the JACK server alone, for comparison"
from="$(log_lines)"; baseline="$("$work/jack-watch" "$cpu_seconds" 2>>"$work/jack-watch.log")"; baseline_late="$(late_wakeups "$from")"

# --- the table ------------------------------------------------------------------------------
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a !~ /^[0-9.]+$/ || b !~ /^[0-9.]+$/ || b == 0) print "n/a"; else printf "%.2f", a / b }'; }

if [ "$zindo_played" = yes ]; then
  zp1="$(field "$zindo_play" 1)"; zp2="$(field "$zindo_play" 2)"; zp3="$(field "$zindo_play" 3)"; zp4="$(field "$zindo_play" 4)"
  zindo_play_note="measured (tracks dropped on the decks' drop zones, their PLAY buttons clicked)"
else
  zp1="n/a"; zp2="n/a"; zp3="n/a"; zp4="$(field "$zindo_play" 4)"
  zindo_play_note="not measured: the tracks dropped on the decks did not play (output peak $zp4, loaded and started: $zindo_loaded; see xdnd-drop.log, zindo-control.log and zindo-playing.png with KEEP=1)"
fi
echo
mixxx_label="$( [ "$have_mixxx" = yes ] && echo "Mixxx $(dpkg-query -W -f='${Version}' mixxx 2>/dev/null)" || echo "Mixxx (not installed: its column says n/a)")"
echo "Zindo beside $mixxx_label, $tracks-track collections, Xvfb 1920x1080, jackd -d dummy -r 44100 -p 256"
echo "machine: $(nproc) cores, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "starts: Zindo ${zindo_times[*]} s; Mixxx ${mixxx_times[*]} s (first frame of a picture that then stays for ${settle_seconds} s, under 0.1 % of pixels changing)"
echo
printf '%-44s %12s %12s %8s %8s\n' "figure" "Zindo" "Mixxx" "ratio" "target"
printf '%-44s %12s %12s %8s %8s\n' "start to usable window, s (median of $runs)" "$zindo_start_median" "$mixxx_start_median" "$(ratio "$zindo_start_median" "$mixxx_start_median")" "<= 1.0"
printf '%-44s %12s %12s %8s %8s\n' "CPU idle, window open, % of one core" "$(field "$zindo_idle" 1)" "$(field "$mixxx_idle" 1)" "$(ratio "$(field "$zindo_idle" 1)" "$(field "$mixxx_idle" 1)")" "-"
printf '%-44s %12s %12s %8s %8s\n' "  main (message) thread, idle, %" "$(field "$zindo_idle" 2)" "$(field "$mixxx_idle" 2)" "" "-"
printf '%-44s %12s %12s %8s %8s\n' "CPU two decks playing, % of one core" "$zp1" "$(field "$mixxx_play" 1)" "$(ratio "$zp1" "$(field "$mixxx_play" 1)")" "<= 1.0"
printf '%-44s %12s %12s %8s %8s\n' "  main (message) thread, playing, %" "$zp2" "$(field "$mixxx_play" 2)" "" "<= 10 %"
printf '%-44s %12s %12s %8s %8s\n' "JACK xruns over ${cpu_seconds} s, idle" "$(field "$zindo_idle" 3)" "$(field "$mixxx_idle" 3)" "" "0"
printf '%-44s %12s %12s %8s %8s\n' "JACK xruns over ${cpu_seconds} s, playing" "$zp3" "$(field "$mixxx_play" 3)" "" "0"
printf '%-44s %12s %12s %8s %8s\n' "  audio thread, playing, % of one core" "$(field "$zindo_play" 5)" "$(field "$mixxx_play" 5)" "" "<= 15 %"
printf '%-44s %12s %12s %8s %8s\n' "JACK xruns over ${cpu_seconds} s, $hog busy loops" "$(field "$zindo_hog" 3)" "$(field "$mixxx_hog" 3)" "" "0"
printf '%-44s %12s %12s %8s %8s\n' "  main (message) thread beside them, %" "$(field "$zindo_hog" 2)" "$(field "$mixxx_hog" 2)" "" "<= 10 %"
printf '%-44s %12s %12s %8s %8s\n' "  audio thread beside them, % of one core" "$(field "$zindo_hog" 5)" "$(field "$mixxx_hog" 5)" "" "<= 15 %"
printf '%-44s %12s %12s %8s %8s\n' "JACK xruns over ${cpu_seconds} s, server alone" "$(field "$baseline" 2)" "" "" ""
printf '%-44s %12s %12s %8s %8s\n' "  blamed on Zindo (all:not woken:running)" "${zindo_blamed_idle:-n/a}/${zindo_blamed_play:-n/a}/${zindo_blamed_hog:-n/a}" "" "" "0"
printf '%-44s %12s %12s %8s %8s\n' "  server's timer woke late: idle/play/hog/alone" "${zindo_late_idle:-n/a}/${zindo_late_play:-n/a}/${zindo_late_hog:-n/a}/${baseline_late:-n/a}" "" "" ""
printf '%-44s %12s %12s %8s %8s\n' "collection file open once started" "$zindo_collection_open" "$mixxx_collection_open" "" "yes"
printf '%-44s %12s %12s %8s %8s\n' "resident MB, two decks loaded (anon, shmem)" "$(echo "${zindo_resident_loaded:-n/a}" | awk 'NF == 3 { printf "%s (%s, %s)", $1, $2, $3; next } { print }')" "" "" "<= 400"
printf '%-44s %12s %12s %8s %8s\n' "output peak while playing (0 = silent)" "$zp4" "$(field "$mixxx_play" 4)" "" "> 0"
echo
echo "busiest threads, Zindo idle:   $(echo "$zindo_idle" | cut -d' ' -f6-)"
echo "busiest threads, Mixxx idle:   $(echo "$mixxx_idle" | cut -d' ' -f6-)"
echo "busiest threads, Zindo playing: $(echo "$zindo_play" | cut -d' ' -f6-)"
echo "busiest threads, Mixxx playing: $(echo "$mixxx_play" | cut -d' ' -f6-)"
echo "Zindo two decks playing: $zindo_play_note"
echo "Zindo's \"Activate Video\": $( [ "$zindo_video" = 0 ] && echo off || echo "at its default (on)")"
echo "Zindo's decks: generated music (house 124 BPM on A, pop 126 BPM on B), key lock A/B: ${zindo_keylock:-n/a}, deck B's pitch ${zindo_pitch_b:-n/a} (164 taps of F); Mixxx's decks play the same tracks at their own tempo"
echo "Zindo's audio thread: ${zindo_rt_note:-the trace names none}"
echo "scrolling waveform paints while playing: ${zindo_paint_rate:-n/a} a second for each of the ${zindo_views:-n/a} scrolling waveforms on screen, at a frame rate of ${zindo_frame_rate:-n/a} (the program's \"Refresh Rate\"; Xvfb has no display refresh of its own)"
exit 0
