#!/bin/sh
# The iTunes copy of a library with Apple's document type line, under strace: no network socket
# is made and nothing is opened by the address of the line's system identifier.
#   no_fetch_under_strace.sh TEST-PROGRAM
set -eu
command -v strace >/dev/null 2>&1 || { echo "strace is not installed"; exit 77; }
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
# ptrace may be refused (a container, a Yama scope): then nothing can be said.
strace -f -qq -o /dev/null true >"$log/probe" 2>&1 || { echo "strace cannot trace here:"; cat "$log/probe"; exit 77; }
strace -f -qq -e trace=network,openat -o "$log/trace" \
  "$1" --gtest_filter='ItunesCopy.TheLibraryBecomesThreeTablesInTheDataFolder' >"$log/out" 2>&1 || { cat "$log/out"; exit 1; }
grep -q "PASSED" "$log/out" || { cat "$log/out"; exit 1; }
# Local sockets (a name service cache, a log daemon) are the machine's business; a socket of an
# internet family, a connection to an internet address or the document type's file are the copy's.
if grep -E "socket\(AF_INET6?,|sa_family=AF_INET6?,|PropertyList-1.0.dtd|apple.com" "$log/trace"; then
  echo "the copy reached for the network or the document type's file"; exit 1
fi
grep -q "library.xml" "$log/trace" || { echo "the trace does not show the library being read"; cat "$log/trace" | head -50; exit 1; }
echo "no network access, no document type file opened"
