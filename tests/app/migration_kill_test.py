#!/usr/bin/env python3
"""zindo-library's migration killed with SIGKILL at several moments, then run again.

An older collection of tracks with ratings and playlists is merged into a collection that
already holds tracks of its own, or overwrites it (the user's other answer). Each migration is
killed at a fraction of the time a whole one takes: the target then holds what it held (or,
killed after the swap, what the migration gives; the opening's access time aside), and the
migration run again gives what one run gives: every playlist with its entries and every rating.

usage: migration_kill_test.py ZINDO_LIBRARY ZINDO_MAKE_COLLECTION
"""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.parse

TRACKS = 1500
PLAYLISTS = 300


def contents(path):
    """What the user sees of the collection: tracks with ratings, playlists with their entries."""
    db = sqlite3.connect(path)
    tracks = db.execute("SELECT fullpath, coalesce(rating, ''), coalesce(name, '') FROM Music ORDER BY fullpath").fetchall()
    lists = db.execute("SELECT p.name, (SELECT group_concat(m.fullpath) FROM (SELECT m.fullpath FROM PlaylistsTracks t "
                       "JOIN Music m ON m.id = t.trackID WHERE t.playlistID = p.id ORDER BY t.trackNo) m) "
                       "FROM Playlists p ORDER BY p.id").fetchall()
    db.close()
    return tracks, lists


def run_answer(tool, older, original, target, answer, env, folder):
    """Kills the migration with this answer at several moments; what went wrong, or None."""
    def migrate(path):
        return subprocess.Popen([tool, "migrate", older, "--collection", path, answer], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    # One whole run: what a migration gives, and how long it takes.
    reference = os.path.join(folder, "reference.zindodb")
    shutil.copy(original, reference)
    started = time.monotonic()
    process = migrate(reference)
    _, error = process.communicate()
    whole = time.monotonic() - started
    if process.returncode != 0:
        return "the whole migration failed: " + error
    expected = contents(reference)
    os.remove(reference)
    # Merged, the target's own tracks stay; overwritten, only the older collection's are there.
    tracks = TRACKS + (len(contents(original)[0]) if answer == "--merge" else 0)
    if len(expected[0]) != tracks:
        return "the reference has %d tracks, not %d" % (len(expected[0]), tracks)
    if len(expected[1]) != PLAYLISTS + 1 or any(entries is None for name, entries in expected[1][1:]):
        return "the reference has %d lists" % len(expected[1])

    for fraction in (0.1, 0.3, 0.5, 0.7, 0.9):
        shutil.copy(original, target)
        before = contents(target)
        process = migrate(target)
        time.sleep(whole * fraction)
        process.send_signal(signal.SIGKILL)
        process.communicate()
        if process.returncode == 0:
            print("%s killed at %.0f%%: the migration had ended" % (answer, fraction * 100))
            if contents(target) != expected:
                return "the ended migration differs from the reference"
        elif contents(target) != before:
            if contents(target) == expected:
                print("%s killed at %.0f%%: after the swap" % (answer, fraction * 100))
            else:
                return "killed at %.0f%%: the target was changed" % (fraction * 100)
        else:
            print("%s killed at %.0f%%: the target is as it was" % (answer, fraction * 100))
            # Run again: the whole migration, once.
            process = migrate(target)
            _, error = process.communicate()
            if process.returncode != 0:
                return "the migration after the kill failed: " + error
            if contents(target) != expected:
                got = contents(target)
                return ("after the kill and a second run: %d tracks, %d lists (%d empty); expected %d and %d"
                        % (len(got[0]), len(got[1]), sum(1 for n, e in got[1] if e is None), len(expected[0]), len(expected[1])))
        left = [n for n in os.listdir(os.path.dirname(target)) if n != "main.zindodb"]
        if left and process.returncode == 0:
            return "left beside the target: %s" % left
        for name in os.listdir(os.path.dirname(target)):
            os.remove(os.path.join(os.path.dirname(target), name))
    return None


def main():
    tool, make_collection = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        home = os.path.join(folder, "home")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=os.path.join(folder, "run"))
        env.pop("DISPLAY", None)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        os.makedirs(home)

        music = os.path.join(folder, "music")
        os.makedirs(music)
        sample = os.path.join(music, "sample.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", sample, "synth", "0.1", "sine", "440"], check=True)
        tracks = []
        for i in range(TRACKS):
            path = os.path.join(music, "t%04d.wav" % i)
            os.link(sample, path)
            tracks.append('<Track TrackID="%d" Location="%s" Name="Track %d" rating="%d"/>'
                          % (i + 1, urllib.parse.quote("file://localhost" + path, safe="/:"), i, 1 + i % 5))
        lists = ['<Playlist Name="List %d" a="%d" b="%d" c="%d"/>' % (n, 1 + n, 1 + (n * 7) % TRACKS, 1 + (n * 13) % TRACKS)
                 for n in range(PLAYLISTS)]
        older = os.path.join(folder, "old.vlqx")
        with open(older, "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<ORQ version="3"><Collection><Tracks>\n' + "\n".join(tracks)
                    + "</Tracks><Playlists>" + "".join(lists) + "</Playlists></Collection></ORQ>\n")

        # The collection merged into: tracks of its own.
        original = os.path.join(folder, "original.zindodb")
        subprocess.run([make_collection, original, "50"], check=True, stdout=subprocess.DEVNULL)

        target = os.path.join(folder, "target", "main.zindodb")
        os.makedirs(os.path.dirname(target))
        for answer in ("--merge", "--overwrite"):
            failed = run_answer(tool, older, original, target, answer, env, folder)
            if failed:
                print(answer + ":", failed)
                return 1

    print("migration kill: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
