#!/usr/bin/env python3
"""`zindo-library import` on synthetic Traktor, VirtualDJ and rekordbox files into generated
collections, checked through sqlite3: tracks added or matched, playlists and their entries in
order, a second import with Add and with Replace, the VirtualDJ "Playlists" folder, and files
that cannot be read or identified, which change nothing.

    dj_library_import.py ZINDO_LIBRARY ZINDO_MAKE_COLLECTION
"""

import os
import sqlite3
import subprocess
import sys
import tempfile


def run(tool, *arguments):
    out = subprocess.run([tool, *arguments], capture_output=True, text=True, timeout=120)
    return out.returncode, out.stdout, out.stderr


def query(path, sql):
    # Closed at once: the program opens its collection alone and refuses one held elsewhere.
    db = sqlite3.connect(path)
    try:
        return db.execute(sql).fetchall()
    finally:
        db.close()


def nml(folder):
    directory = folder.replace("/", "/:") + "/:m/:"

    def entry(title, name):
        return ('<ENTRY TITLE="%s" ARTIST="A"><LOCATION DIR="%s" FILE="%s" VOLUME="disk"></LOCATION>'
                '<INFO PLAYTIME="200" GENRE="House"></INFO><TEMPO BPM="120"></TEMPO>'
                '<CUE_V2 TYPE="4" START="500"></CUE_V2><CUE_V2 TYPE="0" START="1500"></CUE_V2></ENTRY>' % (title, directory, name))

    def key(name):
        return '<ENTRY><PRIMARYKEY TYPE="TRACK" KEY="disk%s%s"></PRIMARYKEY></ENTRY>' % (directory, name)

    return ('<?xml version="1.0" encoding="UTF-8"?>\n<NML VERSION="19"><HEAD COMPANY="www.native-instruments.com" PROGRAM="Traktor">'
            '</HEAD><COLLECTION ENTRIES="2">' + entry("Alpha", "a.mp3") + entry("Gone", "gone.mp3") + '</COLLECTION>'
            '<PLAYLISTS><NODE TYPE="FOLDER" NAME="$ROOT"><SUBNODES COUNT="1"><NODE TYPE="FOLDER" NAME="Gigs"><SUBNODES COUNT="2">'
            '<NODE TYPE="PLAYLIST" NAME="House"><PLAYLIST ENTRIES="2">' + key("gone.mp3") + key("a.mp3") + '</PLAYLIST></NODE>'
            '<NODE TYPE="PLAYLIST" NAME="House"><PLAYLIST ENTRIES="1">' + key("a.mp3") + '</PLAYLIST></NODE>'
            '</SUBNODES></NODE></SUBNODES></NODE></PLAYLISTS></NML>\n')


def tree(path):
    """name, folder, parent name and entries (track names in order) of every playlist."""
    names = dict(query(path, "select id, name from Playlists"))
    rows = []
    for pid, folder, parent, name in query(path, "select id, folder, parentID, name from Playlists order by id"):
        entries = [n for (n,) in query(path, "select Music.name from PlaylistsTracks join Music on Music.id = PlaylistsTracks.%s "
                                             "where PlaylistsTracks.%s = %d order by PlaylistsTracks.id" % (track_column(path), list_column(path), pid))]
        rows.append((name, folder, names.get(parent, ""), entries))
    return rows


def columns(path):
    return [c[1] for c in query(path, "pragma table_info(PlaylistsTracks)")]


def track_column(path):
    return columns(path)[1]


def list_column(path):
    return columns(path)[2]


def check(condition, what):
    if not condition:
        raise SystemExit("FAILED: " + what)


def main():
    tool, make = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        # A home of its own: the imported grids go into the analysis folder below it.
        os.environ["HOME"] = folder
        os.environ.pop("XDG_CONFIG_HOME", None)
        os.environ.pop("XDG_DATA_HOME", None)
        os.makedirs(folder + "/m")
        with open(folder + "/m/a.mp3", "wb") as f:
            f.write(b"\0" * 100)
        library = folder + "/collection.nml"
        with open(library, "w", encoding="utf-8") as f:
            f.write(nml(folder))
        collection = folder + "/c.zindodb"
        subprocess.run([make, collection, "3"], check=True, capture_output=True, timeout=120)
        before = query(collection, "select count(*) from Music")[0][0]

        code, out, err = run(tool, "import", "auto", library, "--collection", collection)
        check(code == 0, "first import: %d %s %s" % (code, out[-3000:], err))
        check(out.startswith("2 tracks added, 0 already held"), out)
        check("1 tracks whose files are missing" in out, out)
        check(query(collection, "select count(*) from Music")[0][0] == before + 2, "two tracks added")
        check(query(collection, "select count(*) from Music where name = 'Alpha' and bpm = 120 and cueLoops is not null")[0][0] == 1,
              "tempo and cue points")
        first = tree(collection)
        check(("import-Traktor", 1, "", []) in first, str(first))
        houses = [t for t in first if t[0].startswith("House")]
        # Two sibling playlists of one name both arrive (the second under a name the collection
        # takes), entries in file order.
        check([t[0] for t in houses] == ["House", "House (1)"], str(first))
        check(houses[0][3] == ["Gone", "Alpha"] and houses[1][3] == ["Alpha"], str(first))

        code, out, err = run(tool, "import", "auto", library, "--collection", collection, "--duplicates", "load-tags")
        check(code == 0 and out.startswith("0 tracks added, 2 already held (2 with their tags loaded)"), out + err)
        check(query(collection, "select count(*) from Music")[0][0] == before + 2, "Add adds no track")
        second = tree(collection)
        check(any(t[0] == "import-Traktor (1)" for t in second), str(second))

        code, out, err = run(tool, "import", "traktor", library, "--collection", collection, "--folder", "replace")
        check(code == 0 and "0 tracks added" in out, out + err)
        names = [t[0] for t in tree(collection)]
        check(names.count("import-Traktor") == 1 and names.count("import-Traktor (1)") == 1, str(names))

        code, out, err = run(tool, "import", "auto", library, "--collection", collection, "--folder", "cancel")
        check(code == 0 and len(tree(collection)) == len(names), "Cancel imports nothing")

        # What cannot be read or identified changes nothing.
        unchanged = (query(collection, "select count(*) from Music"), tree(collection))
        cut = folder + "/cut.nml"
        with open(cut, "w") as f:
            f.write(nml(folder)[:400])
        code, out, err = run(tool, "import", "auto", cut, "--collection", collection)
        check(code == 1 and cut + ":" in err, "a cut file: %d %s" % (code, err))
        internal = folder + "/masterPlaylists6.xml"
        with open(internal, "w") as f:
            f.write('<?xml version="1.0"?>\n<MASTER_PLAYLIST Version="1.0.0"><PRODUCT Name="rekordbox" Version="6"/></MASTER_PLAYLIST>')
        code, out, err = run(tool, "import", "auto", internal, "--collection", collection)
        check(code == 2 and "The collection file could not be identified" in err, "unidentified: %d %s" % (code, err))
        check((query(collection, "select count(*) from Music"), tree(collection)) == unchanged, "nothing changed")

        # VirtualDJ: its "Playlists" folder beside the database goes into the recreated folder,
        # with a track of the database that no virtual folder lists (the tool lets the stored
        # tracks go, and reads that one back for the playlist).
        vdj = folder + "/vdj"
        os.makedirs(vdj + "/Playlists")
        with open(folder + "/m/v.mp3", "wb") as f:
            f.write(b"\0" * 100)
        with open(vdj + "/database.xml", "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<VirtualDJ_Database Version="7"><Song FilePath="%s/m/a.mp3">'
                    '<Infos SongLength="8820000"/><BPM Bpm="22050"/></Song><Song FilePath="%s/m/v.mp3"></Song>'
                    '<VirtualFolder Name="Crates"><Song FilePath="%s/m/a.mp3"/></VirtualFolder></VirtualDJ_Database>\n'
                    % (folder, folder, folder))
        with open(vdj + "/Playlists/Warmup.m3u", "w") as f:
            f.write("#EXTM3U\n#EXTINF:200,A - Alpha\n%s/m/a.mp3\n%s/m/v.mp3\n" % (folder, folder))
        with open(vdj + "/Playlists/Plain.m3u", "w") as f:
            f.write("%s/m/a.mp3\n" % folder)
        with open(vdj + "/Playlists/Skipped.pls", "w") as f:
            f.write("[playlist]\nFile1=%s/m/a.mp3\nNumberOfEntries=1\n" % folder)
        fresh = folder + "/fresh.zindodb"
        subprocess.run([make, fresh, "1"], check=True, capture_output=True, timeout=120)
        code, out, err = run(tool, "import", "auto", vdj + "/database.xml", "--collection", fresh)
        check(code == 0 and out.startswith("2 tracks added"), out + err)
        vtree = tree(fresh)
        by_name = {t[0]: t for t in vtree}
        check("import-VirtualDJ" in by_name and "Virtual-Folders" in by_name and "Crates" in by_name, str(vtree))
        check(by_name["Folder-Tracks"][3] == ["a"], str(vtree))
        check(by_name.get("Warmup", (0, 0, "", []))[2] == "import-VirtualDJ" and by_name["Warmup"][3] == ["a", "v"], str(vtree))
        check(query(fresh, "select count(*) from Music where fullpath like '%/m/v.mp3'")[0][0] == 1, "the read-back track once")
        check(by_name.get("Plain", (0, 0, "", []))[3] == ["a"], str(vtree))
        check("Skipped" not in by_name, str(vtree))
    print("imports match")


if __name__ == "__main__":
    main()
