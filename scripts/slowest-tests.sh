#!/usr/bin/env bash
# Lists the ten slowest tests of the last ctest run in a build folder (ctest's own cost data:
# the mean time of each test over its runs), so that a test that grows slow is seen in the log.
#   scripts/slowest-tests.sh [BUILD_DIR] [COUNT]
set -euo pipefail
build="${1:-build}"
count="${2:-10}"
costs="$build/Testing/Temporary/CTestCostData.txt"
[ -f "$costs" ] || { echo "slowest-tests: no cost data in $build" >&2; exit 0; }
echo "slowest tests (seconds, from $costs):"
# Lines are "name runs cost" up to a "---" line; failed tests follow it.
awk '/^---/ { exit } NF >= 3 { printf "%9.2f  %s\n", $3, $1 }' "$costs" | sort -rn | head -n "$count"
