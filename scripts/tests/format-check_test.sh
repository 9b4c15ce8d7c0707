#!/usr/bin/env bash
# format-check.sh on scratch repositories: a change whose lines break the
# layout fails; a clean one passes, however the lines it did not touch are
# laid out; on main the last commit is the change, or every commit of a
# push whose start is named; a first commit, and a history with no main to
# compare with, have nothing to check; a clone compares with origin/main; a
# shallow clone is deepened for what it lacks, and fails, saying why, where
# it cannot be. The house layout's specimen is left as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
unset KALMOR_FORMAT_BASE KALMOR_PUSH_BASE
failures=0

# A repository on branch main: the layout file, the script, and a source
# file with one line that breaks the layout, written before the check.
repo() {
  local dir=$1
  git init -q -b main "$dir"
  mkdir -p "$dir/scripts/lib"
  cp "$here/.clang-format" "$dir/"
  cp "$here/scripts/format-check.sh" "$dir/scripts/"
  cp "$here/scripts/lib/clang-format-house" "$here/scripts/lib/change.sh" "$dir/scripts/lib/"
  printf 'int old()\n{\n    return  1;\n}\n' >"$dir/old.cpp"
  git -C "$dir" add -A
  git -C "$dir" commit -q -m start
}

check=format-check.sh
source "$here/scripts/tests/expect.sh"

commit_file() {   # DIR FILE TEXT
  printf '%b' "$3" >"$1/$2"
  git -C "$1" add -A
  git -C "$1" commit -q -m change
}

# The specimen of the house layout, formatted whole, stays as it is.
if (cd "$here" && scripts/lib/clang-format-house --style=file --assume-filename=specimen.cpp \
      <.clang-format-specimen.cpp | diff -u .clang-format-specimen.cpp - >"$scratch/out"); then
  echo "ok   the specimen keeps the house layout"
else
  echo "FAIL the specimen keeps the house layout"
  sed 's/^/    /' "$scratch/out"
  failures=$((failures + 1))
fi

r="$scratch/a"
repo "$r"
expect "main's first commit" 0 "$r"

# On main the last commit is the change: its lines are checked, the older
# badly laid out one is not.
m="$scratch/m"
repo "$m"
commit_file "$m" ns.cpp 'namespace a {\nint f();\n} // namespace a\n'
expect "main's last commit, clean, closing a namespace as the house does" 0 "$m"
commit_file "$m" new.cpp 'int f(int a,int b){return a+b;}\n'
expect "main's last commit, badly laid out" 1 "$m"

# A push of three commits on main, named by where main stood before it:
# each commit is looked at on its own, so the badly laid out middle one is
# named though the last one is clean.
pushed="$scratch/pushed"
repo "$pushed"
start=$(git -C "$pushed" rev-parse HEAD)
commit_file "$pushed" a.cpp 'int a()\n{\n    return 1;\n}\n'
commit_file "$pushed" b.cpp 'int b(){return 2;}\n'
commit_file "$pushed" c.cpp 'int c()\n{\n    return 3;\n}\n'
KALMOR_PUSH_BASE=$start expect "a push's badly laid out middle commit" 1 "$pushed" \
  "lines of commit $(git -C "$pushed" rev-parse --short=12 HEAD^)"
expect "main's last commit alone, saying what it leaves out" 0 "$pushed" "not checked"
git -C "$pushed" reset -q --hard HEAD~2
commit_file "$pushed" c.cpp 'int c()\n{\n    return 3;\n}\n'
KALMOR_PUSH_BASE=$start expect "a push's clean commits" 0 "$pushed" "the 2 commit(s) of the push"

# A shallow clone of main (CI's): deepened by the commits it lacks.
shallowbad="$scratch/shallowbad"
git clone -q --depth 1 "file://$m" "$shallowbad"
expect "a shallow clone's badly laid out last commit" 1 "$shallowbad"
shallowok="$scratch/shallowok"
git clone -q --depth 1 "file://$pushed" "$shallowok"
expect "a shallow clone's clean last commit" 0 "$shallowok" "keep the layout"
shallowpush="$scratch/shallowpush"
git clone -q --depth 1 "file://$pushed" "$shallowpush"
KALMOR_PUSH_BASE=$start expect "a shallow clone deepened to the push's start" 0 "$shallowpush" \
  "the 2 commit(s) of the push"
# A push that merges a branch longer than main's side of it: a clone
# deepened just to the push's start holds the branch only down to its edge.
# The commits along main's first parents are checked, a merge with the whole
# branch it brings (a branch's lines mended before it lands are not the
# push's); a clone that cannot be deepened further fails, naming the commit
# at its edge, and a branch that lands badly laid out fails at its merge.
merged="$scratch/merged"
repo "$merged"
mstart=$(git -C "$merged" rev-parse HEAD)
git -C "$merged" checkout -q -b side
commit_file "$merged" s.cpp 'int s(){return 0;}\n'
for n in 1 2 3 4 5; do
  commit_file "$merged" s.cpp "int s()\\n{\\n    return $n;\\n}\\n"
done
git -C "$merged" checkout -q main
commit_file "$merged" m.cpp 'int m()\n{\n    return 1;\n}\n'
git -C "$merged" merge -q --no-ff -m merge side
shallowmerge="$scratch/shallowmerge"
git clone -q --depth 1 "file://$merged" "$shallowmerge"
KALMOR_PUSH_BASE=$mstart expect "a shallow clone of a push with a merge, its branch's mended first commit" 0 \
  "$shallowmerge" "the 2 commit(s) of the push"
edge="$scratch/edge"
git clone -q --depth 4 "file://$merged" "$edge"
git -C "$edge" remote set-url origin "file://$scratch/nowhere"
KALMOR_PUSH_BASE=$mstart expect "a shallow clone whose merged branch reaches past its edge, not deepened" 1 "$edge" \
  "a commit of the push at the clone's edge"
git -C "$merged" checkout -q side
git -C "$merged" reset -q --hard "$mstart"
for n in 1 2 3 4 5; do
  commit_file "$merged" s.cpp "int s()\\n{\\n    return $n;\\n}\\n"
done
commit_file "$merged" s.cpp 'int s(){return 9;}\n'
git -C "$merged" checkout -q main
git -C "$merged" reset -q --hard HEAD^
git -C "$merged" merge -q --no-ff -m merge side
landed=$(git -C "$merged" rev-parse --short=12 HEAD)
whole="$scratch/wholemerge"
git clone -q --depth 1 "file://$merged" "$whole"
KALMOR_PUSH_BASE=$mstart expect "a shallow clone of a push whose merged branch lands badly laid out" 1 "$whole" \
  "lines of commit $landed"

# ... and where its origin is gone, it cannot be: it fails, saying so.
gone="$scratch/gone"
git clone -q --depth 1 "file://$m" "$gone"
git -C "$gone" remote set-url origin "file://$scratch/nowhere"
expect "a shallow clone that cannot be deepened" 1 "$gone" "fetching more of its history failed"

git -C "$r" checkout -q -b bad
commit_file "$r" new.cpp 'int f(int a,int b){return a+b;}\n'
expect "a badly laid out change" 1 "$r"

git -C "$r" checkout -q -b clean main
commit_file "$r" new.cpp 'int f(int a, int b)\n{\n    return a + b;\n}\n'
expect "a clean change beside an old badly laid out line" 0 "$r"

git -C "$r" checkout -q clean
printf 'int g( ) { return 2 ; }\n' >>"$r/new.cpp"
expect "a badly laid out line not yet committed" 1 "$r"
git -C "$r" checkout -q -- new.cpp
git -C "$r" checkout -q main

# A clone: origin/main is the base, with no local main at all.
c="$scratch/clone"
git clone -q "$r" "$c"
git -C "$c" checkout -q -b work
git -C "$c" branch -q -D main
commit_file "$c" new.cpp 'int h(){return 3;}\n'
expect "a clone's badly laid out change against origin/main" 1 "$c"
git -C "$c" reset -q --hard origin/main
commit_file "$c" new.cpp 'int h()\n{\n    return 3;\n}\n'
expect "a clone's clean change against origin/main" 0 "$c"

# No main and no origin: nothing to compare with.
n="$scratch/nomain"
repo "$n"
git -C "$n" branch -q -m trunk
commit_file "$n" new.cpp 'int f(int a,int b){return a+b;}\n'
expect "no main to compare with" 0 "$n"

# Not a repository: nothing to check.
p="$scratch/plain"
mkdir -p "$p/scripts/lib"
cp "$here/scripts/format-check.sh" "$p/scripts/"
cp "$here/scripts/lib/change.sh" "$p/scripts/lib/"
expect "no repository" 0 "$p"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
