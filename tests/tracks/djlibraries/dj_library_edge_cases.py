#!/usr/bin/env python3
"""`zindo-library import` on hand-written rekordbox, Traktor and VirtualDJ files, one edge case
each (shared keys, nested folders with repeated names, blanks and %-escapes in locations,
Windows paths, missing files, duplicated ids, VirtualDJ 8, out-of-range numbers), checked
through sqlite3: one collection track per source track, each playlist's entries in order, and
a second import of the same file that adds nothing. Damaged, empty and entity-expanding files
change nothing; damaged, newer and foreign collections are refused with a message and status
1, never a signal; a collection that does not exist is made; every command answers --help.

    dj_library_edge_cases.py ZINDO_LIBRARY ZINDO_MAKE_COLLECTION
"""

import os
import sqlite3
import subprocess
import sys
import tempfile


def run(tool, *arguments, env=None):
    out = subprocess.run([tool, *arguments], capture_output=True, text=True, timeout=120, env=env)
    return out.returncode, out.stdout, out.stderr


def query(path, sql):
    db = sqlite3.connect(path)
    try:
        return db.execute(sql).fetchall()
    finally:
        db.close()


def check(condition, what):
    if not condition:
        raise SystemExit("FAILED: " + what)


def titles(path):
    return sorted(name for (name,) in query(path, "select name from Music"))


def playlists(path):
    """(name, parent name, entry titles in order) of every playlist below the import's folder."""
    names = dict(query(path, "select id, name from Playlists"))
    rows = []
    for pid, parent, name, folder in query(path, "select id, parentID, name, folder from Playlists order by id"):
        if folder:
            continue
        entries = [n for (n,) in query(path, "select Music.name from PlaylistsTracks join Music on Music.id = PlaylistsTracks.trackID "
                                             "where PlaylistsTracks.playlistID = %d order by PlaylistsTracks.id" % pid)]
        rows.append((name, names.get(parent, ""), entries))
    return rows


def rekordbox(music):
    url = "file://localhost" + music
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<DJ_PLAYLISTS Version="1.0.0">'
            '<PRODUCT Name="rekordbox" Version="6.6.2" Company="AlphaTheta"/><COLLECTION Entries="11">'
            '<TRACK TrackID="1" Name="One" Artist="A" TotalTime="200" Location="%s/one.mp3"/>'
            '<TRACK TrackID="2" Name="Two blank" Artist="B" TotalTime="180" Location="%s/My Music/two.mp3"/>'
            '<TRACK TrackID="3" Name="Three no location" Artist="C" TotalTime="190"/>'
            '<TRACK TrackID="4" Name="Four bad location" Artist="D" TotalTime="210" Location="C:\\Music\\four.mp3"/>'
            '<TRACK TrackID="5" Name="Five windows" Artist="E" Location="file://localhost/C:/Music/f%%C3%%BCnf%%20x.mp3"/>'
            '<TRACK TrackID="6" Name="Six missing" Artist="F" Location="%s/nothere.mp3"/>'
            '<TRACK TrackID="6" Name="Six again" Artist="F2" Location="%s/dup.mp3"/>'
            '<TRACK TrackID="7" Name="Seven" Artist="G" AverageBpm="1e308" Size="-5" Location="%s/seven%%231.mp3"/>'
            '<TRACK TrackID="8" Name="Eight shared" Artist="H" Location="%s/one.mp3"/>'
            '<TRACK TrackID="9" Name="Twin" Artist="T" TotalTime="100"/><TRACK TrackID="10" Name="Twin" Artist="T" TotalTime="100"/>'
            '</COLLECTION><PLAYLISTS><NODE Type="0" Name="ROOT" Count="3">'
            '<NODE Type="0" Name="Gigs" Count="2">'
            '<NODE Type="1" Name="House" KeyType="0" Entries="4"><TRACK Key="3"/><TRACK Key="1"/><TRACK Key="4"/><TRACK Key="6"/></NODE>'
            '<NODE Type="0" Name="Gigs" Count="1"><NODE Type="1" Name="House" KeyType="0" Entries="3">'
            '<TRACK Key="2"/><TRACK Key="3"/><TRACK Key="99"/></NODE></NODE></NODE>'
            '<NODE Type="1" Name="House" KeyType="1" Entries="2"><TRACK Key="%s/seven%%231.mp3"/><TRACK Key="%s/My Music/two.mp3"/></NODE>'
            '<NODE Type="1" Name="Twins" KeyType="0" Entries="3"><TRACK Key="10"/><TRACK Key="9"/><TRACK Key="10"/></NODE>'
            '</NODE></PLAYLISTS></DJ_PLAYLISTS>\n') % ((url,) * 8)


def traktor(music):
    directory = music.replace("/", "/:") + "/:"

    def entry(title, name, volume="", folder=directory, extra=""):
        return ('<ENTRY TITLE="%s" ARTIST="A"><LOCATION DIR="%s" FILE="%s" VOLUME="%s"></LOCATION>'
                '<INFO PLAYTIME="200"%s></INFO><TEMPO BPM="120"></TEMPO></ENTRY>' % (title, folder, name, volume, extra))

    def key(path):
        return '<ENTRY><PRIMARYKEY TYPE="TRACK" KEY="%s"></PRIMARYKEY></ENTRY>' % path

    a, b = directory + "a.mp3", directory + "b.mp3"
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<NML VERSION="19"><HEAD COMPANY="www.native-instruments.com" PROGRAM="Traktor">'
            '</HEAD><COLLECTION ENTRIES="5">' + entry("Alpha", "a.mp3") + entry("Beta", "b.mp3", extra=' FILESIZE="-7"')
            + entry("Alpha again", "a.mp3") + entry("Windows", "w.mp3", "C:", "/:Music/:") + entry("Gone", "gone.mp3")
            + '</COLLECTION><PLAYLISTS><NODE TYPE="FOLDER" NAME="$ROOT"><SUBNODES COUNT="2">'
            '<NODE TYPE="FOLDER" NAME="Sets"><SUBNODES COUNT="2">'
            '<NODE TYPE="PLAYLIST" NAME="Sets"><PLAYLIST ENTRIES="3">' + key(b) + key(a) + key(b) + '</PLAYLIST></NODE>'
            '<NODE TYPE="FOLDER" NAME="Sets"><SUBNODES COUNT="1"><NODE TYPE="PLAYLIST" NAME="Sets"><PLAYLIST ENTRIES="2">'
            + key("C:/:Music/:w.mp3") + key(directory + "absent.mp3") + '</PLAYLIST></NODE></SUBNODES></NODE>'
            '</SUBNODES></NODE>'
            '<NODE TYPE="PLAYLIST" NAME="Other"><PLAYLIST ENTRIES="1">' + key(a) + '</PLAYLIST></NODE>'
            '</SUBNODES></NODE></PLAYLISTS></NML>\n')


def virtualdj(music):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<VirtualDJ_Database Version="8.2">'
            '<Song FilePath="%s/a.mp3" FileSize="100"><Tags Author="A" Title="Alpha"/><Infos SongLength="240.5"/>'
            '<Scan Bpm="0.46875" Key="Am"/><Poi Pos="0.25" Type="beatgrid"/><Poi Pos="12.5" Type="cue" Num="1"/></Song>'
            '<Song FilePath="%s/b.mp3" FileSize="-1"><Tags Author="B" Title="Beta"/><Scan Bpm="1e-308"/></Song>'
            '<Song FilePath="%s/a.mp3"><Tags Title="Alpha twice"/></Song>'
            '<Song FilePath="C:\\Music\\w.mp3"><Tags Title="Windows"/></Song>'
            '<VirtualFolder Name="Crate"><Song FilePath="%s/b.mp3"/><Song FilePath="%s/a.mp3"/></VirtualFolder>'
            '<VirtualFolder Name="Crate" Path="Crate"><Song FilePath="%s/a.mp3"/></VirtualFolder>'
            '</VirtualDJ_Database>\n') % ((music,) * 6)


def main():
    tool, make = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, HOME=os.path.join(folder, "home"), XDG_CONFIG_HOME=os.path.join(folder, "home", ".config"))
        env.pop("DISPLAY", None)
        os.makedirs(env["HOME"])
        music = os.path.join(folder, "m")
        os.makedirs(os.path.join(music, "My Music"))
        for name in ("one.mp3", "My Music/two.mp3", "dup.mp3", "seven#1.mp3", "a.mp3", "b.mp3"):
            open(os.path.join(music, name), "wb").close()

        cases = [
            ("rekordbox", "rb.xml", rekordbox(music),
             ["Five windows", "Four bad location", "One", "Seven", "Six missing", "Three no location", "Twin", "Twin", "Two blank"],
             [("House", "Gigs", ["Three no location", "One", "Four bad location", "Six missing"]),
              ("House", "Gigs", ["Two blank", "Three no location"]),
              ("House", "import-Rekordbox", ["Seven", "Two blank"]),
              ("Twins", "import-Rekordbox", ["Twin", "Twin", "Twin"])],
             ["TrackID 6", "AverageBpm", "Size"]),
            ("traktor", "t.nml", traktor(music),
             ["Alpha", "Beta", "Gone", "Windows"],
             [("Sets", "Sets", ["Beta", "Alpha", "Beta"]), ("Sets", "Sets (1)", ["Windows"]), ("Other", "import-Traktor", ["Alpha"])],
             ["size"]),
            ("vdj", "db.xml", virtualdj(music),
             ["Alpha", "Beta", "Windows"],
             [("Folder-Tracks", "Crate", ["Beta", "Alpha"]), ("Folder-Tracks", "Crate", ["Alpha"])],
             ["size", "BPM"]),
        ]
        for kind, name, text, tracks, lists, notes in cases:
            library = os.path.join(folder, name)
            with open(library, "w") as f:
                f.write(text)
            collection = os.path.join(folder, kind + ".zindodb")
            code, out, err = run(tool, "import", kind, library, "--collection", collection, env=env)
            check(code == 0, "%s: import %d %s" % (kind, code, err))
            check("made a new collection" in err, "%s: the new collection is told: %s" % (kind, err))
            for note in notes:
                check(note in err, "%s: %r is told: %s" % (kind, note, err))
            check(titles(collection) == sorted(tracks), "%s: tracks %s" % (kind, titles(collection)))
            made = playlists(collection)
            check(made == lists, "%s: playlists %s" % (kind, made))
            if kind == "rekordbox":
                # Two tracks without a location, alike in all but their TrackIDs: two tracks, and
                # the entries 10, 9, 10 find them so.
                twins = [t for (t,) in query(collection, "select PlaylistsTracks.trackID from PlaylistsTracks join Playlists on "
                                                         "Playlists.id = PlaylistsTracks.playlistID where Playlists.name = 'Twins' "
                                                         "order by PlaylistsTracks.id")]
                check(len(twins) == 3 and twins[0] == twins[2] and twins[0] != twins[1], "rekordbox: the twins' entries %s" % twins)
                bpm, size = query(collection, "select bpm, size from Music where name = 'Seven'")[0]
                check(not bpm and not size, "rekordbox: out-of-range values are left empty: %s %s" % (bpm, size))

            # The same file again: nothing more, whatever the folder answer.
            code, out, err = run(tool, "import", kind, library, "--collection", collection, "--folder", "replace", env=env)
            check(code == 0 and out.startswith("0 tracks added"), "%s: re-import %s %s" % (kind, out, err))
            check(titles(collection) == sorted(tracks), "%s: tracks after re-import %s" % (kind, titles(collection)))
            check(playlists(collection) == lists, "%s: playlists after re-import %s" % (kind, playlists(collection)))
            print("%s: %d tracks, %d playlists, after a re-import too" % (name, len(tracks), len(lists)))

        # Files that cannot be read change nothing, and say why.
        collection = os.path.join(folder, "rekordbox.zindodb")
        before = titles(collection)
        entity = ('<?xml version="1.0"?>\n<!DOCTYPE DJ_PLAYLISTS [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">]>\n'
                  '<DJ_PLAYLISTS Version="1.0.0"><PRODUCT Name="rekordbox" Version="6" Company="x"/><COLLECTION Entries="1">'
                  '<TRACK TrackID="1" Name="&b;" Location="file://localhost/x.mp3"/></COLLECTION></DJ_PLAYLISTS>\n')
        damaged = rekordbox(music)[:700]
        for label, text, status in (("damaged", damaged, 1), ("entity", entity, 1), ("empty", "", 2)):
            path = os.path.join(folder, label + ".xml")
            with open(path, "w") as f:
                f.write(text)
            code, out, err = run(tool, "import", "auto", path, "--collection", collection, env=env)
            check(code == status and err.strip(), "%s file: %d %r" % (label, code, err))
            check(titles(collection) == before, "%s file changes nothing" % label)

        # Collections the tool refuses: a message and status 1, never a signal.
        library = os.path.join(folder, "rb.xml")
        bad = {}
        bad["damaged"] = os.path.join(folder, "damaged.zindodb")
        with open(bad["damaged"], "wb") as f:
            f.write(os.urandom(4096))
        bad["newer"] = os.path.join(folder, "newer.zindodb")
        subprocess.run([make, bad["newer"], "1"], check=True, capture_output=True, timeout=120)
        query(bad["newer"], "pragma user_version = 999")
        bad["foreign"] = os.path.join(folder, "foreign.zindodb")
        subprocess.run([make, bad["foreign"], "1"], check=True, capture_output=True, timeout=120)
        db = sqlite3.connect(bad["foreign"])
        db.execute("create trigger t after insert on Music begin select regexp('a', 'b'); end")
        db.commit()
        db.close()
        for label, path in bad.items():
            for arguments in (["import", "rekordbox", library, "--collection", path], ["export", "rekordbox", path, path + ".xml"],
                              ["backup", path, path + ".zip"]):
                code, out, err = run(tool, *arguments, env=env)
                check(code == 1 and "zindo-library: " in err, "%s collection, %s: %d %r" % (label, arguments[0], code, err))
            print("%s collection: refused with: %s" % (label, err.strip().splitlines()[0][:120]))
        code, out, err = run(tool, "import", "rekordbox", library, "--collection", os.path.join(folder, "no", "such", "c.zindodb"), env=env)
        check(code == 1 and "no folder" in err, "a collection in a folder that does not exist: %d %r" % (code, err))

        # --help on every command, and an unknown one.
        for command in ("backup", "restore", "dump", "migrate", "import", "export"):
            code, out, err = run(tool, command, "--help", env=env)
            check(code == 0 and ("zindo-library " + command) in out, "%s --help: %d %r" % (command, code, out))
        code, out, err = run(tool, "frobnicate", "--help", env=env)
        check(code == 2 and "usage" in err, "an unknown command's --help: %d" % code)
    print("ok")


if __name__ == "__main__":
    main()
