#!/usr/bin/env bash
# release_tree_test.sh: the package reuses the run command's tree only when
# that tree is configured as a package tree of the same sources.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/scripts/lib/release_tree.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
good="CMAKE_HOME_DIRECTORY:INTERNAL=$repo
CMAKE_BUILD_TYPE:STRING=Release
KALMOR_TESTS:BOOL=OFF
KALMOR_BENCH:BOOL=OFF
KALMOR_SANITIZE:BOOL=OFF
CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/c++"
failed=0
# expected, what is changed in the good cache, why
while IFS='|' read -r want from to why; do
  mkdir -p "$work/t"
  if [ -n "$from" ]; then
    printf '%s\n' "${good/"$from"/"$to"}" >"$work/t/CMakeCache.txt"
  else
    printf '%s\n' "$good" >"$work/t/CMakeCache.txt"
  fi
  if release_tree_matches "$work/t" "$repo"; then got=yes; else got=no; fi
  if [ "$got" != "$want" ]; then echo "FAIL: $why: got $got" >&2; failed=1; fi
  rm -rf "$work/t"
done <<'CASES'
yes|||the run command's Release tree
no|KALMOR_BENCH:BOOL=OFF|KALMOR_BENCH:BOOL=ON|benchmarks built
no|KALMOR_TESTS:BOOL=OFF|KALMOR_TESTS:BOOL=ON|tests built
no|Release|Debug|a Debug tree
no|KALMOR_SANITIZE:BOOL=OFF|KALMOR_SANITIZE:BOOL=ON|sanitizers
no|/usr/bin/c++|/usr/bin/clang++|another compiler
no|CMAKE_HOME_DIRECTORY:INTERNAL=|CMAKE_HOME_DIRECTORY:INTERNAL=/elsewhere|a tree of other sources
CASES
if release_tree_matches "$work/none" "$repo"; then echo "FAIL: a folder without a cache matched" >&2; failed=1; fi
[ "$failed" -eq 0 ] && echo "release tree choice: all cases as expected"
exit "$failed"
