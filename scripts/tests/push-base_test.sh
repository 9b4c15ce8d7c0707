#!/usr/bin/env bash
# .ci/run's start of the push on scratch repositories: the commit the
# record .ci/push-base names, however long ago the push began, so the
# layout check sees every commit of the push; a record that is missing,
# names no commit or one not in HEAD's history fails the run, saying why;
# a shallow clone is deepened for the commit, and fails where it cannot be.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
unset KALMOR_FORMAT_BASE KALMOR_PUSH_BASE
failures=0
# .ci/run with a scripts/test.sh that says the base it was handed and runs
# the layout check, as the real one does first.
check=../.ci/run
source "$here/scripts/tests/expect.sh"

day=1767225600   # a morning; the commits' times are counted from it
at() {   # DIR MINUTES MESSAGE: commits what is there at `day` + MINUTES
  local t=$((day + $2 * 60))
  git -C "$1" add -A
  GIT_AUTHOR_DATE="@$t +0000" GIT_COMMITTER_DATE="@$t +0000" git -C "$1" commit -q -m "$3"
}
# repo DIR RECORD: a repository on main whose first commit is where main
# stood before the push, then a push spanning 5 h 06 min: its first commit
# writes the record RECORD ("START" the first commit's hash, "SHORT" its
# abbreviation, "<none>" no record) and a badly laid out file, the later
# ones are clean.
repo() {
  local dir=$1 record=$2 first
  git init -q -b main "$dir"
  mkdir -p "$dir/scripts/lib" "$dir/.ci"
  cp "$here/.clang-format" "$dir/"
  cp "$here/scripts/format-check.sh" "$dir/scripts/"
  cp "$here/scripts/lib/clang-format-house" "$here/scripts/lib/change.sh" "$dir/scripts/lib/"
  [ ! -f "$here/scripts/lib/push-base.sh" ] || cp "$here/scripts/lib/push-base.sh" "$dir/scripts/lib/"
  cp "$here/.ci/run" "$dir/.ci/"
  printf '#!/usr/bin/env bash\necho "push base ${KALMOR_PUSH_BASE:-none}"\nexec bash scripts/format-check.sh\n' \
    >"$dir/scripts/test.sh"
  printf 'int old()\n{\n    return 1;\n}\n' >"$dir/old.cpp"
  at "$dir" 0 start
  first=$(git -C "$dir" rev-parse HEAD)
  record=${record//START/$first}
  record=${record//SHORT/${first:0:7}}
  [ "$record" = "<none>" ] || printf '%b' "$record" >"$dir/.ci/push-base"
  printf 'int a(){return 1;}\n' >"$dir/a.cpp"
  at "$dir" 54 "push begins"
  printf 'int b()\n{\n    return 2;\n}\n' >"$dir/b.cpp"
  at "$dir" 240 "push goes on"
  printf 'int c()\n{\n    return 3;\n}\n' >"$dir/c.cpp"
  at "$dir" 360 "push ends"
}

# name|the record|exit|words said ("FIRST": the push's first commit, "BASE"
# the full hash of where main stood)
n=0
while IFS='|' read -r name record code words; do
  n=$((n + 1))
  r="$scratch/r$n"
  repo "$r" "$record"
  words=${words//FIRST/$(git -C "$r" rev-parse --short=12 HEAD~2)}
  words=${words//BASE/$(git -C "$r" rev-parse HEAD~3)}
  expect "$name" "$code" "$r" "$words"
done <<'CASES'
a push of 5 h 06 min: its first commit's lines are checked|# where main stood\nSTART\n|1|lines of commit FIRST
a push of 5 h 06 min starts where the record says|START\n|1|push base BASE
an abbreviated record names the full commit|SHORT\n|1|push base BASE
no record|<none>|1|no .ci/push-base
an empty record|# nothing yet\n|1|names no commit
a record of a word|main\n|1|not a commit's hash
a record of a commit not in this history|0123456789abcdef0123456789abcdef01234567\n|1|a commit not in this history
CASES

r="$scratch/push"
repo "$r" 'START\n'
KALMOR_PUSH_BASE=$(git -C "$r" rev-parse HEAD~1) expect "a base handed to the run is kept" 0 "$r" \
  "the 1 commit(s) of the push"
# A record of a commit off main's history, as a branch's record merged
# without its branch.
git -C "$r" checkout -q -b side HEAD~3
printf 'int s()\n{\n    return 4;\n}\n' >"$r/s.cpp"
at "$r" 100 side
side=$(git -C "$r" rev-parse HEAD)
git -C "$r" checkout -q main
printf '%s\n' "$side" >"$r/.ci/push-base"
at "$r" 370 "record of the side"
expect "a record of a commit off main's history" 1 "$r" "not in HEAD's history"

# CI's clone of depth 1: deepened until the recorded commit is there.
r="$scratch/deep"
repo "$r" 'START\n'
shallow="$scratch/shallow"
git clone -q --depth 1 "file://$r" "$shallow"
expect "a shallow clone deepened to the recorded commit" 1 "$shallow" "push base $(git -C "$r" rev-parse HEAD~3)"
gone="$scratch/gone"
git clone -q --depth 1 "file://$r" "$gone"
git -C "$gone" remote set-url origin "file://$scratch/nowhere"
expect "a shallow clone that cannot be deepened" 1 "$gone" "fetching more of its history failed"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
