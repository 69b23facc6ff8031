#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang-22 (libFuzzer, AddressSanitizer, UBSan) in a
# build folder of their own, then runs every target for a short bounded time, several at once,
# starting from its regression corpus. Fails on any finding (crash, sanitizer report, hang,
# leak) and prints the executions and coverage of each target. A target whose kept inputs never
# reach the functions it names in fuzz/Targets.cmake (READS) fails too: it would test nothing.
# The same folder builds and runs the tests that must pass under AddressSanitizer too
# (component ownership both ways; list below).
#
#
# The run has a total time budget, spread over the targets, so that adding a target does not
# lengthen CI; before it fuzzes, each target replays its whole regression corpus once.
#
#   scripts/fuzz-tests.sh [TARGET...]   only the named targets, built alone and without the
#                                       AddressSanitizer tests (default: every target)
#   FUZZ_BUDGET       wall-clock seconds of fuzzing for the whole run (default 120)
#   FUZZ_SECONDS      seconds per target instead of a share of the budget
#                     (a longer run: FUZZ_SECONDS=300 scripts/fuzz-tests.sh)
#   FUZZ_JOBS         targets run at once (default: half the cores, at most 8)
#   FUZZ_BUILD_DIR    build folder (default build-fuzz)
#   FUZZ_BUILD_JOBS   compile jobs (default: every core)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$here/build-fuzz}"
budget="${FUZZ_BUDGET:-120}"
jobs="${FUZZ_JOBS:-$(( $(nproc) / 2 > 8 ? 8 : ($(nproc) + 1) / 2 ))}"
build_jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

# llvm-symbolizer names the functions the kept inputs reach.
for tool in clang-22 clang++-22 llvm-symbolizer-22; do
  command -v "$tool" >/dev/null || { echo "fuzz-tests: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

start=$(date +%s)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 \
  -DZINDO_FUZZ=ON -DZINDO_BUILD_TESTS=ON -DZINDO_BUILD_BENCHMARKS=OFF >/dev/null
mkdir -p "$build"

names=()
if [ "$#" -gt 0 ]; then
  for name in "$@"; do
    [ -f "$here/fuzz/targets/$name.cpp" ] || { echo "fuzz-tests: no target $name in fuzz/targets" >&2; exit 1; }
    names+=("$name")
  done
else
  for source in "$here"/fuzz/targets/*.cpp; do
    names+=("$(basename "$source" .cpp)")
  done
fi

# Tests run under AddressSanitizer and UBSan as well (target name, folder under tests/), in the
# whole run only: component ownership both ways, the tablet link, the external-control
# displays deleted while the audio thread decodes into them, the video plug-in loaded and
# unloaded while the audio thread asks it, and a mapping row deleted by its own button.
asan_tests=()
build_targets=()
if [ "$#" -eq 0 ]; then
  asan_tests=(lube/lube_surfaces_layout_test lube/lube_string_editors_surfaces_test krelix/krelix_test
    velqa/ui/player/turntable/velqa_turntable_views_test
    velqa/krelix/velqa_krelix_test velqa/core/plugin/host/velqa_plugin_manager_test
    control/control_keyboard_learn_test)
  build_targets=(fuzz_all)
  for test in ${asan_tests[@]+"${asan_tests[@]}"}; do build_targets+=("$(basename "$test")"); done
else
  for name in "${names[@]}"; do build_targets+=("fuzz_$name"); done
fi

if ! cmake --build "$build" -j "$build_jobs" --target "${build_targets[@]}" ${ZINDO_BUILD_LOAD:+-- -l "$ZINDO_BUILD_LOAD"} >"$build/build.log" 2>&1; then
  grep -E -B2 -A12 "error|FAILED" "$build/build.log" | head -n 120 >&2
  echo "fuzz-tests: the build failed (log: $build/build.log)" >&2
  exit 1
fi
built=$(date +%s)
echo "fuzz-tests: built in $(( built - start )) s"
bash "$here/scripts/phase.sh" --record fuzz-build "$(( built - start ))"

export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-22)"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"

failed=0
for test in ${asan_tests[@]+"${asan_tests[@]}"}; do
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
  # The targets run without a screen. JUCE falls back to display :0 when none is named, which
  # may be a test's own X server that ends while a target runs (and Xlib then ends the target):
  # a display that never exists keeps them off every server.
  export DISPLAY=unix:65535
  # An input still running after 25 s is taken for a hang: the slowest kept input (a hostile
  # skin's includes, refused at their size bound) takes about 2 s alone under AddressSanitizer,
  # and the machine's load stretches that several times while eight targets and a sanitizer
  # build run beside it.
  local options=(-timeout=25 -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$work/")
  mkdir -p "$work/found"
  # Every kept input once, whatever the budget (-runs=0 stops right after the seed corpus),
  # with the functions it covered listed...
  if ! "$build/fuzz/fuzz_$name" "${options[@]}" -runs=0 -print_coverage=1 "$here/fuzz/corpus/$name" >"$work/replay.log" 2>&1; then
    cat "$work/replay.log" >"$work/log"
    echo "failed" >"$work/status"
    return
  fi
  # ...which must hold every function the target is named for (a function returning a string or
  # a container of them is listed with its ABI tag: "f[abi:cxx11](...)").
  local wanted missing=""
  while IFS= read -r wanted; do
    if ! sed -n 's/^COVERED_FUNC: hits: [1-9][0-9]* edges: [0-9]*\/[0-9]* //p' "$work/replay.log" \
         | awk -v f="$wanted" 'index($0, f "(") == 1 || index($0, f "[abi:") == 1 { found = 1 } END { exit !found }'; then
      missing+="${missing:+, }$wanted"
    fi
  done < <(awk -v n="$name" '$1 == n { sub(/^[^ ]+ /, ""); print }' "$build/fuzz/reaches.txt")
  if [ -n "$missing" ]; then
    echo "fuzz-tests: the kept inputs of $name never reach $missing" >"$work/log"
    echo "failed" >"$work/status"
    return
  fi
  # ...then fuzzing for its share of the time. New inputs go to a scratch folder; the kept
  # corpus is only read.
  if "$build/fuzz/fuzz_$name" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
       "$work/found" "$here/fuzz/corpus/$name" >"$work/log" 2>&1; then
    echo "ok" >"$work/status"
  else
    echo "failed" >"$work/status"
  fi
}
export -f run_target

# The budget is wall-clock time: targets run $jobs at once, so each gets budget x jobs / targets
# (at least one second).
if [ -n "${FUZZ_SECONDS:-}" ]; then
  seconds="$FUZZ_SECONDS"
else
  rounds=$(( (${#names[@]} + jobs - 1) / jobs ))
  seconds=$(( budget / rounds ))
  [ "$seconds" -ge 1 ] || seconds=1
fi

printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$build" "$runs" "$here"

for name in "${names[@]}"; do
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$name/log" | grep -o '[0-9]*$' || echo "?")
  coverage=$({ grep -o ' cov: [0-9]* ft: [0-9]*' "$runs/$name/log" || true; } | tail -n 1 | awk '{ print $2 " edges, " $4 " features" }')
  if [ "$(cat "$runs/$name/status" 2>/dev/null)" = "ok" ]; then
    printf 'fuzz-tests: %-19s ok  %10s executions, %s\n' "$name" "$executions" "${coverage:-no coverage}"
  else
    printf 'fuzz-tests: %-19s FAILED  (log: %s)\n' "$name" "$runs/$name/log"
    tail -n 60 "$runs/$name/log" >&2
    failed=1
  fi
done

echo "fuzz-tests: ran ${#names[@]} targets in $(( $(date +%s) - built )) s (${seconds} s each, ${jobs} at once); total $(( $(date +%s) - start )) s"
bash "$here/scripts/phase.sh" --record fuzz-run "$(( $(date +%s) - built ))"
exit "$failed"
