# change.sh, sourced by the checks of a change's lines (format-check.sh,
# include-check.sh): sets `ranges`, the pairs "FROM TO" whose lines differ
# to be checked (TO "-" is the work tree, so a desk's changes not yet
# committed count too), and `what`, the words saying what they are.
#
# The change is what left main: against BASE ($1), else $KALMOR_FORMAT_BASE,
# else the merge base of HEAD with origin/main, else with main. On main
# itself (CI's clone) it is every commit the push brought along main's
# first parents, each on its own (a merge with its whole branch), when
# KALMOR_PUSH_BASE names the commit main stood at before the push; without it the last commit alone, and the
# check says so. A shallow clone is deepened until the commits compared,
# and every commit of the push, are there; where that fails the
# check fails with the reason. Nothing to check (exit 0, with a word why)
# where there is no change: a first commit, no main to compare with, or no
# git repository at all. `name` is the calling check's name for its words.

skip() { echo "$name: $*; nothing to check"; exit 0; }
refuse() { echo "$name: $*" >&2; exit 1; }

command -v git >/dev/null 2>&1 || skip "git is not installed"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "not a git work tree"

have() { git rev-parse --verify --quiet "$1^{commit}" >/dev/null; }
shallow() { [ "$(git rev-parse --is-shallow-repository)" = true ]; }

# deepen WHAT: one step deeper into a shallow clone's history; false once
# the history is whole. Fails the check when the fetch does.
deepen() {
  shallow || return 1
  local out
  out=$(git fetch --quiet --deepen="$deepening" 2>&1) ||
    refuse "a shallow clone without $1, and fetching more of its history failed: ${out:-git fetch exit}; its lines are not checked"
  deepening=$((deepening * 2))
}
deepening=1

# reach REV WHAT: true once REV is here, deepening a shallow clone for it.
reach() {
  until have "$1"; do
    deepen "$2" || return 1
  done
}

base=${1:-${KALMOR_FORMAT_BASE:-}}
if [ -z "$base" ]; then
  for ref in origin/main main; do
    if have "$ref"; then
      until base=$(git merge-base HEAD "$ref" 2>/dev/null); do
        deepen "the merge base of HEAD and $ref" || skip "no merge base of HEAD and $ref"
      done
      break
    fi
  done
  [ -n "$base" ] || skip "no origin/main or main to compare with"
fi
reach "$base" "the commit $base" || refuse "no commit $base in this history: the lines since it are not checked"
base=$(git rev-parse "$base^{commit}")

ranges=()
if [ "$base" = "$(git rev-parse HEAD)" ] && git diff --quiet HEAD --; then
  push=${KALMOR_PUSH_BASE:-}
  if [ -n "$push" ]; then
    reach "$push" "the commit $push the push started from" ||
      refuse "no commit $push (before the push) in this history: the push's commits are not checked"
    push=$(git rev-parse "$push^{commit}")
    # Each commit along main's first parents; a merge against its first
    # parent, so with the whole branch it brings, as the branch lands. A
    # commit of the push at a shallow clone's edge (a merged branch's too)
    # hides the ones behind it and what the push's commits are compared
    # with: deepened until none of the push is at the edge.
    while edge=$(git rev-list "$push..HEAD" | grep -Fx -f <(cat "$(git rev-parse --git-path shallow)" 2>/dev/null) |
                 head -n 1) && [ -n "$edge" ]; do
      deepen "the commits behind ${edge:0:12}, a commit of the push at the clone's edge" || break
    done
    for c in $(git rev-list --first-parent --reverse "$push..HEAD"); do
      reach "$c^1" "the parent of $c" || refuse "no parent of ${c:0:12} here: its lines are not checked"
      ranges+=("$(git rev-parse "$c^1") $c")
    done
    [ "${#ranges[@]}" -gt 0 ] || skip "the push brought no commit after ${push:0:12}"
    what="the ${#ranges[@]} commit(s) of the push since ${push:0:12}"
  else
    reach HEAD^1 "the last commit's parent" || skip "HEAD is main's first commit"
    ranges+=("$(git rev-parse HEAD^1) $(git rev-parse HEAD)")
    what="the last commit (KALMOR_PUSH_BASE does not name where the push started, so the commits before it are not checked)"
  fi
else
  ranges+=("$base -")
  what="the lines changed since ${base:0:12}"
fi
