#!/usr/bin/env bash
# include-check.sh on scratch repositories: each case adds one include line
# to a file and expects the check's exit; the wings are cmake/Wings.cmake's.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
unset KALMOR_FORMAT_BASE KALMOR_PUSH_BASE
failures=0

# A repository on branch main: the check, the wings' list and a header in
# each of two wings, one below them and one above.
repo() {
  local dir=$1
  git init -q -b main "$dir"
  mkdir -p "$dir/scripts/lib" "$dir/cmake" "$dir/desk/runner/include" "$dir/editors/quillopt" \
    "$dir/common/include" "$dir/bench/netgen"
  cp "$here/scripts/include-check.sh" "$dir/scripts/"
  cp "$here/scripts/lib/change.sh" "$dir/scripts/lib/"
  cp "$here/cmake/Wings.cmake" "$dir/cmake/"
  for f in desk/runner/include/runResults.h editors/quillopt/basquillopt.h common/include/basEditor.h \
    bench/netgen/netgen.h editors/quillopt/basquillopt.cpp; do
    echo "// $f" >"$dir/$f"
  done
  git -C "$dir" add -A
  git -C "$dir" commit -q -m start
}

check=include-check.sh
source "$here/scripts/tests/expect.sh"

# A branch from main that adds LINE to FILE, in a commit.
branch() {   # DIR NAME FILE LINE
  git -C "$1" checkout -q -b "$2" main
  printf '%s\n' "$4" >>"$1/$3"
  git -C "$1" add -A
  git -C "$1" commit -q -m "$2"
}

r="$scratch/r"
repo "$r"
cases=(
  "its own wing's header|0|editors/quillopt/basquillopt.cpp|#include \"basquillopt.h\""
  "a header below the wings|0|editors/quillopt/basquillopt.cpp|#include \"basEditor.h\""
  "a header by its path below the wings|0|desk/runner/x.cpp|#include \"common/include/basEditor.h\""
  "another wing's header|1|editors/quillopt/basquillopt.cpp|  #  include \"runResults.h\"   // the runner's"
  "another wing's header by a relative path|1|editors/quillopt/y.cpp|#include \"../../desk/runner/include/runResults.h\""
  "a header the tree does not have|0|desk/runner/x.cpp|#include \"ui_frmTarn.h\""
  "a system header in brackets|0|desk/runner/x.cpp|#include <basquillopt.h>"
  "a folder above the wings|0|bench/netgen/netgen.cpp|#include \"runResults.h\""
)
for c in "${cases[@]}"; do
  IFS='|' read -r name code file line <<<"$c"
  branch "$r" "$(echo "$name" | tr -c 'a-z' '-')" "$file" "$line"
  words=""
  [ "$code" -eq 0 ] || words="$file:"
  expect "$name" "$code" "$r" "$words"
done

# A line not yet committed counts too.
git -C "$r" checkout -q -b desk main
echo '#include "basquillopt.h"' >>"$r/desk/runner/include/runResults.h"
expect "a line not yet committed" 1 "$r" "desk/runner/include/runResults.h:2"
git -C "$r" checkout -q -- .
git -C "$r" checkout -q main

# On main with the push's start named: each commit it brought is looked at,
# the faulty one named.
m="$scratch/m"
repo "$m"
start=$(git -C "$m" rev-parse HEAD)
for line in '#include "basEditor.h"' '#include "runResults.h"' '#include "basquillopt.h"'; do
  printf '%s\n' "$line" >>"$m/editors/quillopt/basquillopt.cpp"
  git -C "$m" commit -q -am "$line"
done
KALMOR_PUSH_BASE=$start expect "the middle one of a push's three commits" 1 "$m" \
  "(commit $(git -C "$m" rev-parse --short=12 HEAD^))"
expect "main's last commit alone, when the push's start is not named" 0 "$m" "not checked"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
