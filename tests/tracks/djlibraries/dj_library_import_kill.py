#!/usr/bin/env python3
"""`zindo-library import` killed with SIGKILL at ten random moments of its import, each time into
a fresh copy of one collection: after each kill the collection passes `PRAGMA integrity_check`
and holds the tracks it held before and the library's first n tracks, each once, for some n
(tracks are committed one by one, in the library's order, so none of those committed before the
kill is lost); a whole run into the last killed copy then leaves each track of the library once.

    dj_library_import_kill.py ZINDO_LIBRARY ZINDO_MAKE_COLLECTION [SEED]
"""

import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

TRACKS = 3000


def query(path, sql):
    # Closed at once: the program opens its collection alone.
    db = sqlite3.connect(path)
    try:
        return db.execute(sql).fetchall()
    finally:
        db.close()


def nml(folder):
    directory = folder.replace("/", "/:") + "/:m/:"
    entries = "".join('<ENTRY TITLE="Track %d" ARTIST="A"><LOCATION DIR="%s" FILE="t%d.mp3" VOLUME="disk"></LOCATION>'
                      '<INFO PLAYTIME="200"></INFO><TEMPO BPM="120"></TEMPO><CUE_V2 TYPE="0" START="1500"></CUE_V2></ENTRY>'
                      % (i, directory, i) for i in range(TRACKS))
    keys = "".join('<ENTRY><PRIMARYKEY TYPE="TRACK" KEY="disk%st%d.mp3"></PRIMARYKEY></ENTRY>' % (directory, i)
                   for i in range(0, TRACKS, 3))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<NML VERSION="19"><HEAD COMPANY="www.native-instruments.com" PROGRAM="Traktor">'
            '</HEAD><COLLECTION ENTRIES="%d">%s</COLLECTION><PLAYLISTS><NODE TYPE="FOLDER" NAME="$ROOT"><SUBNODES COUNT="1">'
            '<NODE TYPE="PLAYLIST" NAME="Set"><PLAYLIST ENTRIES="1">%s</PLAYLIST></NODE></SUBNODES></NODE></PLAYLISTS></NML>\n'
            % (TRACKS, entries, keys))


def paths(collection):
    return {p for (p,) in query(collection, "select fullpath from Music")}


def check(condition, what):
    if not condition:
        raise SystemExit("FAILED: " + what)


def main():
    tool, make = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else int(time.time())
    chance = random.Random(seed)
    print("seed", seed)
    with tempfile.TemporaryDirectory() as folder:
        os.environ["HOME"] = folder
        os.environ.pop("XDG_CONFIG_HOME", None)
        os.environ.pop("XDG_DATA_HOME", None)
        os.makedirs(folder + "/m")
        library = folder + "/collection.nml"
        with open(library, "w", encoding="utf-8") as f:
            f.write(nml(folder))
        collection = folder + "/c.zindodb"
        subprocess.run([make, collection, "3"], check=True, capture_output=True, timeout=120)
        before = paths(collection)

        # One whole run on a copy gives the span the kills fall in.
        timing = folder + "/timing.zindodb"
        shutil.copyfile(collection, timing)
        started = time.monotonic()
        whole = subprocess.run([tool, "import", "auto", library, "--collection", timing], capture_output=True, text=True, timeout=600)
        span = time.monotonic() - started
        check(whole.returncode == 0 and whole.stdout.startswith("%d tracks added" % TRACKS), whole.stdout + whole.stderr)

        library_paths = ["%s/m/t%d.mp3" % (folder, i) for i in range(TRACKS)]
        for round in range(10):
            shutil.copyfile(collection, timing)
            moment = chance.uniform(0.05, span)
            with open(folder + "/run.out", "w") as out:
                run = subprocess.Popen([tool, "import", "auto", library, "--collection", timing], stdout=out, stderr=out)
                try:
                    run.wait(timeout=moment)
                except subprocess.TimeoutExpired:
                    run.send_signal(signal.SIGKILL)
                    run.wait(timeout=60)
            integrity = query(timing, "pragma integrity_check")
            check(integrity == [("ok",)], "round %d, killed after %.2f s: %s" % (round, moment, integrity))
            now = paths(timing)
            check(before <= now, "round %d: a track the collection held is gone" % round)
            imported = now - before
            check(imported == set(library_paths[:len(imported)]),
                  "round %d, killed after %.2f s: the %d tracks in are not the library's first ones" % (round, moment, len(imported)))
            check(query(timing, "select count(*) from Music")[0][0] == len(now), "round %d: a track held twice" % round)
            print("round %d: killed after %.2f s of %.2f, %d tracks in" % (round, moment, span, len(imported)))

        done = subprocess.run([tool, "import", "auto", library, "--collection", timing], capture_output=True, text=True, timeout=600)
        check(done.returncode == 0, done.stdout + done.stderr)
        check(paths(timing) == before | set(library_paths), "after a whole run: %d tracks" % (len(paths(timing)) - len(before)))
        check(query(timing, "select count(*) from Music")[0][0] == len(before) + TRACKS, "each track once")
    print("every kill left the collection whole")


if __name__ == "__main__":
    main()
