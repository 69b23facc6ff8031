#!/usr/bin/env bash
# Everything `make test` runs after the main build. First the tests under Xvfb, alone (the
# start-up and quit tests hold the program to its own time bounds, which a loaded machine
# would stretch), and the slowest ten. Then two chains side by side, so that the phases that
# wait (benchmarks, fuzzing at half the cores) overlap the sanitizer builds, which keep the
# processor busy:
#   main:        each benchmark once (bench-smoke.sh), then the fuzz targets (fuzz-tests.sh,
#                build-fuzz/)
#   sanitizers:  the audio-path tests under RealtimeSanitizer (rtsan-tests.sh, build-rtsan/),
#                then the threaded modules' tests under ThreadSanitizer (tsan-tests.sh,
#                build-tsan/)
# Each line of a chain's output carries its name; a chain stops at its first failing phase.
# At the end the phase times are listed, and the last lines of a failed chain are printed
# again, so that the cause is at the bottom of the log. A sanitizer build folder that passed is
# removed when its phase ends, so the disk holds the main build and at most two sanitizer builds
# (one, when the disk has little room: the chains then run one after the other).
#   BUILD_DIR   the main build (default build)
#   JOBS        jobs of each chain (default: every core); two builds running at once are kept
#               from piling up by a load limit of JOBS + 4
#   PHASE_LOG   file the phase times are appended to (scripts/phase.sh)
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs" FUZZ_BUILD_JOBS="$jobs" ZINDO_BUILD_LOAD="$(( jobs + 4 ))"
logs="$build_dir/checks"
mkdir -p "$logs"

main_chain() {
  bash scripts/phase.sh benchmarks bash scripts/bench-smoke.sh "$build_dir" || return $?
  bash scripts/fuzz-tests.sh || return $?
  rm -rf build-fuzz
}

sanitizer_chain() {
  bash scripts/rtsan-tests.sh || return $?
  rm -rf build-rtsan
  bash scripts/tsan-tests.sh
}

# Runs one chain with its name before each line of its output, into its log and to the screen.
run_chain() {
  local name="$1" function="$2"
  { "$function"; echo "$?" >"$logs/$name.status"; } 2>&1 |
    tee "$logs/$name.log" | sed -u "s/^/[$name] /"
}

# The MIDI tests of the real ALSA path need the sequencer: where it is missing, its dummy client
# is loaded if the machine allows it (root, or sudo without a password, and a kernel with
# modules); otherwise those tests skip, and this line says why.
seq_note=""
if [ ! -e /dev/snd/seq ]; then
  if ! command -v modprobe >/dev/null 2>&1; then
    seq_note="there is no modprobe"
  elif [ "$(id -u)" -eq 0 ]; then
    modprobe snd-seq-dummy 2>/dev/null || seq_note="modprobe snd-seq-dummy failed"
  else
    sudo -n modprobe snd-seq-dummy 2>/dev/null || seq_note="sudo -n modprobe snd-seq-dummy failed"
  fi
  # The device node comes from udev, a moment after the module.
  for _ in 1 2 3 4 5 6 7 8 9 10; do [ -e /dev/snd/seq ] || [ -n "$seq_note" ] || sleep 0.2; done
fi
if [ -e /dev/snd/seq ]; then
  echo "checks: ALSA sequencer present (/dev/snd/seq): the MIDI tests run against it"
else
  echo "checks: no ALSA sequencer (/dev/snd/seq) and snd-seq-dummy not loaded (${seq_note:-it did not appear}): the ALSA MIDI tests skip"
fi

status=0
bash scripts/phase.sh tests bash scripts/main-tests.sh "$build_dir" || status=$?
bash scripts/slowest-tests.sh "$build_dir"
[ "$status" -eq 0 ] || exit "$status"

rm -f "$logs"/*.status
# Side by side, the fuzz and ThreadSanitizer builds need about 7 GB beside the main build; on a
# disk with less than that free (and some room to spare) the chains run one after the other.
free_gb=$(df --output=avail -BG . | tail -n 1 | tr -dc '0-9')
if [ "${free_gb:-0}" -ge 12 ]; then
  run_chain main main_chain &
  main_pid=$!
  run_chain sanitizers sanitizer_chain &
  sanitizers_pid=$!
  wait "$main_pid" "$sanitizers_pid"
else
  echo "checks: ${free_gb:-0} GB free on the disk: the two chains run one after the other"
  run_chain main main_chain
  run_chain sanitizers sanitizer_chain
fi

failed=0
for name in main sanitizers; do
  status=$(cat "$logs/$name.status" 2>/dev/null || echo missing)
  if [ "$status" != 0 ]; then
    echo
    echo "checks: the $name chain failed (exit $status); its last lines (whole log: $logs/$name.log):"
    tail -n 80 "$logs/$name.log"
    failed=1
  fi
done
exit "$failed"
