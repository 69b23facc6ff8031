#!/usr/bin/env python3
"""iTunes library files for the tests, written with plistlib, and the walk that says what the
program must make of them.

  itunes_fixtures.py write DIR            the fixtures (and the damaged ones) into DIR
  itunes_fixtures.py large FILE TRACKS [PAD]  a generated library of TRACKS tracks (comments
                                           longer by PAD characters)
  itunes_fixtures.py road FILE PATH...     a library of the files: "Warm Up", "Sets" / "Late"
  itunes_fixtures.py walk FILE             one JSON line per track, then per shown playlist
  itunes_fixtures.py check TOOL FILE...    compares `TOOL dump itunes FILE` with the walk
  itunes_fixtures.py tool TOOL             the tool on every fixture: the walk's lines for the
                                           good ones, "FILE:LINE:COLUMN: reason" and status 1
                                           for the damaged ones
"""

import datetime
import json
import os
import plistlib
import random
import re
import struct
import subprocess
import sys
import urllib.parse


def track(track_id, name, location, kind="AAC audio file", **more):
    entry = {
        "Track ID": track_id,
        "Name": name,
        "Kind": kind,
        "Persistent ID": "%016X" % (0xA1B2C3D400000000 + track_id),
        "Total Time": 200000 + track_id,
        "Date Added": datetime.datetime(2013, 5, 7, 21, 14, 3),
        "Location": location,
    }
    entry.update(more)
    return entry


def playlist(pid, name, items=None, **more):
    entry = {"Name": name, "Playlist ID": pid, "Playlist Persistent ID": "%016X" % (0x5E11000000000000 + pid)}
    entry.update(more)
    if items is not None:
        entry["Playlist Items"] = [{"Track ID": i} for i in items]
    return entry


def persistent(pid):
    return "%016X" % (0x5E11000000000000 + pid)


def windows_library():
    names = ["Highway to Hell", "Girls Got Rhythm", "Walk All Over You", "Touch Too Much", "Beating Around the Bush", "Shot Down in Flames"]
    tracks = {}
    for i, name in enumerate(names):
        tid = 187 + i
        location = "file://localhost/Z:/Music/AC%%20DC/Highway%%20to%%20Hell/%02d%%20%s.m4a" % (i + 1, urllib.parse.quote(name))
        t = track(tid, name, location, Artist="AC/DC", Album="Highway to Hell", Genre="Rock", Year=1979,
                  **{"Track Number": i + 1, "Disc Number": 1, "Size": 6000000 + i, "Bit Rate": 256, "Sample Rate": 44100,
                     "Album Artist": "AC/DC", "Rating": [10, 20, 30, 50, 60, 100][i]})
        if i == 0:
            t["Composer"] = "Angus Young, Bon Scott & Malcolm Young"
            t["Total Time"] = 208110
        tracks[str(tid)] = t

    lists = [
        playlist(100, "Library", items=list(range(187, 193)), Master=True, Visible=False),
        playlist(110, "Downloaded", items=[187]),
        playlist(111, "Downloaded", items=[188]),
        playlist(112, "Downloaded", items=[189]),
        playlist(113, "Downloaded", items=[190]),
        playlist(114, "Recently Added", items=[192, 191], **{"Smart Info": b"\x01\x00\x00\x00", "Smart Criteria": b"\x00\x08"}),
        playlist(120, "Folder A", Folder=True),
        playlist(121, "Folder B", Folder=True, **{"Parent Persistent ID": persistent(120)}),
        playlist(122, "Playlist A", items=[187, 188], **{"Parent Persistent ID": persistent(121)}),
        playlist(123, "Playlist B", items=[189], **{"Parent Persistent ID": persistent(121)}),
        playlist(124, "Playlist C", **{"Parent Persistent ID": persistent(120)}),
        playlist(186, "Playlist D", items=[187, 188, 189]),
        playlist(190, "Music", items=[190, 191]),
    ]
    top = {"Major Version": 1, "Minor Version": 1, "Application Version": "12.12.4.1",
           "Date": datetime.datetime(2022, 6, 1, 10, 0, 0), "Features": 5, "Show Content Ratings": True,
           "Music Folder": "file://localhost/Z:/Music/", "Library Persistent ID": "0123456789ABCDEF",
           "Tracks": tracks, "Playlists": lists}
    text = plistlib.dumps(top, sort_keys=False).decode("utf-8")
    # iTunes writes an ampersand as a numeric reference.
    return text.replace("Bon Scott &amp; Malcolm", "Bon Scott &#38; Malcolm")


def musicapp_library():
    tracks = {}
    for i, name in enumerate(["Intro", "Café del Mar", "Кино", "東京"]):
        tid = 1000 + i
        location = "file:///Users/u/Music/Music/Media.localized/Music/" + urllib.parse.quote(name) + ".mp3"
        tracks[str(tid)] = track(tid, name, location, kind="MPEG audio file", Artist="Various")
    lists = [
        playlist(2000, "Library", items=[1000, 1001, 1002, 1003], Master=True, Visible=False),
        playlist(2001, "Crates", items=[1000, 1001], Folder=True, Description="a folder with items"),
        playlist(2002, "Set", items=[1002, 1003], Description="", **{"Parent Persistent ID": persistent(2001)}),
    ]
    top = {"Major Version": 1, "Minor Version": 1, "Application Version": "1.2.5.7", "Tracks": tracks, "Playlists": lists}
    return plistlib.dumps(top, sort_keys=False).decode("utf-8")


def road(path, files):
    """A library of the files given (Music.app's file:/// locations): the playlist "Warm Up"
    with all of them, and the folder "Sets" holding "Late" with the last."""
    tracks = {}
    for i, f in enumerate(files):
        tid = 500 + i
        name = os.path.splitext(os.path.basename(f))[0]
        tracks[str(tid)] = track(tid, name, "file://" + urllib.parse.quote(os.path.abspath(f)), kind="WAV audio file", Artist="Road")
    ids = [500 + i for i in range(len(files))]
    lists = [
        playlist(600, "Library", items=ids, Master=True, Visible=False),
        playlist(601, "Warm Up", items=ids),
        playlist(602, "Sets", Folder=True),
        playlist(603, "Late", items=ids[-1:], **{"Parent Persistent ID": persistent(602)}),
    ]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        plistlib.dump({"Major Version": 1, "Minor Version": 1, "Tracks": tracks, "Playlists": lists}, f, sort_keys=False)


def write(folder):
    os.makedirs(folder, exist_ok=True)
    windows = windows_library()
    files = {
        "iTunes Music Library.xml": windows,
        "Music Library.xml": musicapp_library(),
    }
    # The same library with "Playlists" before "Tracks".
    start = windows.index("\t<key>Tracks</key>")
    middle = windows.index("\t<key>Playlists</key>")
    end = windows.rindex("</dict>\n</plist>")
    files["playlists-first.xml"] = windows[:start] + windows[middle:end] + windows[start:middle] + windows[end:]
    # Damaged ones: cut in the middle of a track, not well-formed, not UTF-8, an internal subset.
    cut = windows.index("<key>Name</key><string>Touch Too Much") if "<key>Name</key><string>Touch" in windows else windows.index("Touch Too Much")
    files["cut.xml"] = windows[:cut]
    files["not-well-formed.xml"] = windows.replace("<key>Artist</key>", "<key>Artist</kee>", 1)
    files["subset.xml"] = windows.replace("<!DOCTYPE plist PUBLIC", "<!DOCTYPE plist [<!ENTITY boom \"x\">]>\n<!-- PUBLIC", 1) \
        .replace('PropertyList-1.0.dtd">', 'PropertyList-1.0.dtd -->', 1).replace("<string>Rock</string>", "<string>&boom;</string>", 1)
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    with open(os.path.join(folder, "not-utf8.xml"), "wb") as f:
        f.write(windows.replace("Girls Got Rhythm", "Girls Got Rh\u00ffthm").encode("utf-8").replace(b"Rh\xc3\xbfthm", b"Rh\xffthm"))


def large(path, count, padding=0):
    rng = random.Random(count)
    pad = " " + "x" * padding if padding else ""
    words = ["Night", "Drive", "Bass", "Echo", "Sun", "Rain", "City", "Dream", "Fire", "Ocean", "Café", "Кино"]
    tracks = {}
    for i in range(count):
        tid = 10000 + 2 * i
        name = " ".join(rng.choice(words) for _ in range(3))
        location = "file://localhost/D:/Music/Artist%20" + str(i % 500) + "/" + urllib.parse.quote(name) + "%20" + str(i) + ".mp3"
        tracks[str(tid)] = track(tid, name, location, kind="MPEG audio file", Artist="Artist %d" % (i % 500),
                                 Album="Album %d" % (i % 2000), Genre=rng.choice(["House", "Techno", "Disco"]), Year=1990 + i % 30,
                                 Comments="Generated track number %d with a comment long enough to look real%s" % (i, pad),
                                 **{"Size": 8000000 + i, "Bit Rate": 320, "Sample Rate": 44100, "Play Count": i % 40,
                                    "Play Date UTC": datetime.datetime(2020, 1, 1), "Rating": (i % 6) * 20,
                                    "Track Number": i % 12 + 1, "Date Modified": datetime.datetime(2019, 3, 4, 5, 6, 7),
                                    "Normalization": 1000 + i, "Artwork Count": 1, "File Folder Count": 5,
                                    "Library Folder Count": 1, "Track Type": "File", "File Type": 1297106739,
                                    "Sort Name": name.lower(), "Sort Artist": "artist %d" % (i % 500)})
    ids = [10000 + 2 * i for i in range(count)]
    lists = [playlist(1, "Library", items=ids, Master=True, Visible=False)]
    for p in range(count // 200):
        lists.append(playlist(10 + p, "Crate %d" % p, items=rng.sample(ids, min(50, count))))
    top = {"Major Version": 1, "Minor Version": 1, "Tracks": tracks, "Playlists": lists}
    with open(path, "wb") as f:
        plistlib.dump(top, f, sort_keys=False)


# --- the walk: what the program makes of a library, by the rules of the reader ---------------

FORMATS = {".mp3": 3, ".m4a": 4, ".aac": 4, ".wav": 1, ".aif": 2, ".aiff": 2, ".mov": 13, ".mp4": 6, ".m4v": 16}


def stored_path(location):
    raw = location.encode("utf-8")
    out = bytearray()
    i = 0
    while i < len(raw):
        b = raw[i]
        if b == 0x25 and i + 2 < len(raw) and re.match(rb"[0-9A-Fa-f]{2}", raw[i + 1:i + 3]):
            b = int(raw[i + 1:i + 3], 16)
            i += 2
        if b == 0:
            break
        out.append(b)
        i += 1
    try:
        path = out.decode("utf-8")
    except UnicodeDecodeError:
        path = out.decode("latin-1")
    lower = path.lower()
    at = lower.rfind("file://localhost/")
    if at >= 0:
        path = path[at + 17:]
        if not (len(path) >= 2 and path[0].isascii() and path[0].isalpha() and path[1] == ":"):
            path = "/" + path
    elif lower.startswith("file://"):
        path = path[7:]
        if not path.startswith("/"):
            path = "//" + path
    return path.replace("\\", "/")


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def rating(r):
    # r * 0.05 * 51 in single precision, rounded half to even (Python's round).
    return round(f32(f32(f32(r) * f32(0.05)) * f32(51.0)))


def walk(path):
    with open(path, "rb") as f:
        top = plistlib.load(f)
    lines = []
    accepted = {}
    for key, t in top.get("Tracks", {}).items():
        location = t.get("Location", "")
        dot = location.rfind(".")
        fmt = FORMATS.get((location[dot:] if dot >= 0 else location).lower(), 0)
        if "apple lossless" in t.get("Kind", "").lower() and fmt in (0, 4):
            fmt = 21
        if fmt == 0 or not t.get("Track ID"):
            continue
        full = stored_path(location) if location else ""
        accepted[t["Track ID"]] = True
        lines.append({"track": t["Track ID"], "persistent": "%016X" % int(t.get("Persistent ID", "0"), 16),
                      "title": t.get("Name", ""), "artist": t.get("Artist", ""), "producer": t.get("Composer", ""),
                      "path": full, "file": re.split(r"[/\\]", full)[-1], "format": fmt,
                      "duration": round(t.get("Total Time", 0) / 1000.0, 6), "rating": rating(t.get("Rating", 0))})
    by_id = {}
    children = {}
    roots = []
    for p in top.get("Playlists", []):
        pid = int(p.get("Playlist Persistent ID", "0"), 16)
        if pid in by_id:
            continue
        by_id[pid] = p
        parent = p.get("Parent Persistent ID")
        if parent is not None:
            if int(parent, 16) not in by_id:
                continue
            children.setdefault(int(parent, 16), []).append(p)
        else:
            roots.append(p)

    def show(siblings, parent_id):
        shown = [p for p in siblings if p.get("Visible", True)]
        names = {}
        later = []
        placed = []
        for p in shown:
            if p["Name"] in names:
                later.append(p)
            else:
                names[p["Name"]] = True
                placed.append((p, p["Name"]))
        for p in later:
            name, n = p["Name"], 1
            while name in names:
                name = "%s (%d)" % (p["Name"], n)
                n += 1
            names[name] = True
            placed.append((p, name))
        for p, name in placed:
            kind = "folder" if p.get("Folder") else ("smart" if "Smart Info" in p else "playlist")
            entries = [e["Track ID"] for e in p.get("Playlist Items", []) if e["Track ID"] in accepted]
            lines.append({"playlist": p["Playlist ID"], "parent": parent_id, "name": name, "kind": kind, "entries": entries})
            show(children.get(int(p["Playlist Persistent ID"], 16), []), p["Playlist ID"])

    show(roots, 0)
    return lines


def check(tool, files):
    failed = False
    for path in files:
        expected = walk(path)
        run = subprocess.run([tool, "dump", "itunes", path], capture_output=True, text=True)
        got = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
        for line in got:
            if "duration" in line:
                line["duration"] = round(line["duration"], 6)
        if run.returncode != 0 or got != expected:
            failed = True
            print("MISMATCH", path, run.returncode, run.stderr)
            for a, b in zip(expected, got):
                if a != b:
                    print("  expected", a)
                    print("  got     ", b)
            if len(expected) != len(got):
                print("  lines: expected %d, got %d" % (len(expected), len(got)))
    return 1 if failed else 0


def tool(tool_path):
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        write(folder)
        good = [os.path.join(folder, n) for n in ("iTunes Music Library.xml", "Music Library.xml", "playlists-first.xml")]
        status = check(tool_path, good)
        for name in ("cut.xml", "not-well-formed.xml", "not-utf8.xml", "subset.xml"):
            path = os.path.join(folder, name)
            run = subprocess.run([tool_path, "dump", "itunes", path], capture_output=True, text=True)
            place = re.fullmatch(re.escape(path) + r":(\d+):(\d+): .+\n", run.stderr)
            if run.returncode != 1 or run.stdout != "" or place is None or int(place.group(1)) < 1:
                print("DAMAGED FILE NOT REFUSED AS IT SHOULD", name, run.returncode, repr(run.stdout[:200]), repr(run.stderr))
                status = 1
        return status


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    elif sys.argv[1] == "large":
        large(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]) if len(sys.argv) > 4 else 0)
    elif sys.argv[1] == "walk":
        for line in walk(sys.argv[2]):
            print(json.dumps(line, ensure_ascii=False))
    elif sys.argv[1] == "road":
        road(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "tool":
        sys.exit(tool(sys.argv[2]))
    elif sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3:]))
