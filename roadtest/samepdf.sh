#!/usr/bin/env bash
# samepdf.sh TEXT PDF: every line of the text file is in the PDF, whole and
# in order (lines the print adds, like a file name heading, may come
# between). Blanks are compared as one space: the PDF's text keeps the
# columns' order, not their exact width.
set -euo pipefail
norm() { tr -d '\r\f' | sed -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$' || true; }
want=$(mktemp); got=$(mktemp)
trap 'rm -f "$want" "$got"' EXIT
norm <"$1" >"$want"
pdftotext -layout "$2" - | norm >"$got"
awk '
  NR == FNR { want[++n] = $0; next }
  i < n && $0 == want[i + 1] { i++ }
  END {
    if (i < n) { print "line " i + 1 " of the text is not in the PDF whole: " want[i + 1]; exit 1 }
  }
' "$want" "$got"
