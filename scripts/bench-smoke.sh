#!/usr/bin/env bash
# Runs every benchmark program of a build once, as briefly as it allows (one iteration of each
# benchmark, no repetitions: ZINDO_BENCH_SMOKE=1, bench/BenchSmoke.h), so that a benchmark that
# crashes or no longer runs is noticed.
# No timing is checked here: the figures of a benchmark are read from a full run of it. A program
# that leaves files in its temporary folder fails.
#   BENCH_JOBS      programs run at once (default: half the cores)
#   BENCH_TIMEOUT   seconds one program may take (default 600)
set -euo pipefail
# Some benchmarks paint: without a display the whole run goes under one Xvfb server.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "${BASH_SOURCE[0]}" "$@"
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
jobs="${BENCH_JOBS:-$(( ($(nproc) + 1) / 2 ))}"
limit="${BENCH_TIMEOUT:-600}"
logs="$build/bench-smoke"
rm -rf "$logs"
mkdir -p "$logs"

mapfile -t programs < <(find "$build/bench" -type f -name '*_bench' -perm -u+x | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "bench-smoke: no benchmark programs in $build/bench" >&2
  exit 1
fi

run_one() {
  local program="$1" logs="$2" limit="$3"
  local name
  name="$(basename "$program")"
  local start=$(date +%s)
  # Benchmarks get a home and a temporary folder of their own, as the tests do, and run where
  # they are built. The temporary folder goes with the run: some fixtures write gigabytes.
  local scratch="$logs/tmp/$name"
  mkdir -p "$scratch"
  if (cd "$(dirname "$program")" && HOME="$logs/home" TMPDIR="$scratch" ZINDO_BENCH_SMOKE=1 timeout "$limit" "$program" \
        --benchmark_min_time=0 --benchmark_repetitions=1 >"$logs/$name.log" 2>&1); then
    echo "ok $(( $(date +%s) - start ))" >"$logs/$name.status"
  else
    echo "failed $(( $(date +%s) - start ))" >"$logs/$name.status"
  fi
  # A benchmark cleans up after itself: outside this run its files would stay in the system's
  # temporary folder on every run.
  find "$scratch" -mindepth 1 -maxdepth 1 -printf '%f\n' >"$logs/$name.left"
  rm -rf "$scratch"
}
export -f run_one
mkdir -p "$logs/home"

printf '%s\n' "${programs[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$logs" "$limit"

failed=0
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  read -r status seconds <"$logs/$name.status" || status=missing
  if [ "$status" = "ok" ] && [ -s "$logs/$name.left" ]; then
    printf 'bench-smoke: %-28s FAILED  left in the temporary folder: %s\n' "$name" "$(tr '\n' ' ' <"$logs/$name.left")"
    failed=1
  elif [ "$status" = "ok" ]; then
    printf 'bench-smoke: %-28s ok      %4s s\n' "$name" "$seconds"
  else
    printf 'bench-smoke: %-28s FAILED  (log: %s)\n' "$name" "$logs/$name.log"
    tail -n 40 "$logs/$name.log" >&2
    failed=1
  fi
done
exit "$failed"
