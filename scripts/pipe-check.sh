#!/usr/bin/env bash
# pipe-check.sh [FILE...]: in a script run with pipefail, a pipe must not
# end in a reader that stops before its input does (grep -q or -m, head, an
# awk that exits outside END). The writer then dies of SIGPIPE whenever it
# is still writing as the reader leaves, which happens only on a busy
# machine, and pipefail turns that into a failed check or, behind "!", a
# passed one. Read the whole input instead (grep >/dev/null, sed -n 1,Np,
# [[ $(...) == *...* ]]). Without FILEs, checks every tracked script that
# sets pipefail. Lines only: an awk program over several lines is not seen.
set -euo pipefail
if [ $# -eq 0 ]; then
  cd "$(dirname "$0")/.."
  pattern='set -[a-z]*o pipefail'
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git grep -l -E "$pattern" -- ':!scripts/pipe-check.sh' ':!scripts/tests/pipe-check_test.sh')
  else   # a source tree unpacked from an archive
    mapfile -t files < <(grep -rlE "$pattern" --exclude-dir='build*' --exclude-dir=.git \
      --exclude=pipe-check.sh --exclude=pipe-check_test.sh .)
  fi
else
  files=("$@")
fi
bad=0
for f in "${files[@]}"; do
  # NR of each offending line, with the line; comments are passed over.
  while IFS= read -r hit; do
    echo "$f:$hit: a pipe into a reader that stops early (SIGPIPE under pipefail)"
    bad=1
  done < <(awk '
    { line = $0; sub(/^[ \t]*#.*/, "", line) }
    line ~ /\|[ \t]*grep[ \t]+(-[A-Za-z]*[qm]|--quiet|--max-count)/ ||
    line ~ /\|[ \t]*head([ \t]|$|\))/ ||
    (line ~ /\|[ \t]*awk[ \t]/ && line ~ /[^A-Za-z_]exit([^A-Za-z_]|$)/ && line !~ /END[ \t]*\{/) { print NR ": " $0 }
  ' "$f")
done
exit "$bad"
