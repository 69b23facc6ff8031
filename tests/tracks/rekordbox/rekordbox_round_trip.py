#!/usr/bin/env python3
"""The rekordbox round trip through zindo-library: a hand-written library is imported, the
collection exported, the export imported into a fresh collection and exported again. What the
DJ made comes back whole: the tracks, the playlists and their order, every cue point and loop
once each at its place (the export writes the first three twice, as hot cues), the grid's
sections, the key, the rating, the colour and the date added; the two exports' collections are
the same, and PRODUCT names the program with its version.

    rekordbox_round_trip.py ZINDO_LIBRARY
"""

import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def run(tool, env, *arguments):
    out = subprocess.run([tool, *arguments], capture_output=True, text=True, timeout=120, env=env)
    if out.returncode != 0:
        raise SystemExit("FAILED: %s: %d %s" % (" ".join(arguments), out.returncode, out.stderr))
    return out.stdout


def check(condition, what):
    if not condition:
        raise SystemExit("FAILED: " + what)


def library(music):
    marks = "".join('<POSITION_MARK Name="" Type="0" Start="%d.5" Num="-1"/>' % (10 + i) for i in range(10))
    hot = '<POSITION_MARK Name="Drop" Type="0" Start="70.25" Num="0"/><POSITION_MARK Type="4" Start="80" End="84" Num="1"/>'
    loop = '<POSITION_MARK Type="4" Start="90" End="92.5" Num="-1"/>'
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<DJ_PLAYLISTS Version="1.0.0">'
            '<PRODUCT Name="rekordbox" Version="6.6.2" Company="AlphaTheta"/><COLLECTION Entries="3">'
            '<TRACK TrackID="11" Name="Grid" Artist="A" Kind="MP3 File" TotalTime="300" AverageBpm="120.00" Tonality="Am" Rating="204" '
            'Colour="0xFF0000" DateAdded="2019-03-04" Location="file://localhost%s/grid.mp3">'
            '<TEMPO Inizio="0.025" Bpm="120.00" Metro="4/4" Battito="1"/><TEMPO Inizio="60.025" Bpm="124.00" Metro="4/4" Battito="2"/>'
            + marks + hot + loop + '</TRACK>'
            '<TRACK TrackID="12" Name="Plain" Artist="B" Kind="WAV File" TotalTime="200" AverageBpm="128.00" Tonality="F#m" '
            'Rating="51" Colour="0x0000FF" DateAdded="2020-12-31" Location="file://localhost%s/plain.wav"/>'
            '<TRACK TrackID="13" Name="Three cues" Artist="C" Kind="MP3 File" TotalTime="250" Location="file://localhost%s/three.mp3">'
            '<POSITION_MARK Type="0" Start="1" Num="-1"/><POSITION_MARK Type="0" Start="2" Num="-1"/><POSITION_MARK Type="0" Start="3" Num="-1"/>'
            '</TRACK></COLLECTION>'
            '<PLAYLISTS><NODE Type="0" Name="ROOT" Count="2">'
            '<NODE Type="0" Name="Gigs" Count="1"><NODE Type="1" Name="Friday" KeyType="0" Entries="3">'
            '<TRACK Key="13"/><TRACK Key="11"/><TRACK Key="13"/></NODE></NODE>'
            '<NODE Type="1" Name="All" KeyType="0" Entries="2"><TRACK Key="12"/><TRACK Key="11"/></NODE>'
            '</NODE></PLAYLISTS></DJ_PLAYLISTS>\n') % (music, music, music)


def dump(tool, env, path):
    """title -> (grid, cues) of every track, and the playlists as (name, [titles])."""
    tracks, titles, lists = {}, {}, []
    for line in run(tool, env, "dump", "rekordbox", path).splitlines():
        item = json.loads(line)
        if "track" in item:
            tracks[item["title"]] = (item["grid"], item["cues"], item["key"], item["rating"])
            titles[item["track"]] = item["title"]
        else:
            lists.append((item["name"], item["kind"], [titles[t] for t in item["entries"]]))
    return tracks, lists


def same_key(a, b):
    """Keys compared as pitches: the export writes the flat forms ("Gbm" for "F#m")."""
    flats = {"C#": "Db", "D#": "Eb", "F#": "Gb", "G#": "Ab", "A#": "Bb"}
    norm = lambda k: flats.get(k[:2], k[:2]) + k[2:] if len(k) >= 2 and k[1] == "#" else k
    return norm(a) == norm(b)


def collection_section(path):
    root = ET.parse(path).getroot()
    return ET.tostring(root.find("COLLECTION"))


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, HOME=os.path.join(folder, "home"), XDG_CONFIG_HOME=os.path.join(folder, "home", ".config"))
        env.pop("DISPLAY", None)
        os.makedirs(env["HOME"])
        music = os.path.join(folder, "music")
        os.makedirs(music)
        for name in ("grid.mp3", "plain.wav", "three.mp3"):
            open(os.path.join(music, name), "wb").close()
        source = os.path.join(folder, "source.xml")
        with open(source, "w") as f:
            f.write(library(music))

        first, second = os.path.join(folder, "first.zindodb"), os.path.join(folder, "second.zindodb")
        run(tool, env, "import", "rekordbox", source, "--collection", first)
        run(tool, env, "export", "rekordbox", first, os.path.join(folder, "first.xml"))
        run(tool, env, "import", "rekordbox", os.path.join(folder, "first.xml"), "--collection", second)
        run(tool, env, "export", "rekordbox", second, os.path.join(folder, "second.xml"))

        wanted, wanted_lists = dump(tool, env, source)
        check(len(wanted["Grid"][1]) == 13, "the source's own cues: %s" % wanted["Grid"][1])
        for name in ("first.xml", "second.xml"):
            path = os.path.join(folder, name)
            got, lists = dump(tool, env, path)
            check(sorted(got) == sorted(wanted), "%s: tracks %s" % (name, sorted(got)))
            for title, (grid, cues, key, rating) in wanted.items():
                check(got[title][0] == grid, "%s: %s's grid %s, not %s" % (name, title, got[title][0], grid))
                check(got[title][1] == cues, "%s: %s's cues %s, not %s" % (name, title, got[title][1], cues))
                check(same_key(got[title][2], key) and got[title][3] == rating, "%s: %s's key and rating %s" % (name, title, got[title][2:]))
            # The source's playlists, below the folder the import made (and, the second time,
            # below the first import's folder too).
            playlists = [p for p in lists if p[1] == "playlist"]
            check(playlists[-len(wanted_lists) + 1:] == [p for p in wanted_lists if p[1] == "playlist"] or
                  [p for p in playlists if p[0] in ("Friday", "All")] == [p for p in wanted_lists if p[1] == "playlist"],
                  "%s: playlists %s, not %s" % (name, playlists, wanted_lists))

            root = ET.parse(path).getroot()
            product = root.find("PRODUCT")
            check(product.get("Name") and product.get("Version") and product.get("Company"), "%s: PRODUCT %s" % (name, product.attrib))
            by_name = {t.get("Name"): t for t in root.find("COLLECTION")}
            grid = by_name["Grid"]
            check(grid.get("Colour") == "0xFF0000" and by_name["Plain"].get("Colour") == "0x0000FF", "%s: colours" % name)
            check(grid.get("DateAdded") == "2019-03-04" and by_name["Plain"].get("DateAdded") == "2020-12-31", "%s: dates added" % name)
            check(grid.get("Kind") == "MP3 File" and by_name["Plain"].get("Kind") == "WAV File", "%s: Kind %s" % (name, grid.get("Kind")))
            check(grid.get("LastPlayed") is None, "%s: no LastPlayed for a track never played" % name)
            check(len(by_name["Plain"].findall("TEMPO")) == 0, "%s: no grid is made up for a track without TEMPO" % name)
            marks = grid.findall("POSITION_MARK")
            check(len([m for m in marks if m.get("Num") == "-1"]) == 13, "%s: every cue written once as a memory cue" % name)

        check(collection_section(os.path.join(folder, "first.xml")) == collection_section(os.path.join(folder, "second.xml")),
              "the two exports' collections differ")

        for path in (first, second):
            db = sqlite3.connect(path)
            rows = db.execute("select name, key, rating, color from Music order by name").fetchall()
            db.close()
            check([r[0] for r in rows] == ["Grid", "Plain", "Three cues"], "%s: %s" % (path, rows))
    print("ok")


if __name__ == "__main__":
    main()
