#!/usr/bin/env python3
"""Writes synthetic Traktor and VirtualDJ library files and checks that `zindo-library dump
traktor|vdj` prints what a walk of the same files with xml.etree finds: the tracks (id, title,
path, key, tempo, number of cue points) and the playlist tree (names, kinds, entries in order).

    dj_library_dump.py ZINDO_LIBRARY
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

KEYS = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B",
        "Cm", "Dbm", "Dm", "Ebm", "Em", "Fm", "Gbm", "Gm", "Abm", "Am", "Bbm", "Bm"]

HEAD = ('<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n<NML VERSION="%d">'
        '<HEAD COMPANY="www.native-instruments.com" PROGRAM="Traktor"></HEAD>\n')


def entry(title, volume, directory, name, rest=""):
    return ('<ENTRY TITLE="%s" ARTIST="A"><LOCATION DIR="%s" FILE="%s" VOLUME="%s"></LOCATION>%s</ENTRY>\n'
            % (title, directory, name, volume, rest))


def playlist(name, keys, entries=None):
    items = "".join('<ENTRY><PRIMARYKEY TYPE="TRACK" KEY="%s"></PRIMARYKEY></ENTRY>' % k for k in keys)
    return '<NODE TYPE="PLAYLIST" NAME="%s"><PLAYLIST ENTRIES="%d" TYPE="LIST">%s</PLAYLIST></NODE>' % (
        name, len(keys) if entries is None else entries, items)


def folder(name, nodes, count=1):
    return '<NODE TYPE="FOLDER" NAME="%s"><SUBNODES COUNT="%d">%s</SUBNODES></NODE>' % (name, count, nodes)


def nml(version, entries, nodes, count):
    return (HEAD % version + '<COLLECTION ENTRIES="%d">%s</COLLECTION><PLAYLISTS>' % (count, entries)
            + folder("$ROOT", nodes) + '</PLAYLISTS></NML>\n')


def traktor19():
    cues = ('<CUE_V2 NAME="AutoGrid" TYPE="4" START="52.315876" LEN="0" HOTCUE="0"></CUE_V2>'
            '<CUE_V2 TYPE="0" START="1000.5" HOTCUE="-1"></CUE_V2><CUE_V2 TYPE="0" START="2000" HOTCUE="2"></CUE_V2>')
    return nml(19, entry("Ripple", "osx", "/:Users/:dj/:Music/:", "ripple.mp3",
                         '<INFO KEY="10m" PLAYTIME="193"></INFO><TEMPO BPM="139.999924"></TEMPO>'
                         '<MUSICAL_KEY VALUE="12"></MUSICAL_KEY>' + cues),
               playlist("Set", ["osx/:Users/:dj/:Music/:ripple.mp3"]), 1)


def traktor20():
    grid_cues = "".join('<CUE_V2 TYPE="0" START="%d"><GRID BPM="128"></GRID></CUE_V2>' % (i * 1000) for i in range(18))
    entries = (entry("Up > Down", "X:", "/:Music/:", "Drum &amp; Bass >> Mix.stem.m4a", '<TEMPO BPM="128"></TEMPO>' + grid_cues)
               + entry("Two", "X:", "/:Music/:", "two.mp3"))
    nodes = (playlist("A > B", ["X:/:Music/:two.mp3", "X:/:Music/:Drum &amp; Bass >> Mix.stem.m4a"])
             + '<NODE TYPE="SMARTLIST" NAME="Smart"><SMARTLIST UUID="u"></SMARTLIST></NODE>'
             + playlist("Empty", ["X:/:Music/:two.mp3"], 0))
    return nml(20, entries, nodes, 2)


def traktor_playlists():
    # No XML declaration, keys to absent tracks, nested folders, siblings of one name.
    nodes = (folder("Gigs", folder("2019", playlist("Club", ["C:/:gone.mp3"]) + playlist("Club", [])) + playlist("Warmup", [])) +
             folder("$ROOT", playlist("Hidden", [])) + playlist("_LOOPS", []))
    return nml(19, "", nodes, 0).split("\n", 1)[1]


def vdj():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<VirtualDJ_Database Version="7">'
            '<Song FilePath="C:\\Music\\a.mp3" FileSize="10"><Infos SongLength="10584000" Gain="2048"/><BPM Bpm="21000"/>'
            '<FAME Key="Am"/><Cue Pos="441000"/><Cue/></Song>'
            '<Song FilePath="/home/dj/\u041c\u0443\u0437\u044b\u043a\u0430/b.flac"><Display Title="B" Author="X"/></Song>'
            '<VirtualFolder Name="C" Path="A/B"><Song FilePath="C:\\Music\\a.mp3"/></VirtualFolder>'
            '<VirtualFolder Name="A"><Song FilePath="/home/dj/\u041c\u0443\u0437\u044b\u043a\u0430/b.flac"/></VirtualFolder>'
            '<VirtualFolder Name="B" Path="A"/><VirtualFolder Name="Lost" Path="Z"/></VirtualDJ_Database>\n')


#==============================================================================
def traktor_path(volume, rest):
    rest = rest.replace("/:", "/")
    if re.fullmatch(r"[A-Za-z]:", volume):
        return volume + rest
    return rest if rest.startswith("/") or not rest else "/" + rest


def key_path(key):
    i = key.find("/:")
    return key if i < 0 else traktor_path(key[:i], key[i:])


def walk_traktor(text):
    root = ET.fromstring(text)
    version = int(root.get("VERSION"))
    tracks, by_path = [], {}
    collection = root.find("COLLECTION")
    if collection is not None and int(collection.get("ENTRIES", "0") or 0) != 0:
        for i, e in enumerate(collection):
            loc = e.find("LOCATION")
            path = "" if loc is None else traktor_path(loc.get("VOLUME", ""), loc.get("DIR", "") + loc.get("FILE", ""))
            key = ""
            info = e.find("INFO")
            if version < 16 and info is not None:
                key = info.get("KEY", "")
            mk = e.find("MUSICAL_KEY")
            if version >= 16 and mk is not None and 0 <= int(mk.get("VALUE")) < 24:
                key = KEYS[int(mk.get("VALUE"))]
            tempo = e.find("TEMPO")
            track = {"track": i + 1, "title": e.get("TITLE", ""), "path": path, "key": key,
                     "bpm": float(tempo.get("BPM")) if tempo is not None else 0.0,
                     "cues": min(16, len(e.findall("CUE_V2")))}
            tracks.append(track)
            by_path.setdefault(path, track)

    playlists, counter = [], [0]

    def read(node, parent):
        name = node.get("NAME")
        if name is None or name[:min(5, len(name))] == "$ROOT"[:min(5, len(name))]:
            return
        kind = node.get("TYPE")
        if kind == "FOLDER":
            counter[0] += 1
            me = counter[0]
            line = {"playlist": me, "parent": parent, "name": name, "kind": "folder", "entries": []}
            playlists.append(line)
            sub = node.find("SUBNODES")
            if sub is not None and int(sub.get("COUNT", "0")) != 0:
                for child in sub.findall("NODE"):
                    read(child, me)
        elif kind == "PLAYLIST":
            counter[0] += 1
            names = {"_LOOPS": "All Samples", "_RECORDINGS": "All Recordings"}
            entries = []
            pl = node.find("PLAYLIST")
            if pl is not None and int(pl.get("ENTRIES", "0")) != 0:
                for item in pl:
                    pk = item.find("PRIMARYKEY")
                    if pk is not None and pk.get("TYPE") == "TRACK" and key_path(pk.get("KEY", "")) in by_path:
                        entries.append(by_path[key_path(pk.get("KEY"))]["track"])
            playlists.append({"playlist": counter[0], "parent": parent, "name": names.get(name, name), "kind": "playlist",
                              "entries": entries})

    top = root.find("PLAYLISTS/NODE")
    if top is not None:
        sub = top.find("SUBNODES")
        for child in sub.findall("NODE"):
            read(child, 0)
    return tracks, playlists


def walk_vdj(text):
    root = ET.fromstring(text)
    tracks, by_path = [], {}
    for i, song in enumerate(root.findall("Song")):
        path = song.get("FilePath", "")
        name = re.split(r"[\\/]", path)[-1]
        title = name.rsplit(".", 1)[0] if "." in name else name
        display = song.find("Display")
        if display is not None and display.get("Title"):
            title = display.get("Title")
        bpm = song.find("BPM")
        s = float(bpm.get("Bpm")) if bpm is not None and bpm.get("Bpm") else 0.0
        infos = song.find("Infos")
        length = float(infos.get("SongLength", "0")) if infos is not None else 0.0
        fame = song.find("FAME")
        track = {"track": i + 1, "title": title, "path": path, "key": fame.get("Key", "") if fame is not None else "",
                 "bpm": 44100.0 / s * 60.0 if s > 0 else 0.0, "cues": min(16, len(song.findall("Cue"))) if length else 0}
        tracks.append(track)
        by_path.setdefault(path, track)

    folders = root.findall("VirtualFolder")
    if not folders:
        return tracks, []
    counter = 1
    made = []
    for f in folders:
        if f.get("Name") is None:
            continue
        path = f.get("Path", "")
        full = path + "/" + f.get("Name") if path else f.get("Name")
        me, songs = counter + 1, counter + 2
        counter += 2
        entries = [by_path[s.get("FilePath")]["track"] for s in f.findall("Song") if s.get("FilePath") in by_path]
        made.append({"id": me, "songs": songs, "name": f.get("Name"), "path": path, "full": full, "entries": entries})
    parents = {}
    for m in made:
        found = next((o for o in made if o["full"] == m["path"]), None)
        parents[m["id"]] = found["id"] if found is not None and found is not m else 1
    out = [{"playlist": 1, "parent": 0, "name": "Virtual-Folders", "kind": "folder", "entries": []}]

    def emit(parent):
        for m in made:
            if parents[m["id"]] == parent:
                out.append({"playlist": m["id"], "parent": parent, "name": m["name"], "kind": "folder", "entries": []})
                out.append({"playlist": m["songs"], "parent": m["id"], "name": "Folder-Tracks", "kind": "playlist",
                            "entries": m["entries"]})
                emit(m["id"])
    emit(1)
    return tracks, out


def dump(tool, kind, path):
    out = subprocess.run([tool, "dump", kind, path], capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise SystemExit("dump %s %s failed: %s" % (kind, path, out.stderr))
    tracks, playlists = [], []
    for line in out.stdout.splitlines():
        item = json.loads(line)
        if "track" in item:
            tracks.append({"track": item["track"], "title": item["title"], "path": item["path"], "key": item["key"],
                           "bpm": round(item["bpm"], 6), "cues": len(item["cues"])})
        else:
            playlists.append(item)
    return tracks, playlists


def main():
    tool = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, kind, text, walk in [("v19.nml", "traktor", traktor19(), walk_traktor),
                                       ("v20.nml", "traktor", traktor20(), walk_traktor),
                                       ("playlists.nml", "traktor", traktor_playlists(), walk_traktor),
                                       ("database.xml", "vdj", vdj(), walk_vdj)]:
            path = os.path.join(folder, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            got = dump(tool, kind, path)
            want_tracks, want_playlists = walk(text)
            for t in want_tracks:
                t["bpm"] = round(t["bpm"], 6)
            if got != (want_tracks, want_playlists):
                failures += 1
                print("%s differs:\n  dump: %s\n  walk: %s" % (name, got, (want_tracks, want_playlists)))
    if failures:
        raise SystemExit(1)
    print("dumps match the xml.etree walks")


if __name__ == "__main__":
    main()
