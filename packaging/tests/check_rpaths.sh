#!/usr/bin/env bash
# check_rpaths.sh FOLDER: every ELF file below FOLDER may name its library
# folders only relative to itself ($ORIGIN); an absolute run path fails.
set -euo pipefail
bad=0 count=0
while IFS= read -r -d '' f; do
  [ "$(head -c 4 "$f" | tr -d '\0')" = $'\x7fELF' ] || continue
  count=$((count + 1))
  paths=$(readelf -d "$f" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
  IFS=: read -r -a parts <<<"$paths"
  for p in "${parts[@]}"; do
    case "$p" in
      '$ORIGIN'|'$ORIGIN/'*) ;;
      *) echo "absolute run path in $f: $p" >&2; bad=1 ;;
    esac
  done
done < <(find "$1" -type f -print0)
[ "$count" -gt 0 ] || { echo "no binaries below $1" >&2; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "$count binaries below $1: run paths relative to themselves only"
