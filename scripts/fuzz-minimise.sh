#!/usr/bin/env bash
# Minimises the kept corpus of fuzz targets (fuzz/corpus/<target>/) with libFuzzer's merge:
# the named inputs (the seeds fuzz/make-corpus.py writes and the regression cases, each named
# for what it caught) stay as they are; of the inputs a fuzzer found (named by their SHA-1), and
# of those a longer run left in the build folder, only the ones that reach code the named inputs
# do not are kept, in a fresh folder that then replaces the target's corpus.
#
#   scripts/fuzz-minimise.sh [TARGET...]   default: every target with a built binary
#   FUZZ_BUILD_DIR    build folder of the fuzz targets (default build-fuzz; scripts/fuzz-tests.sh
#                     builds it, and leaves a run's new inputs in fuzz-runs/<target>/found)
#   FUZZ_COUNTERS     1: an input that only runs known code a different number of times counts
#                     as new coverage too (libFuzzer's default, several times the inputs); default
#                     0: coverage is the code's edges
#
# To regrow a corpus: FUZZ_SECONDS=600 scripts/fuzz-tests.sh TARGET, then this script for TARGET.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$here/build-fuzz}"

names=()
if [ "$#" -gt 0 ]; then
  names=("$@")
else
  for source in "$here"/fuzz/targets/*.cpp; do
    names+=("$(basename "$source" .cpp)")
  done
fi

# As in the fuzz runs: no screen that a target could reach.
export DISPLAY=unix:65535
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=0:allocator_may_return_null=1"

for name in "${names[@]}"; do
  binary="$build/fuzz/fuzz_$name"
  corpus="$here/fuzz/corpus/$name"
  if [ ! -x "$binary" ]; then
    echo "fuzz-minimise: $name is not built in $build (scripts/fuzz-tests.sh $name builds it)" >&2
    exit 1
  fi
  work="$(mktemp -d)"
  mkdir -p "$work/fresh" "$work/found"
  before=0
  if [ -d "$corpus" ]; then
    for input in "$corpus"/*; do
      [ -f "$input" ] || continue
      before=$((before + 1))
      if [[ "$(basename "$input")" =~ ^[0-9a-f]{40}$ ]]; then
        cp "$input" "$work/found/"
      else
        cp "$input" "$work/fresh/"
      fi
    done
  fi
  extra=()
  [ -d "$build/fuzz-runs/$name/found" ] && extra+=("$build/fuzz-runs/$name/found")
  # Some readers reach a little code only now and then (threads, timers, first-use set-ups), so
  # a second pass takes back the inputs whose coverage the first one happened not to see.
  for pass in 1 2; do
    if ! "$binary" -merge=1 -use_counters="${FUZZ_COUNTERS:-0}" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
         "$work/fresh" "$work/found" ${extra[@]+"${extra[@]}"} >"$work/merge.log" 2>&1; then
      tail -n 40 "$work/merge.log" >&2
      echo "fuzz-minimise: the merge of $name failed (an input crashes? see above)" >&2
      rm -rf "$work"
      exit 1
    fi
  done
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$work/fresh/"* "$corpus/" 2>/dev/null || true
  after=$(find "$corpus" -type f | wc -l)
  printf 'fuzz-minimise: %-22s %6d -> %5d inputs\n' "$name" "$before" "$after"
  rm -rf "$work"
done
