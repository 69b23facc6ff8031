#!/usr/bin/env bash
# Runs one phase of the test run and says how long it took, so that a slow phase shows in every
# log:  scripts/phase.sh NAME COMMAND...
# The line "phase: NAME N s" goes to the output and, when PHASE_LOG names a file, into it too
# (the Makefile's test target prints that file as a summary at the end).
#   scripts/phase.sh --record NAME SECONDS   only records a phase timed by its caller
set -uo pipefail

record() {
  local line="phase: $1 $2 s${3:+ ($3)}"
  echo "$line"
  if [ -n "${PHASE_LOG:-}" ]; then echo "$line" >>"$PHASE_LOG"; fi
}

if [ "${1:-}" = "--record" ]; then
  record "$2" "$3"
  exit 0
fi

name="$1"
shift
start=$(date +%s)
"$@"
status=$?
record "$name" "$(( $(date +%s) - start ))" "$([ "$status" -ne 0 ] && echo "failed, exit $status")"
exit "$status"
