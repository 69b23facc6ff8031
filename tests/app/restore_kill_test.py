#!/usr/bin/env python3
"""zindo-library's restore killed with SIGKILL at several moments, then run again.

A collection of tracks with media and analyses is backed up with its media; each restore is
killed at a fraction of the time a whole one takes. After every kill the user's analyses are as
they were (or, when the kill came after the swap, the restored ones), no staged files are left
once a later restore has run, and the next restore completes: every track, its media below the
chosen folder, and its analysis owned by the new path.

usage: restore_kill_test.py ZINDO_LIBRARY ZINDO_MAKE_COLLECTION
"""
import hashlib
import os
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

TRACKS = 40
MEDIA_BYTES = 3_000_000


def tree_digest(folder):
    """Relative name -> sha1 of every file below the folder."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = hashlib.sha1(f.read()).hexdigest()
    return found


def main():
    tool, make_collection = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        home = os.path.join(folder, "home")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=os.path.join(folder, "run"))
        env.pop("DISPLAY", None)
        os.makedirs(os.path.join(home, "Documents"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        analyses = os.path.join(env["XDG_CONFIG_HOME"], "Brelvox", "Analyses")
        collections = os.path.join(home, "Music", "Brelvox")
        os.makedirs(analyses)

        collection = os.path.join(folder, "main.zindodb")
        subprocess.run([make_collection, collection, "0"], check=True, stdout=subprocess.DEVNULL)
        music = os.path.join(folder, "music")
        os.makedirs(music)
        db = sqlite3.connect(collection)
        for i in range(TRACKS):
            path = os.path.join(music, "track %02d.mp3" % i)
            with open(path, "wb") as f:
                f.write(os.urandom(MEDIA_BYTES))
            db.execute("INSERT INTO Music (id, fullpath, duration, name) VALUES (?, ?, 60.0, ?)",
                       (100 + i, path, "Track %d" % i))
            with open(os.path.join(analyses, "track %02d.mp3.analysis" % i), "w") as f:
                f.write('<Analysis Source="%s" Tempo="%d"/>\n' % (path, 100 + i))
        db.commit()
        db.close()

        archive = os.path.join(home, "Documents", "set.zip")
        subprocess.run([tool, "backup", collection, archive, "--media"], env=env, check=True, stdout=subprocess.DEVNULL)

        # The analyses the user has now, which a failed restore must leave.
        for name in os.listdir(analyses):
            os.remove(os.path.join(analyses, name))
        with open(os.path.join(analyses, "mine.analysis"), "w") as f:
            f.write('<Analysis Source="/elsewhere/mine.mp3"/>\n')
        mine = tree_digest(analyses)

        media_folder = os.path.join(folder, "restored")
        os.makedirs(media_folder)

        # How long a whole restore takes here (the quicker of two), in folders of its own.
        whole = None
        for probe in ("probe1", "probe2"):
            started = time.monotonic()
            probe_env = dict(env, HOME=os.path.join(folder, probe), XDG_CONFIG_HOME=os.path.join(folder, probe, ".config"))
            os.makedirs(os.path.join(folder, probe, "media"))
            subprocess.run([tool, "restore", archive, "--media-folder", os.path.join(folder, probe, "media")],
                           env=probe_env, check=True, stdout=subprocess.DEVNULL)
            took = time.monotonic() - started
            whole = took if whole is None else min(whole, took)
            subprocess.run(["rm", "-rf", os.path.join(folder, probe)], check=True)

        for fraction in (0.05, 0.2, 0.4, 0.6, 0.8, 0.95):
            process = subprocess.Popen([tool, "restore", archive, "--media-folder", media_folder], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(whole * fraction)
            process.send_signal(signal.SIGKILL)
            code = process.wait()
            now = tree_digest(analyses) if os.path.isdir(analyses) else None
            restored = sorted(n for n in os.listdir(collections) if n.endswith(".zindodb")) if os.path.isdir(collections) else []
            if code == 0:
                print("killed at %.0f%%: the restore had ended" % (fraction * 100))
            elif now != mine:
                # Only a kill after the swap may leave other analyses, and only with the database in place.
                if now is not None and os.path.isdir(analyses) and restored and "mine.analysis" not in now:
                    print("killed at %.0f%%: after the swap" % (fraction * 100))
                else:
                    print("killed at %.0f%%: the analyses were left changed: %s" % (fraction * 100, now))
                    return 1
            else:
                print("killed at %.0f%%: the analyses are the user's, %d restored collections" % (fraction * 100, len(restored)))

            # Whatever the kill left, the next restore completes.
            for name in os.listdir(collections) if os.path.isdir(collections) else []:
                os.remove(os.path.join(collections, name))
            result = subprocess.run([tool, "restore", archive, "--media-folder", media_folder], env=env,
                                    capture_output=True, text=True)
            if result.returncode != 0:
                print("the restore after the kill failed:", result.stderr)
                return 1
            files = [n for n in os.listdir(collections) if n.endswith(".zindodb")]
            if files != ["set.zindodb"]:
                print("restored collections:", files)
                return 1
            db = sqlite3.connect(os.path.join(collections, "set.zindodb"))
            rows = db.execute("SELECT id, fullpath FROM Music ORDER BY id").fetchall()
            db.close()
            if len(rows) != TRACKS:
                print("the restored collection holds %d tracks" % len(rows))
                return 1
            for track_id, path in rows:
                if not path.startswith(media_folder + "/") or os.path.getsize(path) != MEDIA_BYTES:
                    print("track %d is at %s" % (track_id, path))
                    return 1
                with open(os.path.join(analyses, os.path.basename(path) + ".analysis")) as f:
                    text = f.read()
                if ('Source="%s"' % path) not in text or ('Tempo="%d"' % track_id) not in text:
                    print("the analysis of track %d does not follow it: %s" % (track_id, text))
                    return 1
            leftovers = [n for n in os.listdir(os.path.dirname(analyses)) if n != "Analyses"]
            leftovers += [n for n in os.listdir(media_folder) if n.startswith(".")]
            if leftovers:
                print("left beside the analyses or the media:", leftovers)
                return 1

            # The user's analyses again for the next kill, and the media folder emptied.
            subprocess.run(["rm", "-rf", analyses, media_folder, collections], check=True)
            os.makedirs(analyses)
            os.makedirs(media_folder)
            with open(os.path.join(analyses, "mine.analysis"), "w") as f:
                f.write('<Analysis Source="/elsewhere/mine.mp3"/>\n')

    print("restore kill: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
