#!/usr/bin/env python3
"""Peer of the rekordbox benchmarks.

    rekordbox_peer.py generate FILE TRACKS PLAYLISTS [COMMENT_BYTES [MARKS]]
        writes a rekordbox library of TRACKS tracks (each with one TEMPO and two marks, or
        MARKS marks: eight hot cues, then memory cues and every fourth a loop) and PLAYLISTS
        playlists of 50 entries in ten folders
    rekordbox_peer.py parse FILE
        prints the milliseconds of xml.etree.ElementTree.parse and a walk of every track,
        mark and playlist entry
    rekordbox_peer.py write FILE TRACKS
        prints the milliseconds of ElementTree writing TRACKS tracks with the export's elements
        and attributes
    rekordbox_peer.py probe FILE...
        prints the milliseconds of `ffprobe -show_streams` run over the files
"""

import subprocess
import sys
import time
import xml.etree.ElementTree as ET


def marks_of(count):
    if count == 2:
        return ('      <POSITION_MARK Name="" Type="0" Start="16.025" Num="-1"/>\n'
                '      <POSITION_MARK Name="" Type="4" Start="32.025" End="40.025" Num="-1"/>\n')
    lines = []
    for m in range(count):
        start = 16.025 + 8 * m
        if m < 8:
            lines.append('      <POSITION_MARK Name="Hot %d" Type="0" Start="%.3f" Num="%d"/>\n' % (m, start, m))
        elif m % 4 == 3:
            lines.append('      <POSITION_MARK Name="" Type="4" Start="%.3f" End="%.3f" Num="-1"/>\n' % (start, start + 4))
        else:
            lines.append('      <POSITION_MARK Name="" Type="0" Start="%.3f" Num="-1"/>\n' % start)
    return "".join(lines)


def generate(path, tracks, playlists, comment_bytes=0, marks=2):
    comment = "x" * comment_bytes
    mark_lines = marks_of(marks)
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<DJ_PLAYLISTS Version="1.0.0">\n')
        out.write('  <PRODUCT Name="rekordbox" Version="6.6.2" Company="AlphaTheta"/>\n')
        out.write('  <COLLECTION Entries="%d">\n' % tracks)
        for i in range(1, tracks + 1):
            out.write('    <TRACK TrackID="%d" Name="Track %d" Artist="Artist %d" Composer="" Album="Album %d" Grouping="" '
                      'Genre="House" Kind="MP3 File" Size="%d" TotalTime="%d" DiscNumber="1" TrackNumber="%d" Year="2020" '
                      'AverageBpm="124.00" DateAdded="2021-03-04" BitRate="320" SampleRate="44100" Comments="%s" PlayCount="0" '
                      'Rating="0" Location="file://localhost/C:/Music/Artist%%20%d/Track%%20%d.mp3" Remixer="" Tonality="Am" '
                      'Label="" Mix="">\n' % (i, i, i % 500, i % 2000, 8000000 + i, 200 + i % 100, i % 20, comment, i % 500, i))
            out.write('      <TEMPO Inizio="0.025" Bpm="124.00" Metro="4/4" Battito="1"/>\n')
            out.write(mark_lines)
            out.write('    </TRACK>\n')
        out.write('  </COLLECTION>\n  <PLAYLISTS>\n    <NODE Type="0" Name="ROOT" Count="10">\n')
        per_folder = max(1, playlists // 10)
        n = 0
        for f in range(10):
            out.write('      <NODE Type="0" Name="Folder %d" Count="%d">\n' % (f, per_folder))
            for p in range(per_folder):
                n += 1
                out.write('        <NODE Name="Playlist %d" Type="1" KeyType="0" Entries="50">\n' % n)
                for e in range(50):
                    out.write('          <TRACK Key="%d"/>\n' % ((n * 50 + e) % tracks + 1))
                out.write('        </NODE>\n')
            out.write('      </NODE>\n')
        out.write('    </NODE>\n  </PLAYLISTS>\n</DJ_PLAYLISTS>\n')


def parse(path):
    start = time.perf_counter()
    root = ET.parse(path).getroot()
    count = 0
    for track in root.find("COLLECTION").findall("TRACK"):
        count += len(track.attrib) + len(track.findall("TEMPO")) + len(track.findall("POSITION_MARK"))

    def walk(node):
        nonlocal count
        for child in node.findall("NODE"):
            count += len(child.findall("TRACK"))
            walk(child)

    walk(root.find("PLAYLISTS"))
    print("%.3f" % ((time.perf_counter() - start) * 1000.0))


def write(path, tracks):
    start = time.perf_counter()
    root = ET.Element("DJ_PLAYLISTS", Version="1.0.0")
    ET.SubElement(root, "PRODUCT", Name="Zindo", Version="1", Company="Brelvox Corporation")
    collection = ET.SubElement(root, "COLLECTION", Entries=str(tracks))
    for i in range(1, tracks + 1):
        track = ET.SubElement(collection, "TRACK", TrackID=str(i), Name="Track %d" % i, Artist="Artist %d" % i,
                              Album="Album %d" % i, Genre="House", Kind="1", Size=str(8000000 + i), TotalTime="181",
                              DiscNumber="1", TrackNumber="2", Year="1971", AverageBpm="124.00", DateModified="2020-08-24",
                              DateAdded="2020-09-13", BitRate="320", SampleRate="44100", PlayCount="1",
                              LastPlayed="2020-09-18", Rating="20", Location="file://localhost/music/Artist%%20%d/%d.mp3" % (i, i),
                              Tonality="Am", Label="Label")
        ET.SubElement(track, "TEMPO", Inizio="0.025", Bpm="124", Battito="1")
        ET.SubElement(track, "POSITION_MARK", Type="0", Start="16.025", Num="-1")
        ET.SubElement(track, "POSITION_MARK", Type="0", Start="16.025", Num="0")
    playlists = ET.SubElement(root, "PLAYLISTS")
    ET.SubElement(ET.SubElement(playlists, "NODE", Type="0", Name="ROOT", Count="1"), "NODE", Type="0", Name="Smartlists", Count="0")
    ET.indent(root, space="  ")
    ET.ElementTree(root).write(path, encoding="utf-8", xml_declaration=True)
    print("%.3f" % ((time.perf_counter() - start) * 1000.0))


def probe(files):
    start = time.perf_counter()
    for file in files:
        subprocess.run(["ffprobe", "-v", "error", "-show_streams", file], stdout=subprocess.DEVNULL, check=False)
    print("%.3f" % ((time.perf_counter() - start) * 1000.0))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "generate":
        generate(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]) if len(sys.argv) > 5 else 0,
                 int(sys.argv[6]) if len(sys.argv) > 6 else 2)
    elif command == "parse":
        parse(sys.argv[2])
    elif command == "write":
        write(sys.argv[2], int(sys.argv[3]))
    elif command == "probe":
        probe(sys.argv[2:])
