#!/bin/sh
# zindo-make-collection writes a sound collection file, and never over an existing one.
set -eu
tool="$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

"$tool" "$folder/sub/main.zindodb" 2000
test "$(sqlite3 "$folder/sub/main.zindodb" 'PRAGMA integrity_check')" = ok
test "$(sqlite3 "$folder/sub/main.zindodb" 'SELECT count(*) FROM Music')" = 2000
test "$(sqlite3 "$folder/sub/main.zindodb" "SELECT count(*) FROM Music WHERE genre IS NULL")" -gt 0
test "$(ls "$folder/sub")" = main.zindodb

before=$(sha256sum < "$folder/sub/main.zindodb")
if "$tool" "$folder/sub/main.zindodb" 10 2>/dev/null; then exit 1; fi
test "$(sha256sum < "$folder/sub/main.zindodb")" = "$before"
if "$tool" "$folder/other.zindodb" 12x 2>/dev/null; then exit 1; fi
test ! -e "$folder/other.zindodb"

# With covers: one JPEG of about 12 KB on every track.
"$tool" --artwork "$folder/covers.zindodb" 20
test "$(sqlite3 "$folder/covers.zindodb" "SELECT count(*) FROM Music WHERE hex(substr(artwork, 1, 2)) = 'FFD8'")" = 20
size=$(sqlite3 "$folder/covers.zindodb" "SELECT length(artwork) FROM Music LIMIT 1")
test "$size" -gt 8000 && test "$size" -lt 16000

# Options are never file names.
(cd "$folder" && "$tool" --help >/dev/null)
if (cd "$folder" && "$tool" --bogus 2>/dev/null); then exit 1; fi
test ! -e "$folder/--help" && test ! -e "$folder/--bogus"
echo "make-collection: ok"
