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

if [ "$(id -u)" -eq 0 ] && [ -z "${ZINDO_OWN_SHM:-}" ] && command -v unshare >/dev/null 2>&1 \
   && unshare --mount --ipc --propagation private true 2>/dev/null; then
  export ZINDO_OWN_SHM=1
  exec unshare --mount --ipc --propagation private \
    sh -c 'mount -t tmpfs -o mode=1777,size=1g zindo-shm /dev/shm 2>/dev/null; exec "$@"' own-shm "$@"
fi
exec "$@"
