#!/usr/bin/env python3
"""Writes synthetic rekordbox library files and checks that `zindo-library dump rekordbox`
prints what a walk of the same files with xml.etree finds: the tracks (id, title, path) and the
playlist tree (names, kinds, entries in order).

    rekordbox_dump.py ZINDO_LIBRARY
"""

import json
import os
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET


def rekordbox5():
    tempos = "".join('<TEMPO Inizio="%d.025" Bpm="120.00" Metro="4/4" Battito="1"/>' % (i * 16) for i in range(10))
    wavs = "".join(
        '<TRACK TrackID="%d" Name="Loop %d" Kind="WAV File" Size="1382674" TotalTime="7" AverageBpm="0.00" '
        'Location="file://localhost/C:/Program%%20Files/Pioneer/Sampler/Loop%%20%d.wav"/>' % (i, i, i) for i in range(3, 7))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<DJ_PLAYLISTS Version="1.0.0">'
            '<PRODUCT Name="rekordbox" Version="5.8.6" Company="Pioneer DJ"/><COLLECTION Entries="6">'
            '<TRACK TrackID="1" Name="NOISE" Kind="MP3 File" Location="file://localhost/C:/Sampler/NOISE.mp3"/>'
            '<TRACK TrackID="2" Name="Demo Track 1" Kind="MP3 File" AverageBpm="120.00" TotalTime="172" '
            'Location="file://localhost/C:/Users/u/Music/Demo%20Tracks/Demo%20Track%201.mp3">' + tempos +
            '<POSITION_MARK Name="" Type="0" Start="0.025" Num="-1"/><POSITION_MARK Name="" Type="0" Start="16.025" Num="-1"/>'
            '</TRACK>' + wavs + '</COLLECTION><PLAYLISTS><NODE Type="0" Name="ROOT" Count="3">'
            '<NODE Name="Folder" Type="0" Count="1"><NODE Name="Sub Playlist" Type="1" KeyType="0" Entries="2">'
            '<TRACK Key="2"/><TRACK Key="3"/></NODE></NODE>'
            '<NODE Name="Playlist1" Type="1" KeyType="0" Entries="2"><TRACK Key="1"/><TRACK Key="2"/></NODE>'
            '<NODE Name="EmptyPlaylist" Type="1" KeyType="0" Entries="0"/></NODE></PLAYLISTS></DJ_PLAYLISTS>\n')


def rekordbox6():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n\n<DJ_PLAYLISTS Version="1.0.0">'
            '<PRODUCT Name="rekordbox" Version="6.6.2" Company="AlphaTheta"/><COLLECTION Entries="3">'
            '<TRACK TrackID="253529738" Name="Eins &amp; &#233;t&#233;" Kind="Mp3-Datei " Tonality="Fm" AverageBpm="128,00" '
            'Location="file://localhost/C:/Musik/%C3%A9t%C3%A9%20%231.mp3"/>'
            '<TRACK TrackID="139960786" Name="Zwei" Kind="Wav-Datei " Location="file://localhost/C:/Musik/zwei.wav"/>'
            '<TRACK TrackID="110239201" Name="&#x97F3;&#x697D;" Location="file://localhost/home/u/%E9%9F%B3.mp3" Kind="Mp3-Datei "/>'
            '</COLLECTION><PLAYLISTS><NODE Type="0" Name="ROOT" Count="2">'
            '<NODE Name="Liste" Type="1" KeyType="0" Entries="3"><TRACK Key="253529738"/><TRACK Key="999"/><TRACK Key="110239201"/></NODE>'
            '<NODE Name="Pfade" Type="1" KeyType="1" Entries="1"><TRACK Key="file://localhost/C:/Musik/zwei.wav"/></NODE>'
            '<NODE Name="Leer" Type="1" KeyType="0" Entries="0"/></NODE></PLAYLISTS></DJ_PLAYLISTS>\n')


def path_of(location):
    prefix = "file://localhost/"
    if not location.startswith(prefix):
        return ""
    path = urllib.parse.unquote(location[len(prefix):]).replace("\\", "/")
    if not (len(path) >= 2 and path[0].isalpha() and path[1] == ":"):
        path = "/" + path
    return path


def walk(file):
    root = ET.parse(file).getroot()
    lines, by_id, by_path = [], {}, {}
    for track in root.find("COLLECTION").findall("TRACK"):
        tid = int(track.get("TrackID"))
        path = path_of(track.get("Location", ""))
        by_id.setdefault(tid, tid)
        by_path.setdefault(path, tid)
        lines.append({"track": tid, "title": track.get("Name", ""), "path": path})

    counter = [0]

    def node(element, parent):
        counter[0] += 1
        own = counter[0]
        kind = "folder" if element.get("Type") == "0" else "playlist"
        entries = []
        children = []
        if kind == "folder":
            for child in element.findall("NODE"):
                children.append(node(child, own))
        else:
            for entry in element.findall("TRACK"):
                key = entry.get("Key")
                found = by_path.get(path_of(key)) if element.get("KeyType") == "1" else by_id.get(int(key))
                if found is not None:
                    entries.append(found)
        return [{"playlist": own, "parent": parent, "name": element.get("Name"), "kind": kind, "entries": entries}] + sum(children, [])

    tops = root.find("PLAYLISTS").findall("NODE")
    if len(tops) == 1 and tops[0].get("Name", "").split()[0:1] == ["ROOT"]:
        tops = tops[0].findall("NODE")
    for top in tops:
        lines += node(top, 0)
    return lines


def main():
    tool = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, text in (("rekordbox5.xml", rekordbox5()), ("rekordbox6.xml", rekordbox6())):
            file = os.path.join(folder, name)
            with open(file, "w", encoding="utf-8") as out:
                out.write(text)
            expected = walk(file)
            run = subprocess.run([tool, "dump", "rekordbox", file], capture_output=True, text=True, timeout=60)
            if run.returncode != 0:
                print("%s: exit %d: %s" % (name, run.returncode, run.stderr))
                failures += 1
                continue
            printed = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
            keys = lambda line: {k: line[k] for k in line if k in ("track", "title", "path", "playlist", "parent", "name", "kind", "entries")}
            got = [keys(line) for line in printed]
            if got != expected:
                failures += 1
                print("%s differs:\n  tool: %s\n  walk: %s" % (name, got, expected))

        # A damaged file: the reason on standard error, status 1.
        cut = os.path.join(folder, "cut.xml")
        with open(cut, "w", encoding="utf-8") as out:
            out.write(rekordbox5()[:900])
        run = subprocess.run([tool, "dump", "rekordbox", cut], capture_output=True, text=True, timeout=60)
        if run.returncode != 1 or "cut.xml:" not in run.stderr:
            failures += 1
            print("cut.xml: exit %d, stderr %r" % (run.returncode, run.stderr))

    print("rekordbox dump: %s" % ("ok" if failures == 0 else "%d failure(s)" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
