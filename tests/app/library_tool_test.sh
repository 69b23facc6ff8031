#!/bin/sh
# zindo-library backs a collection up with its media and analyses and restores it elsewhere:
# the archive is a standard zip that unzip checks, the restored collection equals the original
# with its paths under the chosen folder, a refused archive changes nothing, and a killed
# backup leaves the earlier archive as it was and no partial one.
set -eu
tool="$1"
make_collection="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" XDG_RUNTIME_DIR="$folder/run"
mkdir -p "$HOME/Music" "$HOME/Documents" "$XDG_RUNTIME_DIR" "$folder/music/A" "$folder/music/B c"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY

# A collection of three tracks, each with a media file and an analysis file.
collection="$folder/main.zindodb"
analyses="$XDG_CONFIG_HOME/Brelvox/Analyses"
mkdir -p "$analyses"
i=1
for f in "A/one.mp3" "A/two.flac" "B c/three.wav"; do
  head -c $((200000 + i * 1000)) /dev/urandom > "$folder/music/$f"
  name=$(basename "$f")
  printf '<Analysis Source="%s"/>\n' "$folder/music/$f" > "$analyses/$name.analysis"
  i=$((i + 1))
done
# The collection's schema is made by the program's own code, the rows by SQL.
"$make_collection" "$collection" 0 >/dev/null
i=1
for f in "A/one.mp3" "A/two.flac" "B c/three.wav"; do
  sqlite3 "$collection" "INSERT INTO Music (id, fullpath, duration, name) VALUES ($((i + 40)), '$folder/music/$f', 60.0, 'Track $i')"
  i=$((i + 1))
done

out="$folder/out/set.zip"
mkdir -p "$folder/out"
"$tool" backup "$collection" "$folder/out/set" --media > "$folder/backup.txt"
grep -q "wrote $out: 8 entries" "$folder/backup.txt"
unzip -tq "$out" >/dev/null
test "$(zipinfo -z "$out" | sed -n 2p)" = media
zipinfo -1 "$out" > "$folder/names.txt"
test "$(head -n 1 "$folder/names.txt")" = main.zindodb
test "$(tail -n 1 "$folder/names.txt")" = idToPath.itp
grep -qx "media/root/A/one.mp3" "$folder/names.txt"
grep -qx "media/root/B c/three.wav" "$folder/names.txt"
unzip -p "$out" idToPath.itp > "$folder/table.txt"
! grep -q "$(printf '\r')" "$folder/table.txt"
grep -qx 'media\\root\\A\\two.flac' "$folder/table.txt"
unzip -p "$out" main.zindodb > "$folder/copy.zindodb"
test "$(sqlite3 "$folder/copy.zindodb" 'PRAGMA integrity_check')" = ok

# Restored elsewhere: the same tracks, their media byte for byte under the chosen folder.
mkdir -p "$folder/restore"
"$tool" restore "$out" --media-folder "$folder/restore" > "$folder/restore.txt"
grep -q "3 tracks, 3 of them with their media below $folder/restore" "$folder/restore.txt"
restored="$HOME/Music/Brelvox/set.zindodb"
test -f "$restored"
test "$(sqlite3 "$restored" 'SELECT group_concat(name) FROM (SELECT name FROM Music ORDER BY id)')" = "Track 1,Track 2,Track 3"
for f in "A/one.mp3" "A/two.flac" "B c/three.wav"; do
  path=$(sqlite3 "$restored" "SELECT fullpath FROM Music WHERE fullpath LIKE '%/$(basename "$f")'")
  test "$path" = "$folder/restore/set/media/root/$f"
  cmp "$path" "$folder/music/$f"
done

# A refused archive: the warning, exit 1, the analysis folder as it was.
before=$(cd "$analyses" && find . -type f -exec sha1sum {} + | sort)
(cd "$folder" && cp "$collection" main.zindodb.keep && printf x > readme.txt && zip -q bad.zip main.zindodb.keep readme.txt)
if "$tool" restore "$folder/bad.zip" 2> "$folder/refused.txt"; then exit 1; fi
grep -q "Backup file is corrupted." "$folder/refused.txt"
test "$(cd "$analyses" && find . -type f -exec sha1sum {} + | sort)" = "$before"
test ! -e "$HOME/Music/Brelvox/bad.zindodb"

# A backup killed half-way leaves the earlier archive whole and nothing partial beside it.
earlier=$(sha1sum < "$out")
head -c 300000000 /dev/zero > "$folder/music/A/one.mp3"
"$tool" backup "$collection" "$out" --media > /dev/null &
pid=$!
sleep 0.3
kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
test "$(sha1sum < "$out")" = "$earlier"
test "$(ls "$folder/out")" = set.zip
# The killed run's hidden partial file, if it got that far, goes with the next backup.
rm -f "$folder/music/A/one.mp3"
"$tool" backup "$collection" "$out" > /dev/null
test "$(ls -A "$folder/out")" = set.zip
echo "library tool: ok"
