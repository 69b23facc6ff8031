#!/usr/bin/env bash
# Runs a command with a /dev/shm of its own (a private tmpfs in a mount namespace of its own)
# and System V shared memory of its own (an IPC namespace), where the machine allows it (root);
# otherwise as it is. JACK keeps its servers' registry, its semaphores and every client's
# notification socket there, and names a client's socket by the client's name alone
# ("/dev/shm/jack_Zindo_0_0"), whatever server it joins: two tests that each run the program on
# a dummy server of their own would take each other's socket. Each test therefore gets its own.
# The framework's window pictures are System V segments shared with the X server, removed only
# when the window goes: a program a test kills leaves them (8 MB a full-screen window) until the
# machine restarts, and a whole suite left gigabytes. In a namespace of its own they go with the
# test; the test's own X server (scripts/own-display.sh, run inside this) shares it.
#   scripts/own-shm.sh COMMAND...
set -uo pipefail

# A TMPDIR or HOME inside /dev/shm would be hidden by the private one: such a run keeps the
# machine's.
case "${TMPDIR:-}:${HOME:-}" in
  /dev/shm/*|*:/dev/shm/*) exec "$@" ;;
esac

# Where the machine refuses an IPC namespace but allows a mount namespace, the /dev/shm is still
# the test's own; only the System V segments are the machine's. ZINDO_OWN_SHM tells what is
# private: "1" both, "shm" the /dev/shm alone; set, a command run by this one keeps what it has.
if [ "$(id -u)" -eq 0 ] && [ -z "${ZINDO_OWN_SHM:-}" ] && command -v unshare >/dev/null 2>&1; then
  for namespaces in "--mount --ipc" "--mount"; do
    # shellcheck disable=SC2086 # the namespaces are separate options
    if unshare $namespaces --propagation private true 2>/dev/null; then
      case "$namespaces" in
        *--ipc*) export ZINDO_OWN_SHM=1 ;;
        *) export ZINDO_OWN_SHM=shm ;;
      esac
      # shellcheck disable=SC2086
      exec unshare $namespaces --propagation private \
        sh -c 'mount -t tmpfs -o mode=1777,size=1g zindo-shm /dev/shm 2>/dev/null; exec "$@"' own-shm "$@"
    fi
  done
fi
exec "$@"
