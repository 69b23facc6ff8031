#!/usr/bin/env python3
"""Writes an iTunes library file (an Apple property list) for the tablet's iTunes copy tests.

  make_itunes_library.py OUT fixture            the cases of the tests (see CASES below)
  make_itunes_library.py OUT covers FILE...     one track per file, with a playlist of them
  make_itunes_library.py OUT large TRACKS PLAYLISTS [PADDING]
                                                generated tracks and playlists of 25 entries;
                                                PADDING more bytes of comments per track
  make_itunes_library.py OUT road TRACKS FILE...
                                                one track per file (named after it, with its
                                                file:/// location), then TRACKS generated ones
                                                whose files are not on this machine
"""
import os
import urllib.parse
import plistlib
import sys

# Each track: (dict key, fields). Locations are written as iTunes writes them.
CASES = [
    ("101", {"Track ID": 101, "Name": "Caf\u00e9 & <Bar>", "Artist": "Ann", "Album": "A1", "Genre": "House",
             "BPM": 1200, "Total Time": 215000, "Persistent ID": "00000000000000A1",
             "Location": "file://localhost/home/u/Music/a%20b.mp3"}),
    ("102", {"Track ID": 102, "Name": "Tempo 999", "BPM": 999, "Persistent ID": "00000000000000A2",
             "Location": "file:///home/u/x.mp3"}),
    ("103", {"Track ID": 103, "Name": "No location", "Persistent ID": "00000000000000A3"}),
    ("104", {"Track ID": 104, "Name": "Web", "Persistent ID": "00000000000000A4",
             "Location": "http://example.com/stream.mp3"}),
    ("105", {"Track ID": 105, "Name": "Same file as 102", "Persistent ID": "00000000000000A5",
             "Location": "file:///home/u/x.mp3"}),
    ("106", {"Track ID": 106, "Name": "First 106", "Persistent ID": "00000000000000A6",
             "Location": "file://localhost/home/u/first106.mp3"}),
    ("107", {"Track ID": 106, "Name": "Second 106", "Persistent ID": "00000000000000A7",
             "Location": "file://localhost/home/u/second106.mp3"}),
    ("108", {"Track ID": 108, "Name": "Lower", "Location": "file://localhost/home/u/caf%c3%a9.mp3"}),
    ("109", {"Track ID": 109, "Name": "Upper", "Location": "FILE://LOCALHOST/home/u/CAF%C3%A9.mp3"}),
    ("110", {"Track ID": 110, "Name": "Hash", "Location": "file://localhost/home/u/a#b?c.mp3"}),
    ("111", {"Track ID": 111, "Name": "Windows", "Location": "file://localhost/C:/Music/w.mp3"}),
    ("112", {"Track ID": 112, "Name": "Nul", "Location": "file://localhost/home/u/n%00ul.mp3"}),
    ("113", {"Track ID": 113, "Name": "Relative", "Location": "Music/r.mp3"}),
]


def library(tracks, playlists):
    return {"Major Version": 1, "Minor Version": 1, "Application Version": "12.9",
            "Music Folder": "file://localhost/home/u/Music/", "Tracks": dict(tracks), "Playlists": playlists}


def fixture():
    playlists = [
        {"Name": "Library", "Master": True, "Visible": False, "Playlist ID": 1,
         "Playlist Persistent ID": "00000000000000B1", "All Items": True,
         "Playlist Items": [{"Track ID": 101}, {"Track ID": 102}]},
        {"Name": "Folder", "Playlist ID": 2, "Playlist Persistent ID": "00000000000000F0", "Folder": True,
         "All Items": True},
        {"Name": "Child \u00e9", "Playlist ID": 3, "Playlist Persistent ID": "00000000000000C1",
         "Parent Persistent ID": "00000000000000F0", "All Items": True,
         "Playlist Items": [{"Track ID": 102}, {"Track ID": 999}, {"Track ID": 101}]},
        {"Name": "Child &<", "Playlist ID": 4, "Playlist Persistent ID": "00000000000000C2",
         "Parent Persistent ID": "00000000000000F0", "All Items": True,
         "Playlist Items": [{"Track ID": 106}]},
    ]
    return library(CASES, playlists)


def covers(files):
    tracks = [(str(200 + i), {"Track ID": 200 + i, "Name": "Cover %d" % i, "Persistent ID": "%016X" % (0xC000 + i),
                              "Location": "file://localhost" + path.replace(" ", "%20")})
              for i, path in enumerate(files)]
    playlists = [{"Name": "Covers", "Playlist ID": 1, "Playlist Persistent ID": "00000000000000D1", "All Items": True,
                  "Playlist Items": [{"Track ID": 200 + i} for i in range(len(files))]}]
    return library(tracks, playlists)


def large(count, lists, padding=0):
    tracks = [(str(i), {"Track ID": i, "Name": "Track %d" % i, "Artist": "Artist %d" % (i % 500),
                        "Album": "Album %d" % (i % 2000), "Genre": "Genre %d" % (i % 40), "BPM": 80 + i % 100,
                        "Total Time": 180000 + i, "Persistent ID": "%016X" % (0x100000 + i), "Kind": "MPEG audio file",
                        "Comments": "generated for the tablet's iTunes copy benchmark " * 2 + "x" * padding,
                        "Location": "file://localhost/home/u/Music/Artist%%20%d/Track%%20%d.mp3" % (i % 500, i)})
              for i in range(1, count + 1)]
    playlists = [{"Name": "List %d" % p, "Playlist ID": p, "Playlist Persistent ID": "%016X" % (0x900000 + p),
                  "All Items": True,
                  "Playlist Items": [{"Track ID": 1 + (p * 37 + k * 101) % count} for k in range(25)]}
                 for p in range(1, lists + 1)]
    return library(tracks, playlists)


def road(count, files):
    generated = large(count, 0)
    tracks = [(str(100000 + i), {"Track ID": 100000 + i, "Name": os.path.splitext(os.path.basename(path))[0],
                                 "Artist": "Road", "Kind": "WAV audio file", "Total Time": 10000,
                                 "Persistent ID": "%016X" % (0xA000000 + i),
                                 "Location": "file://" + urllib.parse.quote(os.path.abspath(path))})
              for i, path in enumerate(files)]
    ids = [100000 + i for i in range(len(files))] + list(range(1, count + 1))
    playlists = [{"Name": "Library", "Master": True, "Visible": False, "Playlist ID": 1,
                  "Playlist Persistent ID": "00000000000000B1", "All Items": True,
                  "Playlist Items": [{"Track ID": i} for i in ids]}]
    return library(tracks + list(generated["Tracks"].items()), playlists)


def main():
    out, kind = sys.argv[1], sys.argv[2]
    if kind == "fixture":
        value = fixture()
    elif kind == "covers":
        value = covers(sys.argv[3:])
    elif kind == "road":
        value = road(int(sys.argv[3]), sys.argv[4:])
    else:
        value = large(int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]) if len(sys.argv) > 5 else 0)
    with open(out, "wb") as f:
        plistlib.dump(value, f, sort_keys=False)


if __name__ == "__main__":
    main()
