#!/usr/bin/env bash
# The main test run of a build: every test ctest knows, under one Xvfb (the display tests take a
# server of their own each, scripts/own-display.sh), as many at once as there are jobs, each
# bounded to 300 s. `make test` runs it after the main build (scripts/checks.sh), and
# scripts/busy-tests.sh runs it on a machine made busy on purpose.
#   scripts/main-tests.sh [BUILD_DIR] [CTEST ARGUMENTS...]
#   JOBS   tests at once (default: every core)
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir="${1:-build}"
shift $(( $# > 0 ? 1 : 0 ))
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build_dir" --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300 "$@"
