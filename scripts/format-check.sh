#!/usr/bin/env bash
# format-check.sh [BASE]: the C++ lines this change touches laid out as
# .clang-format says (git clang-format --diff, through
# scripts/lib/clang-format-house), against the point where the change left
# main: BASE, else $KALMOR_FORMAT_BASE, else the merge base of HEAD with
# origin/main, else with main. On main itself (CI's clone) the change is the
# last commit: its lines are checked against HEAD^ (for a merge, its first
# parent, so the whole merged branch). The rest of the tree is not checked:
# it was written before the layout file and is not reformatted. Nothing to
# check (exit 0, with a word why) where there is no change to compare: a
# first commit, no main to compare with, a shallow history without the
# base, or no git repository at all.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() { echo "format-check: $*; nothing to check"; exit 0; }

command -v git >/dev/null 2>&1 || skip "git is not installed"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "not a git work tree"
command -v clang-format >/dev/null 2>&1 && command -v git-clang-format >/dev/null 2>&1 ||
  { echo "format-check: clang-format is not installed (bash scripts/setup.sh installs it)" >&2; exit 1; }

base=${1:-${KALMOR_FORMAT_BASE:-}}
if [ -z "$base" ]; then
  for ref in origin/main main; do
    if git rev-parse --verify --quiet "$ref^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$ref" 2>/dev/null) || skip "no merge base of HEAD and $ref (a shallow history?)"
      break
    fi
  done
  [ -n "$base" ] || skip "no origin/main or main to compare with"
fi
base=$(git rev-parse --verify --quiet "$base^{commit}") || skip "no commit $base here (a shallow history?)"
if [ "$base" = "$(git rev-parse HEAD)" ] && git diff --quiet HEAD --; then
  base=$(git rev-parse --verify --quiet "HEAD^1^{commit}") || skip "HEAD is main's first commit"
fi

# Against the work tree: in CI that is HEAD; at a desk it takes in the
# changes not yet committed too.
set +e
report=$(git clang-format --binary "$PWD/scripts/lib/clang-format-house" --diff "$base" -- 2>&1)
rc=$?
set -e
case "$report" in
  *"no modified files to format"|*"clang-format did not modify any files")
    echo "format-check: the changed lines since ${base:0:12} keep the layout"
    exit 0 ;;
esac
echo "$report"
echo "format-check: lines changed since ${base:0:12} are not laid out as .clang-format says" \
     "(git-clang-format exit $rc); git clang-format --binary scripts/lib/clang-format-house $base lays them out" >&2
exit 1
