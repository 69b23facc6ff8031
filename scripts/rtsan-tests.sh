#!/usr/bin/env bash
# Builds the audio-path modules' tests with RealtimeSanitizer (clang 22, -DZINDO_RTSAN=ON) in a
# second build folder and runs them: an allocation, a lock or a blocking call inside a function
# marked ZINDO_REALTIME stops that test with its stack.
set -euo pipefail

# The test folders of every module whose code runs on the audio thread. A new audio module adds
# its folder here.
audio_path_tests=(
  audio
  xfx
  vsp
  fx
  fx/templates
  velqa/core/audio
  velqa/core/audio/devices
  velqa/core/audio/jack
  velqa/core/audio/minifx
  velqa/core/audio/sync
  velqa/engine/main
  velqa/engine/media
  velqa/engine/main/session
  velqa/ui/session
  velqa/engine/sampler
  velqa/engine/sampler/clock
  velqa/engine/player/sources
  velqa/engine/player/warping
  velqa/engine/player/timing
  velqa/engine/player/deck
  velqa/engine/player/loop
  velqa/engine/player/transport
  velqa/engine/player/preview
  velqa/engine/player/controller
  velqa/engine/external_control
  velqa/core/plugin/host
  lumapane/plugin
  velqa/ui/player/jog
  velqa/ui/player/strip
  velqa/ui/player/turntable
  velqa/ui/mixer
  rec
)

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${RTSAN_BUILD_DIR:-$here/build-rtsan}"
jobs="${JOBS:-$(nproc)}"
llvm_bin=/usr/lib/llvm-22/bin

if [ ! -x "$llvm_bin/clang++" ]; then
  echo "rtsan-tests: clang 22 is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

start=$(date +%s)
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$llvm_bin/clang" -DCMAKE_CXX_COMPILER="$llvm_bin/clang++" \
  -DZINDO_RTSAN=ON >/dev/null

# Ninja's per-folder targets: each folder's test executable and what it links.
targets=()
for dir in "${audio_path_tests[@]}"; do
  targets+=("tests/$dir/all")
done
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}" ${ZINDO_BUILD_LOAD:+-- -l "$ZINDO_BUILD_LOAD"}
built=$(date +%s)
bash "$here/scripts/phase.sh" --record rtsan-build "$(( built - start ))"

# halt_on_error is RealtimeSanitizer's default, stated so that nobody turns it off by accident;
# llvm-symbolizer names the functions in its stacks.
export PATH="$llvm_bin:$PATH"
export RTSAN_OPTIONS="halt_on_error=true${RTSAN_OPTIONS:+:$RTSAN_OPTIONS}"
# A folder's tests include those of the folders below it: each test folder runs once, under the
# highest listed folder that holds it, and the folders run side by side.
run_dirs=()
for dir in "${audio_path_tests[@]}"; do
  nested=0
  for other in "${audio_path_tests[@]}"; do
    case "$dir" in "$other"/*) nested=1 ;; esac
  done
  [ "$nested" -eq 1 ] || run_dirs+=("$dir")
done
logs="$build_dir/rtsan-logs"
rm -rf "$logs"
mkdir -p "$logs"
run_dir() {
  local dir="$1" build_dir="$2" logs="$3" jobs="$4"
  local log="$logs/${dir//\//_}.log"
  if ctest --test-dir "$build_dir/tests/$dir" --output-on-failure -j "$jobs" >"$log" 2>&1; then
    echo ok >"$log.status"
  else
    echo failed >"$log.status"
  fi
}
export -f run_dir
parallel_dirs=$(( jobs / 4 > 0 ? jobs / 4 : 1 ))
printf '%s\n' "${run_dirs[@]}" |
  xargs -P "$parallel_dirs" -I{} bash -c 'run_dir "$@"' _ {} "$build_dir" "$logs" 4
failed=()
for dir in "${run_dirs[@]}"; do
  log="$logs/${dir//\//_}.log"
  if [ "$(cat "$log.status" 2>/dev/null)" = ok ]; then
    echo "rtsan-tests: $dir: $(grep -E '^[0-9]+% tests passed' "$log" || echo passed)"
  else
    cat "$log"
    failed+=("$dir")
  fi
done

bash "$here/scripts/phase.sh" --record rtsan-run "$(( $(date +%s) - built ))"

if [ "${#failed[@]}" -gt 0 ]; then
  echo "rtsan-tests: failed in ${failed[*]}" >&2
  exit 1
fi
echo "rtsan-tests: the audio-path tests pass under RealtimeSanitizer"
