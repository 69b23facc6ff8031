#!/usr/bin/env python3
"""`zindo-library export rekordbox` on generated collections: the document's structure as
xml.etree and xmllint read it, the order of the playlist tree, the same bytes under a
decimal-comma locale, a kill -9 at random moments that leaves the earlier export whole and no
temporary file, and the export read back by `zindo-library dump rekordbox`.

    rekordbox_export.py ZINDO_LIBRARY ZINDO_MAKE_COLLECTION
"""

import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

PLAYLISTS_ROOT = 0x50000000
SMARTLISTS_ROOT = 0x70000000

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def make_collection(make, file, tracks):
    subprocess.run([make, file, str(tracks)], check=True, stdout=subprocess.DEVNULL)


def export(tool, collection, target, env=None):
    return subprocess.run([tool, "export", "rekordbox", collection, target], capture_output=True, text=True, timeout=600, env=env)


def main():
    tool, make = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, HOME=os.path.join(folder, "home"), XDG_CONFIG_HOME=os.path.join(folder, "home", ".config"))
        env.pop("DISPLAY", None)
        os.makedirs(env["XDG_CONFIG_HOME"])

        # Two tracks, no playlists.
        two = os.path.join(folder, "two.zindodb")
        make_collection(make, two, 2)
        db = sqlite3.connect(two)
        db.execute("UPDATE Music SET name = ? WHERE id = 1", ("Drum & Bass \u00e9\u0001",))
        db.execute("UPDATE Music SET bitrate = -256 WHERE id = 2")
        db.commit()
        db.close()
        target = os.path.join(folder, "two.xml")
        run = export(tool, two, target, env)
        check(run.returncode == 0, "export of two tracks: %s" % run.stderr)
        check("2 tracks, 0 playlists, 0 smart lists" in run.stdout, "counts printed: %r" % run.stdout)
        check(subprocess.run(["xmllint", "--noout", target]).returncode == 0, "xmllint accepts the export")
        root = ET.parse(target).getroot()
        check(root.tag == "DJ_PLAYLISTS" and root.get("Version") == "1.0.0", "DJ_PLAYLISTS Version 1.0.0")
        product = root.find("PRODUCT")
        check(product is not None and product.get("Name") == "Zindo" and product.get("Company"), "PRODUCT names the program")
        collection = root.find("COLLECTION")
        check(collection.get("Entries") == "2" and len(collection.findall("TRACK")) == 2, "COLLECTION Entries 2 with two TRACK")
        first = collection.findall("TRACK")[0]
        check(first.get("Name") == "Drum & Bass \u00e9", "the control character is dropped, the rest kept: %r" % first.get("Name"))
        check(collection.findall("TRACK")[1].get("BitRate") == "0", "a VBR bitrate is written 0")
        raw = open(target, "rb").read()
        check(b'Name="Drum &amp; Bass &#233;"' in raw, "the title is escaped as &amp; and &#233;")
        nodes = root.find("PLAYLISTS").findall("NODE")
        check(len(nodes) == 1 and nodes[0].get("Name") == "ROOT" and nodes[0].get("Count") == "1" and nodes[0].get("Type") == "0",
              "one ROOT node with Count 1")
        check(len(nodes[0].findall("NODE")) == 1 and nodes[0].find("NODE").get("Type") == "0", "ROOT's one child is the smart folder")

        # The same bytes under a decimal-comma locale.
        german = os.path.join(folder, "german.xml")
        run = export(tool, two, german, dict(env, LC_ALL="de_DE.UTF-8", LANG="de_DE.UTF-8"))
        check(run.returncode == 0 and open(german, "rb").read() == raw, "the export is the same under de_DE.UTF-8")

        # A tree: folder "Folder" with b, A and folder c (holding Deep), and a top playlist.
        tree = os.path.join(folder, "tree.zindodb")
        make_collection(make, tree, 5)
        db = sqlite3.connect(tree)
        if True:
            db.executemany("INSERT INTO Playlists (id, folder, parentID, name) VALUES (?, ?, ?, ?)",
                           [(1, 1, PLAYLISTS_ROOT, "Folder"), (2, 0, 1, "b"), (3, 0, 1, "A"), (4, 1, 1, "c"), (5, 0, 4, "Deep"),
                            (6, 0, PLAYLISTS_ROOT, "Top")])
            db.executemany("INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (?, ?, ?)",
                           [(3, 2, 1), (1, 2, 2), (2, 5, 1), (4, 6, 1), (4, 6, 2), (5, 6, 3)])
            db.execute("INSERT INTO SmartPlaylists (id, folder, parentID, name, rules) VALUES (1, 0, ?, 'Smart', NULL)", (SMARTLISTS_ROOT,))
        db.commit()
        db.close()
        target = os.path.join(folder, "tree.xml")
        run = export(tool, tree, target, env)
        check(run.returncode == 0 and "5 tracks, 4 playlists, 1 smart lists" in run.stdout, "tree export: %r %r" % (run.stdout, run.stderr))
        root = ET.parse(target).getroot().find("PLAYLISTS").find("NODE")
        check(root.get("Count") == "3", "ROOT counts its two children and the smart folder")
        names = [n.get("Name") for n in root.find("NODE").findall("NODE")]
        check(names == ["c", "A", "b"], "folders first, then playlists by name without case: %r" % names)
        top = [n for n in root.findall("NODE") if n.get("Name") == "Top"][0]
        check([t.get("Key") for t in top.findall("TRACK")] == ["4", "4", "5"] and top.get("Entries") == "3",
              "a playlist's keys are its tracks' ids in order")

        # Read back: the dump lists the five tracks and the same tree.
        dump = subprocess.run([tool, "dump", "rekordbox", target], capture_output=True, text=True, timeout=60)
        lines = [json.loads(line) for line in dump.stdout.splitlines()]
        tracks = [line for line in lines if "track" in line]
        playlists = {line["name"]: line for line in lines if "playlist" in line}
        check(len(tracks) == 5, "the export reads back with its five tracks")
        check(playlists.get("Deep", {}).get("entries") == [2] and playlists.get("b", {}).get("entries") == [3, 1],
              "the playlists read back with their entries: %r" % playlists)
        check(all(t["path"].startswith("/music/") for t in tracks), "the paths read back as local paths")

        # The values read back are the collection's.
        db = sqlite3.connect(tree)
        db.execute("UPDATE Music SET comments = 'Warm-up', remixedBy = 'Remix Co', producer = 'Prod', mixName = 'Extended' WHERE id = 2")
        db.commit()
        rows = {r[0]: r for r in db.execute("SELECT id, name, artist, album, genre, year, track, disc, rating, fullpath, size, duration, "
                                            "label, mixName, remixedBy, producer, comments, bpm FROM Music")}
        db.close()
        run = export(tool, tree, target, env)
        dump = subprocess.run([tool, "dump", "rekordbox", target], capture_output=True, text=True, timeout=60)
        read = {line["track"]: line for line in map(json.loads, dump.stdout.splitlines()) if "track" in line}
        for tid, r in rows.items():
            t = read.get(tid, {})
            got = (t.get("title"), t.get("artist"), t.get("album"), t.get("genre"), t.get("year"), t.get("trackNumber"), t.get("disc"),
                   t.get("rating"), t.get("path"), t.get("size"), t.get("duration"), t.get("label"), t.get("mix"), t.get("remixer"),
                   t.get("producer"), t.get("comments"))
            wanted = (r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], int(r[11]), r[12] or "", r[13] or "", r[14] or "",
                      r[15] or "", r[16] or "")
            check(got == wanted, "track %d reads back with its values:\n  read %r\n  kept %r" % (tid, got, wanted))
            check(abs(t.get("bpm", 0) - round(r[17], 2)) < 1e-9, "track %d keeps its tempo" % tid)

        # kill -9 at random moments: the earlier export stays whole, no temporary file is left.
        large = os.path.join(folder, "large.zindodb")
        make_collection(make, large, 20000)
        target = os.path.join(folder, "large.xml")
        with open(target, "wb") as out:
            out.write(b"earlier export\n")
        rng = random.Random(140)
        killed = 0
        for _ in range(10):
            process = subprocess.Popen([tool, "export", "rekordbox", large, target], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            time.sleep(rng.uniform(0.05, 0.6))
            process.send_signal(signal.SIGKILL)
            process.wait()
            if open(target, "rb").read() == b"earlier export\n":
                killed += 1
            else:
                # The export ended before the kill: it must then be whole.
                check(subprocess.run(["xmllint", "--noout", target]).returncode == 0, "a finished export is whole")
                with open(target, "wb") as out:
                    out.write(b"earlier export\n")
        killed += 0
        leftovers = [name for name in os.listdir(folder) if name.startswith(".large.xml")]
        check(not leftovers, "no temporary file is left: %r" % leftovers)
        check(killed >= 5, "most runs were killed halfway (%d of 10)" % killed)

    print("rekordbox export: %s" % ("ok" if not failures else "%d failure(s)" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
