#!/bin/bash
# Every limit a user meets in the windows is named in the README's "What this
# build does not do yet": each row pairs the code that announces the limit
# with the README's words for it. A row whose code is gone fails too, so the
# README drops the line when the function arrives.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
readme="$root/README.md"
section=$(awk '/^## What this build does not do yet/{on=1; next} /^## /{on=0} on' "$readme")
[ -n "$section" ] || { echo "README.md has no section \"What this build does not do yet\""; exit 1; }
fails=0
# file|text in the code|words in the README
while IFS='|' read -r file code words; do
  [ -n "$file" ] || continue
  if ! grep -qF -- "$code" "$root/$file"; then
    echo "$file no longer holds $code: drop or change the README line \"$words\""
    fails=1
  elif ! grep -qF -- "$words" <<<"$section"; then
    echo "README.md does not say: $words ($file: $code)"
    fails=1
  fi
done <<'ROWS'
editors/quillopt/basquillopt.cpp|"This option not yet available"|"Group Stations Together" answers "This option not yet available"
tarn/solvers/simplexprepare.cpp|Balancing of the observations is not available for a free network|(method -1) does not balance a free network's observations
desk/runner/forms/dbForms.cpp|optTransport->setEnabled(false);|"Transport Decks" and "Magnets" data types are always disabled
desk/runner/forms/dbForms.cpp|optMagnets->setEnabled(false);|"Transport Decks" and "Magnets" data types are always disabled
desk/shell/src/homeMenu.cpp|state.itemEnabled[idx(Item::HelpSearch)] = false;|Help > Search is always disabled
editors/quillobs/frmquillobs.cpp|sstabInp->setTabEnabled(7, false);|observation editor's Gyro tab is always disabled
ROWS
exit $fails
