#!/usr/bin/env bash
# xrun-blame.sh PID SECONDS JACKD_LOG [CLIENT]: over SECONDS, tells of every xrun the JACK server
# blames on CLIENT (default Zindo; "client = CLIENT was not finished") whose doing it was, from
# the scheduler's own record of the program's audio thread (the thread of PID with real-time
# scheduling):
#   inside   the callback was still running or waiting at the cycle's end: it ran longer than
#            a period, or slept inside it (a page fault that waited, a lock) -- the program's
#   cpu      the thread was woken, or taken off its processor inside the callback, and the
#            system gave it none for more than a millisecond (on a kernel booted with
#            preempt=none, a task in a long system call keeps its processor) -- the system's
#   on-time  the thread was woken and finished within the cycle: the server itself ran late
#            -- the server's
# and counts the audio thread's page faults and its sleeps inside the callback (state D).
# JACKD_LOG is the file the server's output goes to (jackd ... >JACKD_LOG); the lines it gains
# are stamped here as they come. Needs perf (linux-perf) and the right to trace the scheduler.
# Measured beside the collection road (deck A playing through a nine-track import's analysis),
# on a kernel booted with preempt=none and free page reporting (30,000 pages moved a second by
# compaction): load 73, 16 busy loops: 10 blamed in 60 s, none inside the callback, 3 woken but
# kept 4.9-6.8 ms from a processor a linker held, 7 on time; the callback's longest run 1.7 ms,
# 4 sleeps inside it (0.13-0.29 ms, each on a page compaction was moving). Load 93-97, 32 busy
# loops: 0 blamed in 40 s, longest run 0.32 ms, no fault.
set -uo pipefail
pid="$1"; seconds="$2"; log="$3"; client="${4:-Zindo}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

tid=""
for stat in /proc/"$pid"/task/*/stat; do
  policy="$(sed 's/.*) //' "$stat" 2>/dev/null | awk '{ print $39 }')"
  if [ "$policy" = 1 ] || [ "$policy" = 2 ]; then tid="$(basename "$(dirname "$stat")")"; fi
done
if [ -z "$tid" ]; then echo "xrun-blame: no thread of $pid has real-time scheduling" >&2; exit 2; fi

faults_of() { sed 's/.*) //' /proc/"$pid"/task/"$tid"/stat 2>/dev/null | awk '{ print $8, $10 }'; }
read -r minor0 major0 < <(faults_of)
# The perf clock (CLOCK_MONOTONIC) against the wall clock, for the stamped log lines.
offset="$(python3 -c 'import time; print(time.time() - time.clock_gettime(time.CLOCK_MONOTONIC))')"
tail --pid=$$ -n 0 -F "$log" 2>/dev/null | while IFS= read -r line; do echo "$(date +%s.%N) $line"; done >"$work/log" &
stamper=$!
# Only the audio thread's own switches and wake-ups are kept (the filters run in the kernel), so
# that a ten-minute window on a busy machine records megabytes, not gigabytes.
perf record -q -k mono -o "$work/sched.data" -a \
  -e sched:sched_switch --filter "prev_pid == $tid || next_pid == $tid" \
  -e sched:sched_waking --filter "pid == $tid" -- sleep "$seconds" >"$work/perf.out" 2>&1
kill "$stamper" 2>/dev/null
read -r minor1 major1 < <(faults_of)
if [ -z "${minor1:-}" ]; then echo "xrun-blame: the audio thread ended before the $seconds s were over" >&2; minor1="$minor0"; major1="$major0"; fi
perf script -i "$work/sched.data" -F time,event,trace 2>/dev/null | grep -E "(pid=$tid |next_pid=$tid |prev_pid=$tid )" >"$work/thread.txt"

python3 - "$work/thread.txt" "$work/log" "$tid" "$offset" "$client" "$((minor1 - minor0))" "$((major1 - major0))" <<'PY'
import re, sys
trace, log, tid, offset, client, minor, major = sys.argv[1:]
offset = float(offset)
wakes, runs, sleeps_inside = [], [], 0
woken = None; asleep = True; started = None
for line in open(trace):
    fields = line.split()
    t = float(fields[0].rstrip(':')) + offset
    if 'sched_waking' in line and 'pid=%s ' % tid in line:
        if asleep and woken is None: woken = t
    elif 'next_pid=%s ' % tid in line:
        if woken is not None: wakes.append((woken, t))
        woken = None; asleep = False; started = t
    elif 'prev_pid=%s ' % tid in line:
        state = re.search(r'prev_state=(\S+)', line).group(1)
        if started is not None: runs.append((started, t, state))
        sleeps_inside += state.startswith('D')
        asleep = True; started = None
counts = {'inside': 0, 'cpu': 0, 'on-time': 0}
told = {}
# A run that ended runnable (prev_state R) was preempted: when it got a processor again.
preempted = [(end, nxt[0]) for (start, end, state), nxt in zip(runs, runs[1:]) if state.startswith('R')]
last = runs[-1][1] if runs else 0
period = 0.0
if len(runs) > 10:
    gaps = sorted(b[0] - a[0] for a, b in zip(runs, runs[1:]))
    period = gaps[len(gaps) // 2]
for line in open(log):
    if 'client = %s was not finished' % client not in line: continue
    t = float(line.split()[0])
    if t > last: continue
    window = (t - 2 * period - 0.002, t + 0.001)
    inside = any(window[0] < end <= window[1] and (end - start > period or state.startswith('D')) for start, end, state in runs)
    cpu = any(window[0] < ran <= window[1] and ran - w > 0.001 for w, ran in wakes)
    # Taken off its processor in the middle of a cycle (a task of higher priority, a kernel
    # thread) and given one back more than a millisecond later: also the system's.
    cpu = cpu or any(window[0] < end <= window[1] and resumed - end > 0.001 for end, resumed in preempted)
    counts['inside' if inside else 'cpu' if cpu else 'on-time'] += 1
    state = re.search(r'state = (\w+)', line)
    told[state.group(1) if state else '?'] = told.get(state.group(1) if state else '?', 0) + 1
print('xruns blamed on %s: %d  (inside the callback %d, waiting for a processor %d, on time: the server late %d; the server told the client %s)'
      % (client, sum(counts.values()), counts['inside'], counts['cpu'], counts['on-time'],
         ', '.join('%s %d' % item for item in sorted(told.items())) or 'nothing'))
print('audio thread %s: %d runs, period %.2f ms, longest run %.2f ms, sleeps inside the callback %d, taken off its processor %d times (%d for more than 1 ms), page faults %s minor %s major'
      % (tid, len(runs), period * 1e3, max((e - s for s, e, _ in runs), default=0) * 1e3, sleeps_inside,
         len(preempted), sum(1 for end, resumed in preempted if resumed - end > 0.001), minor, major))
PY
