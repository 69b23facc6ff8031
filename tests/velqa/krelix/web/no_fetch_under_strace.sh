#!/bin/sh
# The iTunes copy of a library with Apple's document type line, under strace: no socket is
# made and nothing is opened by the address of the line's system identifier.
#   no_fetch_under_strace.sh TEST-PROGRAM
set -eu
command -v strace >/dev/null 2>&1 || { echo "strace is not installed"; exit 77; }
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
strace -f -qq -e trace=network,openat -o "$log/trace" \
  "$1" --gtest_filter='ItunesCopy.TheLibraryBecomesThreeTablesInTheDataFolder' >"$log/out" 2>&1 || {
  # ptrace may be refused in a container: then nothing can be said.
  if grep -q "ptrace" "$log/out" "$log/trace" 2>/dev/null; then echo "strace cannot trace here"; exit 77; fi
  cat "$log/out"; exit 1; }
grep -q "PASSED" "$log/out" || { cat "$log/out"; exit 1; }
if grep -E "socket\(AF_INET|connect\(|PropertyList-1.0.dtd|apple.com" "$log/trace"; then
  echo "the copy reached for the network or the document type's file"; exit 1
fi
grep -q "library.xml" "$log/trace" || { echo "the trace does not show the library being read"; exit 1; }
echo "no network access, no document type file opened"
