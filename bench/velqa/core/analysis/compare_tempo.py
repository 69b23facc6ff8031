#!/usr/bin/env python3
"""Side-by-side tempo and key check: zindo-analyse against bpm-tools (`bpm`) and aubio
(`aubio tempo`) on the same generated files, with the CPU time each takes per minute of audio.

    bench/velqa/core/analysis/compare_tempo.py [--analyser build/bin/zindo-analyse] [--seconds 30]

Fixtures are made here: click tracks and synthetic drum loops at known tempos from 70 to
180 BPM, and I-IV-V-I chord progressions (i-iv-V-i in minor keys) in known keys. A tool that is
not installed is left out of the table; bpm-tools needs sox to decode. The program reports tempi
inside its detection range (75-150 by default), so a tempo outside it is found at half or double
speed: the "folded" error compares after moving by octaves to the true tempo, the "exact" error
as reported.
"""

import argparse
import array
import json
import math
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile
import wave

RATE = 44100
TEMPI = [70, 85, 90, 100, 110, 120, 124, 128, 135, 140, 150, 160, 174, 180]
# (name the program gives, root pitch class from C, minor)
KEYS = [("C", 0, False), ("Am", 9, True), ("Gb", 6, False), ("Ebm", 3, True), ("E", 4, False), ("Fm", 5, True)]


def write_wav(path, samples):
    data = array.array("h", (max(-32767, min(32767, int(v * 32767.0))) for v in samples))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def add_burst(buf, start, length, amplitude, rng, decay):
    for i in range(length):
        j = start + i
        if j >= len(buf):
            break
        buf[j] += amplitude * (rng.random() * 2.0 - 1.0) * math.exp(-i / decay)


def click_track(bpm, seconds, rng):
    buf = [0.0] * int(seconds * RATE)
    t = 0.0
    while t < seconds:
        add_burst(buf, int(round(t * RATE)), int(0.06 * RATE), 0.8, rng, 0.012 * RATE)
        t += 60.0 / bpm
    return buf


def drum_loop(bpm, seconds, rng):
    """Kick on every beat, snare on 2 and 4, closed hats on the eighths."""
    n = int(seconds * RATE)
    buf = [0.0] * n
    beat = 60.0 / bpm
    b = 0
    while b * beat < seconds:
        start = int(round(b * beat * RATE))
        for i in range(int(0.15 * RATE)):
            if start + i >= n:
                break
            t = i / RATE
            buf[start + i] += 0.7 * math.exp(-t / 0.06) * math.sin(2 * math.pi * (45 + 90 * math.exp(-t / 0.015)) * t)
        if b % 2 == 1:
            add_burst(buf, start, int(0.12 * RATE), 0.35, rng, 0.03 * RATE)
        add_burst(buf, start, int(0.03 * RATE), 0.12, rng, 0.004 * RATE)
        add_burst(buf, int(round((b + 0.5) * beat * RATE)), int(0.03 * RATE), 0.10, rng, 0.004 * RATE)
        b += 1
    return buf


def progression(root, minor, seconds):
    """Triads of I-IV-V-I (i-iv-V-i), 2 s each, repeated, with the bass an octave down."""
    def triad(degree_root, is_minor):
        third = 3 if is_minor else 4
        return [degree_root, degree_root + third, degree_root + 7]

    chords = [triad(0, minor), triad(5, minor), triad(7, False), triad(0, minor)]
    n = int(seconds * RATE)
    buf = [0.0] * n
    per_chord = 2 * RATE
    for index in range(n):
        chord = chords[(index // per_chord) % 4]
        t = index / RATE
        v = 0.0
        for k, pitch in enumerate(chord):
            f = 261.63 * 2 ** ((root + pitch) / 12.0)
            v += math.sin(2 * math.pi * f * t) * (0.25 if k else 0.3)
        v += 0.2 * math.sin(2 * math.pi * 261.63 * 2 ** ((root + chord[0]) / 12.0 - 1.0) * t)
        buf[index] = 0.6 * v
    return buf


def run_cpu(command, shell=False):
    """Output and the CPU seconds (user + system) of the child processes."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    result = subprocess.run(command, shell=shell, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return result.returncode, result.stdout, cpu


def first_number(text):
    for token in text.replace("\n", " ").split():
        try:
            return float(token)
        except ValueError:
            continue
    return None


def fold(found, true):
    if not found or found <= 0:
        return None
    while found < true / math.sqrt(2):
        found *= 2
    while found > true * math.sqrt(2):
        found /= 2
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--analyser", default=os.path.join(here, "../../../../build/bin/zindo-analyse"))
    parser.add_argument("--seconds", type=float, default=30.0)
    args = parser.parse_args()

    analyser = os.path.abspath(args.analyser)
    if not os.access(analyser, os.X_OK):
        print(f"zindo-analyse not found at {analyser}: build the target zindo-analyse first", file=sys.stderr)
        return 2

    has_bpm = shutil.which("bpm") is not None and shutil.which("sox") is not None
    has_aubio = shutil.which("aubio") is not None
    if not has_bpm:
        print("bpm-tools (bpm) or sox not installed: left out")
    if not has_aubio:
        print("aubio (aubio tempo) not installed: left out")

    folder = tempfile.mkdtemp(prefix="zindo-tempo-")
    rng = random.Random(7)
    fixtures = []
    for bpm in TEMPI:
        for kind, make in (("click", click_track), ("drums", drum_loop)):
            path = os.path.join(folder, f"{kind}-{bpm}.wav")
            write_wav(path, make(bpm, args.seconds, rng))
            fixtures.append((path, kind, bpm))

    minutes = args.seconds / 60.0
    tools = ["zindo"] + (["bpm"] if has_bpm else []) + (["aubio"] if has_aubio else [])
    totals = {t: {"cpu": 0.0, "exact": 0, "folded": 0, "worst": 0.0, "count": 0} for t in tools}
    # What zindo-analyse reports for the analysis itself: flags 111 with decoding, without the
    # process's start-up.
    zindo_analysis_cpu = 0.0

    header = f"{'file':<16}{'true':>6}" + "".join(f"{t + ' bpm':>12}{t + ' cpu/min':>14}" for t in tools)
    print(header)
    print("-" * len(header))
    for path, kind, true in fixtures:
        row = f"{kind + '-' + str(true):<16}{true:>6}"
        for tool in tools:
            if tool == "zindo":
                code, out, cpu = run_cpu([analyser, "--json", path])
                line = json.loads(out.splitlines()[0]) if code == 0 and out else {}
                found = line.get("tempo")
                zindo_analysis_cpu += line.get("cpuSeconds", 0.0)
            elif tool == "bpm":
                code, out, cpu = run_cpu(f"sox '{path}' -t raw -r 44100 -e float -c 1 - | bpm", shell=True)
                found = first_number(out)
            else:
                code, out, cpu = run_cpu(["aubio", "tempo", path])
                found = first_number(out)
            total = totals[tool]
            total["cpu"] += cpu
            total["count"] += 1
            folded = fold(found, true)
            if found is not None and abs(found - true) <= 0.05:
                total["exact"] += 1
            if folded is not None and abs(folded - true) <= 0.05:
                total["folded"] += 1
            total["worst"] = max(total["worst"], abs(folded - true) if folded is not None else float("inf"))
            shown = f"{found:.2f}" if found is not None else "-"
            row += f"{shown:>12}{cpu / minutes:>13.3f}s"
        print(row)

    print()
    for tool in tools:
        t = totals[tool]
        print(f"{tool:<6} within 0.05 BPM: {t['exact']}/{t['count']} as reported, {t['folded']}/{t['count']} "
              f"octave-folded; worst folded error {t['worst']:.3f} BPM; CPU {t['cpu'] / (t['count'] * minutes):.3f} s "
              f"per minute of audio (process, decoding included)")
    print(f"zindo  the analysis alone (tempo, key, gain, peaks; decoding included, start-up not): "
          f"{zindo_analysis_cpu / (len(fixtures) * minutes):.3f} s per minute of audio")

    # Keys: the program alone, as the others do not estimate keys.
    right = 0
    print()
    for name, root, minor in KEYS:
        path = os.path.join(folder, f"key-{name}.wav")
        write_wav(path, progression(root, minor, args.seconds))
        code, out, _ = run_cpu([analyser, "--json", path])
        found = json.loads(out.splitlines()[0])["keyName"] if code == 0 and out else None
        right += found == name
        print(f"key {name:<4} found {found}")
    print(f"keys right: {right}/{len(KEYS)}")

    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
