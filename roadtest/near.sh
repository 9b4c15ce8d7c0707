#!/usr/bin/env bash
# near.sh PLANNED FOUND: passes when FOUND ("NAME x y z" rows) holds every
# point of PLANNED ("NAME x y z tolerance" rows, "#" comments) and nothing
# else, each coordinate within its point's tolerance.
set -euo pipefail
awk '
  NR == FNR { if ($0 !~ /^#/ && NF == 5) { x[$1] = $2; y[$1] = $3; z[$1] = $4; tol[$1] = $5; n++ } next }
  !($1 in x) { print "not a planned point: " $1; bad = 1; next }
  { seen++
    for (i = 2; i <= 4; i++) {
      d = $i - (i == 2 ? x[$1] : i == 3 ? y[$1] : z[$1])
      if (d < 0) d = -d
      if (d > tol[$1]) { print $1 " is at " $2 " " $3 " " $4 ", planned at " x[$1] " " y[$1] " " z[$1]; bad = 1; break }
    } }
  END { if (seen != n) { print "found " seen " of the " n " planned points"; bad = 1 } exit bad }
' "$1" "$2"
