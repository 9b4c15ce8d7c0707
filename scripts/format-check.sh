#!/usr/bin/env bash
# format-check.sh [BASE]: the C++ lines this change touches laid out as
# .clang-format says (git clang-format --diff, through
# scripts/lib/clang-format-house). What the change is (the lines since it
# left main; on main every commit a push brings, or the last one) is
# scripts/lib/change.sh's. The rest of the tree is not checked: it was
# written before the layout file and is not reformatted.
set -euo pipefail
cd "$(dirname "$0")/.."
name=format-check
command -v clang-format >/dev/null 2>&1 && command -v git-clang-format >/dev/null 2>&1 ||
  { echo "format-check: clang-format is not installed (bash scripts/setup.sh installs it)" >&2; exit 1; }
source scripts/lib/change.sh

# Against the work tree: in CI that is HEAD; at a desk it takes in the
# changes not yet committed too.
bad=0
for range in "${ranges[@]}"; do
  read -r from to <<<"$range"
  args=("$from")
  [ "$to" = - ] || args+=("$to")
  set +e
  report=$(git clang-format --binary "$PWD/scripts/lib/clang-format-house" --diff "${args[@]}" -- 2>&1)
  rc=$?
  set -e
  # Two commits compared give no words when nothing is amiss.
  [ "$rc" -eq 0 ] && [ -z "$report" ] && continue
  case "$report" in
    *"no modified files to format"|*"clang-format did not modify any files") continue ;;
  esac
  echo "$report"
  if [ "$to" = - ]; then
    echo "format-check: lines changed since ${from:0:12} are not laid out as .clang-format says" \
         "(git-clang-format exit $rc); git clang-format --binary scripts/lib/clang-format-house $from lays them out" >&2
  else
    echo "format-check: lines of commit ${to:0:12} ($(git log -1 --format=%s "$to")) are not laid out as" \
         ".clang-format says (git-clang-format exit $rc)" >&2
  fi
  bad=1
done
[ "$bad" -eq 0 ] || exit 1
echo "format-check: $what keep the layout"
