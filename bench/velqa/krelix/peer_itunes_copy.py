#!/usr/bin/env python3
"""The peer of the tablet's iTunes copy: the same three tables from the same library, with
plistlib and sqlite3, every row inserted in one transaction. Prints its time in seconds."""
import plistlib, sqlite3, sys, time, urllib.parse
start = time.monotonic()
with open(sys.argv[1], "rb") as f:
    library = plistlib.load(f)
db = sqlite3.connect(sys.argv[2])
db.execute("CREATE TABLE Music (id INTEGER PRIMARY KEY,itunesID INTEGER,name TEXT,artist TEXT,album TEXT,genre TEXT,"
           "fullpath TEXT UNIQUE,bpm REAL,duration REAL,persistentID,artwork BLOB DEFAULT 0)")
db.execute("CREATE TABLE Playlists (id INTEGER PRIMARY KEY,itunesID INTEGER,name TEXT,persistentID TEXT)")
db.execute("CREATE TABLE PlaylistsTracks (id INTEGER PRIMARY KEY,trackitunesID INTEGER,playlistitunesID INTEGER,trackNo INTEGER)")
for t in library.get("Tracks", {}).values():
    location = t.get("Location", "")
    if not location.startswith("file://localhost/"):
        continue
    path = urllib.parse.unquote(location[len("file://localhost"):])
    bpm = t.get("BPM", 0)
    db.execute("INSERT OR IGNORE INTO Music (itunesID,name,artist,album,genre,fullpath,bpm,duration,persistentID,artwork) "
               "VALUES (?,?,?,?,?,?,?,?,?,NULL)", (t["Track ID"], t.get("Name"), t.get("Artist"), t.get("Album"),
               t.get("Genre"), path, bpm if bpm < 1000 else 0, t.get("Total Time", 0) / 1000.0, t.get("Persistent ID")))
for p in library.get("Playlists", []):
    db.execute("INSERT INTO Playlists (itunesID,name,persistentID) VALUES (?,?,?)",
               (p.get("Playlist ID"), p.get("Name"), p.get("Playlist Persistent ID")))
    for n, item in enumerate(p.get("Playlist Items", []), 1):
        db.execute("INSERT INTO PlaylistsTracks (trackitunesID,playlistitunesID,trackNo) VALUES (?,?,?)",
                   (item["Track ID"], p.get("Playlist ID"), n))
db.commit()
print(time.monotonic() - start)
