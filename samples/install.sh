#!/usr/bin/env bash
# install.sh TARGET: lays out the sample data tree in TARGET, never in the
# user's own configuration: a Windows directory of its own and two drives.
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
target=$(realpath -m "$1")
mkdir -p "$target/windows" "$target/drive-c" "$target/drive-d"
if [ -d "$src/tree" ]; then
  cp -rn "$src/tree/." "$target/"
fi
if [ ! -f "$target/windows/drives.ini" ]; then
  printf '[Drives]\r\nC=%s\r\nD=%s\r\nZ=/\r\n' "$target/drive-c" "$target/drive-d" > "$target/windows/drives.ini"
fi
