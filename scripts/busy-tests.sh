#!/usr/bin/env bash
# Runs the main test suite on a machine made busy on purpose, a few times over, and says which
# tests failed in each run: a test that passes only on a quiet machine fails here. Run it before
# landing a change that touches timing (CI does not run it).
# The load comes from busy loops at normal priority, as many as twice the cores by default, that
# this script starts before the first run and ends after the last (each also ends by itself
# after BUSY_SECONDS, should the script be killed). The tests run as `make test` runs them
# (scripts/main-tests.sh) in a build that is already built.
#   scripts/busy-tests.sh [RUNS]      RUNS: how many times the suite runs (default 3)
#   BUILD_DIR      the build (default build)
#   BUSY_LOOPS     busy loops (default: twice the cores)
#   BUSY_SECONDS   the longest a busy loop lives (default 14400)
#   JOBS           tests at once (default: every core, as in `make test`)
#   PHASE_LOG      file the run times are appended to (scripts/phase.sh)
# Each run's output goes to BUILD_DIR/busy/run-N.log and its failed tests to
# BUILD_DIR/busy/failed-N.txt. Exits non-zero when any run had a failure.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs="${1:-3}"
build_dir="${BUILD_DIR:-build}"
loops="${BUSY_LOOPS:-$(( 2 * $(nproc) ))}"
lifetime="${BUSY_SECONDS:-14400}"
logs="$build_dir/busy"

if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
  echo "busy-tests: $build_dir holds no build with tests (cmake --build $build_dir first)" >&2
  exit 2
fi
mkdir -p "$logs"
rm -f "$logs"/run-*.log "$logs"/failed-*.txt

busy=()
end_busy_loops() {
  [ "${#busy[@]}" -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  wait "${busy[@]}" 2>/dev/null
  busy=()
}
trap end_busy_loops EXIT
trap 'exit 130' INT TERM

for _ in $(seq "$loops"); do
  timeout "$lifetime" sh -c 'while :; do :; done' &
  busy+=("$!")
done
echo "busy-tests: $loops busy loops on $(nproc) cores; $runs runs of the suite in $build_dir"

failed_runs=0
summary=()
for run in $(seq "$runs"); do
  echo "busy-tests: run $run starts, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
  bash scripts/phase.sh "busy-tests-$run" bash scripts/main-tests.sh "$build_dir" >"$logs/run-$run.log" 2>&1
  status=$?
  tail -n 3 "$logs/run-$run.log"
  # ctest lists the failed tests of its last run, one "number:name" a line.
  failed_list="$build_dir/Testing/Temporary/LastTestsFailed.log"
  if [ "$status" -ne 0 ] && [ -f "$failed_list" ]; then
    cut -d ':' -f 2- "$failed_list" >"$logs/failed-$run.txt"
  else
    : >"$logs/failed-$run.txt"
  fi
  count=$(wc -l <"$logs/failed-$run.txt")
  if [ "$status" -ne 0 ] && [ "$count" -eq 0 ]; then
    echo "run $run: the suite failed (exit $status) with no failed test listed" >>"$logs/failed-$run.txt"
    count=1
  fi
  line="run $run: $count failed, load at its end $(cut -d ' ' -f 1-3 /proc/loadavg)"
  echo "busy-tests: $line"
  sed 's/^/  /' "$logs/failed-$run.txt"
  summary+=("$line")
  [ "$count" -eq 0 ] || failed_runs=$(( failed_runs + 1 ))
done

end_busy_loops
echo "busy-tests: summary"
printf '  %s\n' "${summary[@]}"
for run in $(seq "$runs"); do
  sed "s/^/  run $run: /" "$logs/failed-$run.txt"
done
[ "$failed_runs" -eq 0 ]
