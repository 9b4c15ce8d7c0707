#!/usr/bin/env bash
# pipe-check.sh [FILE...]: in a script run with pipefail, a pipe must not
# end in a reader that stops before its input does (grep -q or -m, head, an
# awk that exits outside END). The writer then dies of SIGPIPE whenever it
# is still writing as the reader leaves, which happens only on a busy
# machine, and pipefail turns that into a failed check or, behind "!", a
# passed one. Read the whole input instead (grep >/dev/null, sed -n 1,Np,
# [[ $(...) == *...* ]]). Without FILEs, checks every tracked script that
# sets pipefail. A file such a script sources (". PATH", "source PATH") runs
# under its pipefail and is checked too: found beside the script, else, in
# the tree, as the tracked file whose path ends as PATH does after its
# leading variable ("$here/scripts/lib/x.sh": scripts/lib/x.sh). Lines only:
# an awk program over several lines is not seen.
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
tracked=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t tracked < <(git ls-files)
fi
# sourced FILE: the files FILE sources, one a line.
sourced() {
  local rel t
  sed -nE 's/^[[:space:]]*(\.|source)[[:space:]]+("([^"]+)"|([^[:space:];]+)).*/\3\4/p' "$1" |
    while IFS= read -r rel; do
      # The path after its leading variable or command ("$here/", "$(...)/").
      rel=$(sed -E 's#^(\$\{?[A-Za-z_][A-Za-z_0-9]*\}?|\$\([^)]*\))/##' <<<"$rel")
      if [ -f "$(dirname "$1")/$rel" ]; then
        echo "$(dirname "$1")/$rel"
      else
        for t in "${tracked[@]}"; do
          case "/$t" in */"$rel") echo "$t" ;; esac
        done
      fi
    done
}
# The sourced files, and those they source in turn, once each.
declare -A seen=()
for f in "${files[@]}"; do seen[$f]=1; done
for ((i = 0; i < ${#files[@]}; i++)); do
  while IFS= read -r s; do
    [ -n "${seen[$s]:-}" ] || { seen[$s]=1; files+=("$s"); }
  done < <(sourced "${files[$i]}")
done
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
