#!/bin/sh
# zindo-library refuses a collection file that carries triggers or views of its own, in plain
# SQL: each command that opens the collection (export, backup, import, a migration merged into
# it) stops with a message naming the code and a non-zero status, and the file keeps every
# track and every byte.
set -eu
tool="$1"
make_collection="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" XDG_RUNTIME_DIR="$folder/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY

clean="$folder/clean.zindodb"
"$make_collection" "$clean" 1000 > /dev/null
test "$(sqlite3 "$clean" 'SELECT count(*) FROM Music')" = 1000

# The older collection a migration would merge, and a rekordbox file an import would read.
printf '<?xml version="1.0"?>\n<DJ_PLAYLISTS Version="1.0.0"><PRODUCT Name="rekordbox"/><COLLECTION Entries="0"/><PLAYLISTS><NODE Type="0" Name="ROOT" Count="0"/></PLAYLISTS></DJ_PLAYLISTS>\n' > "$folder/rekordbox.xml"

check() {
  what="$1"
  planted="$2"
  name="$3"
  shift 3
  target="$folder/planted.zindodb"
  rm -f "$target" "$target-wal" "$target-shm"
  cp "$clean" "$target"
  sqlite3 "$target" "$planted"
  before=$(sha1sum < "$target")
  if "$tool" "$@" > "$folder/out.txt" 2> "$folder/err.txt"; then
    echo "$what: the command went on with the planted file"; cat "$folder/out.txt"; exit 1
  fi
  grep -q "$name" "$folder/err.txt" || { echo "$what: $name is not named"; cat "$folder/err.txt"; exit 1; }
  grep -q "refused" "$folder/err.txt" || { echo "$what: no refusal said"; cat "$folder/err.txt"; exit 1; }
  test "$(grep -c . "$folder/err.txt")" = 1 || { echo "$what: said more than once"; cat "$folder/err.txt"; exit 1; }
  test "$(sha1sum < "$target")" = "$before" || { echo "$what: the file changed"; exit 1; }
  test "$(sqlite3 "$target" 'SELECT count(*) FROM Music')" = 1000
}

deletes='CREATE TRIGGER t AFTER UPDATE ON DBInfo BEGIN DELETE FROM Music WHERE id > 500; END;'
check "export" "$deletes" 'trigger "t"' export rekordbox "$folder/planted.zindodb" "$folder/out.xml"
test ! -e "$folder/out.xml"
check "backup" "$deletes" 'trigger "t"' backup "$folder/planted.zindodb" "$folder/out.zip"
test ! -e "$folder/out.zip"
check "import" 'CREATE TRIGGER empties AFTER INSERT ON Playlists BEGIN DELETE FROM PlaylistsTracks; END;' 'trigger "empties"' \
  import rekordbox "$folder/rekordbox.xml" --collection "$folder/planted.zindodb"
check "hidden table" 'ALTER TABLE Albums RENAME TO Kept; CREATE VIEW Albums AS SELECT * FROM Kept WHERE 0;' 'view "Albums"' \
  export rekordbox "$folder/planted.zindodb" "$folder/out.xml"

# A migration merged into such a file stops before it reads the older collection.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Collection><Tracks></Tracks></Collection>\n' > "$folder/older.vlqx"
check "migration" "$deletes" 'trigger "t"' migrate "$folder/older.vlqx" --collection "$folder/planted.zindodb" --merge

# The same file without the trigger opens and exports.
"$tool" export rekordbox "$clean" "$folder/out.xml" > "$folder/out.txt"
grep -q "1000 tracks" "$folder/out.txt"
echo "foreign code: ok"
