#!/bin/sh
# zindo-library says what kept the collection from taking the work, once: an import onto a full
# disk stops at the first run the file refuses, with one message and status 1, and the
# collection holds the tracks it says it holds; a collection in a folder that may not be written
# is named as such, not as a read-only file. The small disk is a tmpfs in a mount namespace of
# its own and the folder is refused to an unprivileged user: both need root (as in CI).
set -eu
tool="$1"
make_collection="$2"
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
  echo "write failures: needs root and mount namespaces"
  exit 77
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
chmod 755 "$folder"
export HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" XDG_RUNTIME_DIR="$folder/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$folder/disk"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY

"$make_collection" "$folder/empty.zindodb" 0 > /dev/null
python3 - "$folder/library.xml" <<'EOF'
import sys
with open(sys.argv[1], "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<DJ_PLAYLISTS Version="1.0.0"><PRODUCT Name="rekordbox" Version="6" Company="x"/>'
            '<COLLECTION Entries="20000">\n')
    for i in range(20000):
        f.write('<TRACK TrackID="%d" Name="Track number %d with a long title" Artist="Artist %d" Album="Album %d" '
                'Location="file://localhost/music/folder%d/track%05d.mp3"/>\n' % (i + 1, i, i % 300, i % 900, i % 50, i))
    f.write('</COLLECTION><PLAYLISTS><NODE Type="0" Name="ROOT" Count="0"/></PLAYLISTS></DJ_PLAYLISTS>\n')
EOF

# The full disk: 1 MB, which takes about a thousand of the twenty thousand tracks.
status=0
unshare -m sh -c '
  set -eu
  mount -t tmpfs -o size=1m tmpfs "$1/disk"
  cp "$1/empty.zindodb" "$1/disk/c.zindodb"
  status=0
  "$2" import rekordbox "$1/library.xml" --collection "$1/disk/c.zindodb" > "$1/out.txt" 2> "$1/err.txt" || status=$?
  mount -o remount,size=8m "$1/disk"
  sqlite3 "$1/disk/c.zindodb" "SELECT count(*) FROM Music" > "$1/count.txt"
  exit $status
' sh "$folder" "$tool" || status=$?
test "$status" = 1 || { echo "full disk: status $status"; cat "$folder/out.txt" "$folder/err.txt"; exit 1; }
# One message: the import's, with the collection's reason folded in.
test "$(grep -c "were imported" "$folder/err.txt")" = 1 || { cat "$folder/err.txt"; exit 1; }
test "$(grep -c "the disk is full" "$folder/err.txt")" = 1 || { cat "$folder/err.txt"; exit 1; }
test "$(grep -c . "$folder/err.txt")" -le 2 || { echo "more than one message"; head -c 2000 "$folder/err.txt"; exit 1; }
added=$(sed -n 's/^\([0-9]*\) tracks added.*/\1/p' "$folder/out.txt")
test -n "$added" && test "$added" -gt 0 && test "$added" -lt 20000 || { cat "$folder/out.txt"; exit 1; }
test "$(cat "$folder/count.txt")" = "$added" || { echo "said $added, holds $(cat "$folder/count.txt")"; exit 1; }
grep -q "Only $added of the library's 20000 tracks" "$folder/err.txt"

# The folder that may not be written, the file that may.
mkdir -p "$folder/locked" "$folder/nobody"
cp "$folder/empty.zindodb" "$folder/locked/c.zindodb"
chmod 666 "$folder/locked/c.zindodb"
chmod 755 "$folder/locked"
chmod 777 "$folder/nobody"
status=0
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$folder/nobody" XDG_RUNTIME_DIR="$folder/nobody" \
  "$tool" export rekordbox "$folder/locked/c.zindodb" "$folder/nobody/out.xml" 2> "$folder/err.txt" || status=$?
test "$status" = 1
grep -q "its folder \"$folder/locked\" cannot be written in" "$folder/err.txt" || { cat "$folder/err.txt"; exit 1; }
! grep -q "the file is read-only" "$folder/err.txt"
echo "write failures: ok"
