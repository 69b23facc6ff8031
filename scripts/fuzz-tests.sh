#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang-22 (libFuzzer, AddressSanitizer, UBSan) in a
# build folder of their own, then runs every target for a short bounded time, several at once,
# starting from its regression corpus. Fails on any finding (crash, sanitizer report, hang,
# leak) and prints the executions of each target. The same folder builds and runs the tests
# that must pass under AddressSanitizer too (component ownership both ways; list below).
#
#   FUZZ_SECONDS      time per target (default 20)
#   FUZZ_JOBS         targets run at once (default 4)
#   FUZZ_BUILD_DIR    build folder (default build-fuzz)
#   FUZZ_BUILD_JOBS   compile jobs (default: every core)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-4}"
build_jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

for tool in clang-22 clang++-22; do
  command -v "$tool" >/dev/null || { echo "fuzz-tests: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

start=$(date +%s)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 \
  -DZINDO_FUZZ=ON -DZINDO_BUILD_TESTS=ON -DZINDO_BUILD_BENCHMARKS=OFF >/dev/null
mkdir -p "$build"

# Tests run under AddressSanitizer and UBSan as well (target name, folder under tests/).
asan_tests=(lube/lube_surfaces_layout_test lube/lube_string_editors_surfaces_test)
asan_targets=()
for test in "${asan_tests[@]}"; do asan_targets+=("$(basename "$test")"); done

if ! cmake --build "$build" -j "$build_jobs" --target fuzz_all "${asan_targets[@]}" >"$build/build.log" 2>&1; then
  grep -E -B2 -A12 "error|FAILED" "$build/build.log" | head -n 120 >&2
  echo "fuzz-tests: the build failed (log: $build/build.log)" >&2
  exit 1
fi
built=$(date +%s)
echo "fuzz-tests: built in $(( built - start )) s"

if command -v llvm-symbolizer-22 >/dev/null; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-22)"
fi
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"

failed=0
for test in "${asan_tests[@]}"; do
  if [ -n "${DISPLAY:-}" ]; then
    runner=()
  else
    runner=(xvfb-run -a -s "-screen 0 1920x1080x24")
  fi
  if "${runner[@]}" "$build/tests/$test" >"$build/$(basename "$test").log" 2>&1; then
    echo "fuzz-tests: $(basename "$test") passed under AddressSanitizer"
  else
    echo "fuzz-tests: $(basename "$test") FAILED under AddressSanitizer (log: $build/$(basename "$test").log)" >&2
    tail -n 60 "$build/$(basename "$test").log" >&2
    failed=1
  fi
done

runs="$build/fuzz-runs"
rm -rf "$runs"
mkdir -p "$runs"

run_target() {
  local name="$1" seconds="$2" build="$3" runs="$4" here="$5"
  local work="$runs/$name"
  mkdir -p "$work/found"
  # New inputs go to a scratch folder; the kept corpus is only read.
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$work/" "$work/found" "$here/fuzz/corpus/$name" \
       >"$work/log" 2>&1; then
    echo "ok" >"$work/status"
  else
    echo "failed" >"$work/status"
  fi
}
export -f run_target

names=()
for source in "$here"/fuzz/targets/*.cpp; do
  names+=("$(basename "$source" .cpp)")
done

printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$build" "$runs" "$here"

for name in "${names[@]}"; do
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$name/log" | grep -o '[0-9]*$' || echo "?")
  if [ "$(cat "$runs/$name/status" 2>/dev/null)" = "ok" ]; then
    printf 'fuzz-tests: %-14s ok      %10s executions\n' "$name" "$executions"
  else
    printf 'fuzz-tests: %-14s FAILED  (log: %s)\n' "$name" "$runs/$name/log"
    tail -n 60 "$runs/$name/log" >&2
    failed=1
  fi
done

echo "fuzz-tests: ran ${#names[@]} targets in $(( $(date +%s) - built )) s (${seconds} s each, ${jobs} at once); total $(( $(date +%s) - start )) s"
exit "$failed"
