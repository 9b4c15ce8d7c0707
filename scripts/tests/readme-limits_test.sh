#!/bin/bash
# Every limit a user meets is named in the README's "What this build does
# not do yet". The limits the programs announce in words are taken from the
# code: each text of the sources that says a case is not done ("TO DO",
# "to do", "not yet available", "not available", "not implemented", "Under
# Construction") is quoted in the section as it stands. The limits no text
# announces (a control always disabled, a letter shown as "?") are rows
# pairing the code that makes them with the README's words; a row whose
# code is gone fails too, so the README drops the line when the function
# arrives.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
readme="$root/README.md"
section=$(awk '/^## What this build does not do yet/{on=1; next} /^## /{on=0} on' "$readme")
[ -n "$section" ] || { echo "README.md has no section \"What this build does not do yet\""; exit 1; }
# Words are looked for whatever the lines they are wrapped over.
section=$(tr '\n' ' ' <<<"$section" | tr -s ' ')
fails=0

# The announcing words, and the texts that hold them but announce nothing a
# user meets (file|text|why).
announcing='TO DO|\<to do\>|not yet available|not available|not implemented|Under Construction'
literal='"([^"\\]|\\.)*"'
not_met='vetchmain/src/rwmain.cpp|Command not implemented|no menu item of the window sends a command it has no case for'

# The text a README quotes for a literal: escapes as blanks, trimmed of
# blanks and dots; a piece the code continues (ending in a blank or a quote)
# up to its first ": ", the words it begins with.
quoted() {
  local raw=$1 t
  t=${raw:1:${#raw}-2}
  t=${t//\\n/ }
  t=${t//\\t/ }
  t=${t//\\\"/\"}
  if [[ $raw == *' "' || $raw == *'\""' ]] && [[ $t == *': '* ]]; then
    t=${t%%: *}
  fi
  t=$(sed -e 's/^[ .]*//' -e 's/[ .]*$//' <<<"$t")
  printf '%s' "$t"
}

found=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  text=${rest#*:}
  # A comment's words are no announcement.
  [[ $(sed 's/^[[:space:]]*//' <<<"$text") == //* ]] && continue
  while IFS= read -r raw; do
    grep -qE -- "$announcing" <<<"$raw" || continue
    words=$(quoted "$raw")
    skip=0
    while IFS='|' read -r f w why; do
      [ "$file" = "$f" ] && [ "$words" = "$w" ] && skip=1
    done <<<"$not_met"
    [ "$skip" -eq 1 ] && continue
    found=$((found + 1))
    if ! grep -qF -- "\"$words\"" <<<"$section"; then
      echo "README.md does not quote \"$words\" ($file announces it)"
      fails=1
    fi
  done < <(grep -oE -- "$literal" <<<"$text")
done < <(cd "$root" && find . \( -name 'build*' -o -name tests -o -name testsupport -o -name realdisplay \
           -o -path ./fuzz -o -path ./bench -o -path ./roadtest -o -name '.*' -a ! -name . \) -prune -o \
           -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print |
         sed 's|^\./||' | sort | xargs grep -nE -- "$announcing" /dev/null | grep -vE '^/dev/null:')
# The code holds announcements: a search that finds none has gone wrong.
[ "$found" -gt 0 ] || { echo "no announcing text found in the sources under $root"; fails=1; }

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
desk/runner/forms/dbForms.cpp|optTransport->setEnabled(false);|"Transport Decks" and "Magnets" data types are always disabled
desk/runner/forms/dbForms.cpp|optMagnets->setEnabled(false);|"Transport Decks" and "Magnets" data types are always disabled
desk/shell/src/homeMenu.cpp|state.itemEnabled[idx(Item::HelpSearch)] = false;|Help > Search is always disabled
editors/quillobs/frmquillobs.cpp|sstabInp->setTabEnabled(7, false);|observation editor's Gyro tab is always disabled
formats/text/src/textrules.cpp|out += cp <= 0xFF ? char(cp) : '?';|a path's letters beyond Latin-1 as "?"
marlbank/src/store.cpp|already there, not a working file this update made|an update of the point database stops at another user's file
tarn/engine/approxguess.cpp|std::fprintf(fout, "\nguess_spread: dead end!\n");|"guess_spread: dead end!"
vetchmain/core/src/adjust.cpp|// The unit quaternion of the proper rotation that carries U' best onto|X list is a point reflection of its U list
zemo/app/forms/zemoprint.cpp|break;   // stopped: the pages printed so far end the job|still sends the pages drawn before the stop
ROWS
exit $fails
