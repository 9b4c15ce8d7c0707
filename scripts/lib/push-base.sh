#!/usr/bin/env bash
# push-base.sh: prints the full hash of the commit main stood at before the
# push that CI checks, as the repository's record .ci/push-base names it.
# Each session writes there, as it begins, the commit main then stands at,
# so the record travels with the push whatever its length or the clone's
# depth. Fails, saying why, where the record is missing or names no commit
# of main's history (a shallow clone is deepened for it first): a push
# whose start is not known is not passed as checked.
set -euo pipefail
cd "$(dirname "$0")/../.."
record=.ci/push-base
fail() { echo "push-base: $*" >&2; exit 1; }
[ -f "$record" ] ||
  fail "no $record: the repository keeps no record of where main stood before the push, so its commits cannot be told; write there the commit main stood at as the session began"
base=$(awk '{ sub(/#.*/, "") } NF { print $1; exit }' "$record")
[ -n "$base" ] || fail "$record names no commit"
[[ $base =~ ^[0-9a-f]{7,40}$ ]] || fail "$record names \"$base\", which is not a commit's hash"
deepening=1
until git rev-parse --verify --quiet "$base^{commit}" >/dev/null; do
  [ "$(git rev-parse --is-shallow-repository)" = true ] ||
    fail "$record names $base, a commit not in this history"
  out=$(git fetch --quiet --deepen="$deepening" 2>&1) ||
    fail "$record names $base, not in this shallow clone, and fetching more of its history failed: ${out:-git fetch exit}"
  deepening=$((deepening * 2))
done
full=$(git rev-parse "$base^{commit}")
git merge-base --is-ancestor "$full" HEAD ||
  fail "$record names ${full:0:12}, which is not in HEAD's history"
echo "$full"
