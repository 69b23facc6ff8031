#!/usr/bin/env bash
# Builds the audio-path modules' tests with RealtimeSanitizer (clang 22, -DZINDO_RTSAN=ON) in a
# second build folder and runs them: an allocation, a lock or a blocking call inside a function
# marked ZINDO_REALTIME stops that test with its stack.
set -euo pipefail

# The test targets of every module whose code runs on the audio thread. A new audio module adds
# its test target here.
audio_path_tests=(
  audio_test
  xfx_test
  vsp_test
  fx_test
  velqa_audio_test
  velqa_main_test
)

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${RTSAN_BUILD_DIR:-$here/build-rtsan}"
jobs="${JOBS:-$(nproc)}"
llvm_bin=/usr/lib/llvm-22/bin

if [ ! -x "$llvm_bin/clang++" ]; then
  echo "rtsan-tests: clang 22 is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$llvm_bin/clang" -DCMAKE_CXX_COMPILER="$llvm_bin/clang++" \
  -DZINDO_RTSAN=ON >/dev/null
cmake --build "$build_dir" -j "$jobs" --target "${audio_path_tests[@]}"

# Only the executables built above have tests; ctest lists the others as "<target>_NOT_BUILT".
# halt_on_error is RealtimeSanitizer's default, stated so that nobody turns it off by accident;
# llvm-symbolizer names the functions in its stacks.
PATH="$llvm_bin:$PATH" RTSAN_OPTIONS="halt_on_error=true${RTSAN_OPTIONS:+:$RTSAN_OPTIONS}" \
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -E '_NOT_BUILT$'
