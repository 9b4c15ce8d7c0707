#!/usr/bin/env bash
# pipe-check.sh tells the pipes that end in a reader stopping early from
# those that read all, and the tree's scripts hold none.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
# KIND|LINE: "bad" lines are named, "good" ones are not.
while IFS='|' read -r kind line; do
  printf 'set -euo pipefail\n%s\n' "$line" >"$scratch/s.sh"
  got=good
  bash "$here/scripts/pipe-check.sh" "$scratch/s.sh" >"$scratch/out" 2>&1 || got=bad
  if [ "$got" != "$kind" ]; then
    echo "FAIL: [$line] taken as $got, not $kind"
    failures=$((failures + 1))
  fi
done <<'CASES'
bad|block "H" | grep -Eq '^0 0 '
bad|tr -d '\r' <f | grep -q x || fail
bad|x=$(ls a b | head -n 1)
bad|x=$(ls a b | head)
bad|lpstat | grep -m1 B
bad|f() { tr -d '\r' <"$inp" | awk '$0 == h { on = 1; next } on && $0 == "END" { exit } on'; }
bad|  sed -e 's/#.*//' r | awk 'NF { print $1; exit }'
good|block "H" | grep -E '^0 0 ' >/dev/null
good|tr -d '\r' <f | awk 'NR > 1 && $7 != "NONE" { bad = 1 } END { exit bad }'
good|grep -q x file
good|grep -q x <<<"$text"
good|diff a b | sed -n 1,20p
good|# a comment: cat f | grep -q x
CASES
# A file the script sources runs under the script's pipefail: its pipes
# are checked too (found beside the script, as "$here/NAME" names it).
printf 'set -euo pipefail\nhere=$(dirname "$0")\n. "$here/lib part.sh"\n' >"$scratch/s.sh"
printf 'f() { lpstat | grep -m1 B; }\n' >"$scratch/lib part.sh"
if bash "$here/scripts/pipe-check.sh" "$scratch/s.sh" >"$scratch/out" 2>&1 ||
   [[ $(cat "$scratch/out") != *"lib part.sh:1:"* ]]; then
  echo "FAIL: the sourced file's pipe was not named: $(cat "$scratch/out")"
  failures=$((failures + 1))
fi
printf 'f() { lpstat | grep B >/dev/null; }\n' >"$scratch/lib part.sh"
if ! bash "$here/scripts/pipe-check.sh" "$scratch/s.sh" >"$scratch/out" 2>&1; then
  echo "FAIL: a sourced file that reads all was named: $(cat "$scratch/out")"
  failures=$((failures + 1))
fi
# The checked tree.
if ! bash "$here/scripts/pipe-check.sh" >"$scratch/tree" 2>&1; then
  echo "FAIL: the tree's scripts:"
  sed 's/^/    /' "$scratch/tree"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "pipe-check: every case told right, the tree clean"
