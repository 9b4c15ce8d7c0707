#!/usr/bin/env bash
# check_startup.sh FOLDER: every program below FOLDER that uses Qt runs the
# suite's start-up as its application object is made (the files' decimal
# point on any desktop, the suite's icon): it calls kalmorStartQtProgram of
# libkalmor-platform_qt itself, through the object platform_qt links into
# each program, so no linker can drop the library from it. Read from the
# binaries' dynamic tables, which stripping keeps.
set -euo pipefail
bad=0 count=0
while IFS= read -r -d '' f; do
  [ "$(head -c 4 "$f" | tr -d '\0')" = $'\x7fELF' ] || continue
  # Programs only: a library or the hook has no program interpreter.
  [[ $(readelf -l "$f" 2>/dev/null) == *"program interpreter"* ]] || continue
  needed=$(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [[ $'\n'$needed$'\n' == *$'\n'libQt6Core.so* ]] || continue
  count=$((count + 1))
  if [[ $'\n'$needed$'\n' != *$'\n'libkalmor-platform_qt.so$'\n'* ]]; then
    echo "$f uses Qt but does not load libkalmor-platform_qt.so: its files would take the desktop's decimal comma" >&2
    bad=1
  elif [[ $'\n'$(nm -D --undefined-only "$f")$'\n' != *" kalmorStartQtProgram"$'\n'* ]]; then
    echo "$f does not call the suite's start-up (kalmorStartQtProgram): its files would take the desktop's decimal comma" >&2
    bad=1
  fi
done < <(find "$1" -type f -print0)
[ "$count" -gt 0 ] || { echo "no Qt programs below $1" >&2; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "$count Qt programs below $1: each runs the suite's start-up"
