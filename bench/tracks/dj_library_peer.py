#!/usr/bin/env python3
"""Peer of the Traktor library benchmarks.

    dj_library_peer.py generate FILE ENTRIES PLAYLIST_ENTRIES [COMMENT_BYTES]
        writes a Traktor collection (VERSION 19) of ENTRIES entries, each with a tempo, an
        AutoGrid marker and two cues, and playlists of 50 entries holding PLAYLIST_ENTRIES
        entries in all, in ten folders
    dj_library_peer.py parse FILE
        prints the milliseconds of xml.etree.ElementTree.parse and a walk of every entry, cue
        and playlist entry
"""

import sys
import time
import xml.etree.ElementTree as ET


def generate(path, entries, playlist_entries, comment_bytes=0):
    comment = "x" * comment_bytes
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n<NML VERSION="19">'
                  '<HEAD COMPANY="www.native-instruments.com" PROGRAM="Traktor"></HEAD>\n')
        out.write('<COLLECTION ENTRIES="%d">\n' % entries)
        for i in range(1, entries + 1):
            out.write('<ENTRY MODIFIED_DATE="2023/2/2" TITLE="Track %d" ARTIST="Artist %d"><LOCATION DIR="/:Users/:dj/:Music/:%d/:" '
                      'FILE="track %d.mp3" VOLUME="osx" VOLUMEID="osx"></LOCATION><ALBUM TRACK="%d" TITLE="Album %d"></ALBUM>'
                      '<INFO BITRATE="320000" GENRE="House" COMMENT="%s" PLAYTIME="240" RANKING="153" IMPORT_DATE="2023/2/2" '
                      'RELEASE_DATE="2020/1/1" FILESIZE="9000"></INFO><TEMPO BPM="124.000000" BPM_QUALITY="100"></TEMPO>'
                      '<LOUDNESS PEAK_DB="-0.5" PERCEIVED_DB="-1.2" ANALYZED_DB="-1.2"></LOUDNESS><MUSICAL_KEY VALUE="%d"></MUSICAL_KEY>'
                      '<CUE_V2 NAME="AutoGrid" DISPL_ORDER="0" TYPE="4" START="52.3" LEN="0" REPEATS="-1" HOTCUE="0"></CUE_V2>'
                      '<CUE_V2 NAME="n.n." DISPL_ORDER="0" TYPE="0" START="1000" LEN="0" REPEATS="-1" HOTCUE="1"></CUE_V2>'
                      '<CUE_V2 NAME="n.n." DISPL_ORDER="0" TYPE="5" START="9000" LEN="4000" REPEATS="-1" HOTCUE="-1"></CUE_V2>'
                      '</ENTRY>\n' % (i, i % 500, i % 100, i, i % 20, i % 300, comment, i % 24))
        out.write('</COLLECTION>\n<PLAYLISTS><NODE TYPE="FOLDER" NAME="$ROOT"><SUBNODES COUNT="10">\n')
        playlists = max(1, playlist_entries // 50)
        per_folder = (playlists + 9) // 10
        made = 0
        for f in range(10):
            out.write('<NODE TYPE="FOLDER" NAME="Folder %d"><SUBNODES COUNT="%d">' % (f, per_folder))
            for p in range(per_folder):
                if made >= playlists:
                    break
                out.write('<NODE TYPE="PLAYLIST" NAME="List %d"><PLAYLIST ENTRIES="50" TYPE="LIST" UUID="%d">' % (made, made))
                for e in range(50):
                    n = (made * 50 + e) % entries + 1
                    out.write('<ENTRY><PRIMARYKEY TYPE="TRACK" KEY="osx/:Users/:dj/:Music/:%d/:track %d.mp3"></PRIMARYKEY></ENTRY>'
                              % (n % 100, n))
                out.write('</PLAYLIST></NODE>\n')
                made += 1
            out.write('</SUBNODES></NODE>\n')
        out.write('</SUBNODES></NODE></PLAYLISTS>\n</NML>\n')


def parse(path):
    start = time.perf_counter()
    root = ET.parse(path).getroot()
    paths = {}
    count = 0
    for entry in root.find("COLLECTION"):
        location = entry.find("LOCATION")
        path_text = (location.get("DIR") + location.get("FILE")).replace("/:", "/")
        paths.setdefault(path_text, entry)
        count += len(entry.findall("CUE_V2")) + len(entry.attrib)
        for child in entry:
            count += len(child.attrib)
    for key in root.iter("PRIMARYKEY"):
        text = key.get("KEY")
        count += text[text.find("/:"):].replace("/:", "/") in paths
    elapsed = (time.perf_counter() - start) * 1000.0
    print("%.3f" % elapsed)
    return count


def main():
    command = sys.argv[1]
    if command == "generate":
        generate(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]) if len(sys.argv) > 5 else 0)
    elif command == "parse":
        parse(sys.argv[2])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
