#!/usr/bin/env python3
"""message-thread-block-stacks.py PERF_DATA BLOCKS: what the message thread did during each long
block that message-thread-block.sh (PERF=1) recorded: perf's samples of the thread's CPU time
(cpu-clock, with stacks) and its switches off the CPU (sched:sched_switch, with stacks), both on
the monotonic clock, read only inside each block of BLOCKS (lines "START END ..."). For a block it
prints the functions most samples pass through (inclusive, one count a sample), and each switch:
preempted while runnable ("R") or sleeping ("S", "D") in which of the program's functions, with
the time until the thread's next event (about how long it stayed off the CPU)."""
import collections
import subprocess
import sys

# Frames that say nothing about which of the program's code ran or slept.
PLUMBING = ("[unknown]", "__GI_", "__libc_", "__poll", "__futex", "futex_", "__lll_", "lll_", "pthread_", "syscall",
            "entry_SYSCALL", "do_syscall", "__x64_sys", "__schedule", "schedule", "_start", "main", "zindoMain",
            "program::Program::run", "juce::JUCEApplicationBase::main", "juce::MessageManager::runDispatchLoop",
            "juce::dispatchNextMessageOnSystemQueue", "juce::InternalRunLoop::dispatchPendingEvents", "std::function",
            "_M_invoke", "__invoke", "operator()")


def program_frame(stack):
    """The innermost frame of the stack that is the program's or the framework's own code."""
    for symbol, dso in stack:
        if dso.startswith("[kernel") or "/libc.so" in dso or "/ld-linux" in dso:
            continue
        if symbol.startswith(PLUMBING):
            continue
        return symbol
    return stack[0][0] if stack else "?"


def events(data, ranges):
    command = ["perf", "script", "-i", data, "-F", "tid,time,event,trace,ip,sym,dso", "--time", ranges]
    text = subprocess.run(command, capture_output=True, text=True, errors="replace").stdout
    current = None
    for line in text.splitlines():
        if not line.strip():
            continue
        if not line.startswith("\t"):
            if current:
                yield current
            fields = line.split()
            try:
                time = float(fields[1].rstrip(":"))
            except (IndexError, ValueError):
                current = None
                continue
            event = fields[2].rstrip(":") if len(fields) > 2 else "?"
            state = ""
            for field in fields:
                if field.startswith("prev_state="):
                    state = field.split("=", 1)[1]
            current = {"time": time, "event": event, "state": state, "stack": []}
            continue
        if current is None:
            continue
        parts = line.split(None, 1)
        if len(parts) < 2:
            continue
        symbol_and_dso = parts[1]
        symbol, _, dso = symbol_and_dso.rpartition(" (")
        symbol = symbol.split("+0x")[0] if symbol else symbol_and_dso
        current["stack"].append((symbol, dso.rstrip(")")))
    if current:
        yield current


def main():
    if len(sys.argv) != 3:
        print("usage: message-thread-block-stacks.py PERF_DATA BLOCKS", file=sys.stderr)
        return 2
    blocks = []
    with open(sys.argv[2]) as file:
        for line in file:
            fields = line.split()
            if len(fields) >= 2:
                blocks.append((float(fields[0]), float(fields[1]), line.strip()))
    if not blocks:
        print("no block of 50 ms or more")
        return 0
    ranges = " ".join("%.6f,%.6f" % (start, end) for start, end, _ in blocks)
    found = [[] for _ in blocks]
    for event in events(sys.argv[1], ranges):
        for index, (start, end, _) in enumerate(blocks):
            if start <= event["time"] <= end:
                found[index].append(event)
    for (start, end, line), inside in zip(blocks, found):
        samples = [event for event in inside if event["event"] == "cpu-clock"]
        print("block %s" % line)
        through = collections.Counter()
        for sample in samples:
            through.update({symbol for symbol, _ in sample["stack"] if not symbol.startswith(PLUMBING)})
        print("  %d samples on the CPU" % len(samples))
        for symbol, count in through.most_common(14):
            print("    %5.1f %%  %s" % (100.0 * count / max(1, len(samples)), symbol[:160]))
        switches = [event for event in inside if event["event"].endswith("sched_switch")]
        for index, switch in enumerate(switches):
            later = [event["time"] for event in inside if event["time"] > switch["time"]]
            off = (min(later) if later else end) - switch["time"]
            print("  switched out (%s) at +%.1f ms for about %.1f ms in %s" % (switch["state"], (switch["time"] - start) * 1e3,
                                                                           off * 1e3, program_frame(switch["stack"])[:160]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
