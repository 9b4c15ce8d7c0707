#!/usr/bin/env bash
# languages.sh PROGRAM_FOLDER HOOK OUT: the programs as a user starts them
# on a desktop in another language. The transformation program on the
# sample's point lists (its report) and the simulator through a target
# import and a run-input export are walked (walk.sh) under the C locale, a
# language with a decimal comma (de_DE.UTF-8) and the Turkish one
# (tr_TR.UTF-8), with LANG and LC_ALL set (a French, an Italian and a Swiss
# German desktop, fr_FR, it_IT and de_CH.UTF-8, and a Spanish one, es_ES.UTF-8, for the number fields below); the files they wrote must be the
# C locale's, byte for byte but for the clock's date and time. The main
# program stores and retrieves a national-grid run under de_DE.UTF-8. The
# languages are built for the test with localedef into OUT/locales (a test
# machine may lack them); the test fails, saying why, when they cannot be.
set -euo pipefail
dist=$1; hook=$2; out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out"
mkdir -p "$out/locales"
for l in de_DE tr_TR fr_FR it_IT de_CH es_ES; do
  # localedef answers 1 for warnings of the sources while writing the locale whole.
  localedef -i "$l" -f UTF-8 "$out/locales/$l.UTF-8" >"$out/localedef-$l.log" 2>&1 || true
  if [ ! -f "$out/locales/$l.UTF-8/LC_NUMERIC" ]; then
    echo "languages.sh: localedef cannot build $l.UTF-8 (are the sources of the package \"locales\" installed?):" >&2
    cat "$out/localedef-$l.log" >&2
    exit 1
  fi
done

walk() {   # walk LANGUAGE NAME STEPS PROGRAM [ARGUMENT]
  local language=$1 name=$2 steps=$3; shift 3
  LANG=$language LC_ALL=$language LOCPATH="$out/locales" KALMOR_WALK_SECONDS=140 \
    bash "$here/roadtest/walk.sh" "$dist" "$hook" "$steps" "$out/$language/$name" "$@"
}
# The clock's date and time, which two runs need not share.
clockless() {
  sed -E 's#\b[0-9]{1,2}/[0-9]{1,2}/[0-9]{2,4}\b#<date>#g; s#\b[0-9]{1,2}:[0-9]{2}:[0-9]{2}\b#<time>#g' "$1"
}

languages=(C de_DE.UTF-8 tr_TR.UTF-8)
for language in "${languages[@]}"; do
  walk "$language" Vetchmain "$here/roadtest/programs/Vetchmain/Vetchmain.steps" Vetchmain 'D:\KALMOR\TRANSFORM\NET1.INU'
  walk "$language" zemo "$here/roadtest/languages/zemo.steps" zemo
done

# The bias editor and the parameter editor take the numbers a German
# desktop types, with the decimal comma (their checks read the files).
walk de_DE.UTF-8 quilloff "$here/roadtest/languages/quilloff.steps" quilloff
walk de_DE.UTF-8 quillopt "$here/roadtest/languages/quillopt.steps" quillopt \
  'D:\KALMOR\BRIDGE\NORTH\ADJUST\NET1\NET.INP'
# The point database's update and retrieval of a national-grid run on a
# German desktop: its boxes' numbers and the stored records as in C (its
# check holds the records and the listing against the update file).
walk de_DE.UTF-8 gridupdate "$here/roadtest/programs/KalmorDesk/gridupdate.steps" KalmorDesk
# Numbers with thousands separators, typed and pasted as a German and a
# French desktop write them, in the bias editor's and the simulator's fields.
walk de_DE.UTF-8 quilloff-german "$here/roadtest/languages/quilloff-german.steps" quilloff
walk fr_FR.UTF-8 quilloff-french "$here/roadtest/languages/quilloff-french.steps" quilloff
walk de_DE.UTF-8 zemo-german "$here/roadtest/languages/zemo-german.steps" zemo
walk fr_FR.UTF-8 zemo-french "$here/roadtest/languages/zemo-french.steps" zemo
# A whole number typed as an Italian desktop groups it ("1.000"), and
# biases typed key by key with the Swiss thousands sign (U+2019).
walk it_IT.UTF-8 quillopt-italian "$here/roadtest/languages/quillopt-italian.steps" quillopt \
  'D:\KALMOR\BRIDGE\NORTH\ADJUST\NET1\NET.INP'
walk de_CH.UTF-8 quilloff-swiss "$here/roadtest/languages/quilloff-swiss.steps" quilloff
# A coordinate typed with the decimal comma beyond the simulator's limits.
walk it_IT.UTF-8 zemo-limits-italian "$here/roadtest/languages/zemo-limits-italian.steps" zemo
# Sigmas finer than the export's decimals typed with the decimal comma:
# the run input holds them and its run (KALMOR_RUNFILE) is that of the
# sigmas written by hand.
walk de_DE.UTF-8 zemo-finesigma-german "$here/roadtest/languages/zemo-finesigma-german.steps" zemo
# A whole number of 11 digits refused where the simulator's field cannot
# hold it, typed and pasted as a Spanish desktop writes it.
walk es_ES.UTF-8 zemo-wholenum-spanish "$here/roadtest/languages/zemo-wholenum-spanish.steps" zemo

files=("Vetchmain:KALMOR/TRANSFORM/NET1.VTR" "zemo:KALMOR/SIM/NET.INP")
failed=0
for entry in "${files[@]}"; do
  name=${entry%%:*}; file=${entry#*:}
  c="$out/C/$name/sample-home/drive-d/$file"
  [ -s "$c" ] || { echo "languages.sh: $name wrote no $file in the C locale" >&2; failed=1; continue; }
  for language in "${languages[@]:1}"; do
    other="$out/$language/$name/sample-home/drive-d/$file"
    if ! diff <(clockless "$c") <(clockless "$other") >"$out/$language-$name.diff"; then
      echo "languages.sh: $name's $file under $language differs from the C locale's:" >&2
      head -20 "$out/$language-$name.diff" >&2
      failed=1
    fi
  done
done
[ $failed -eq 0 ] && echo "languages.sh: the report and the run input are the C locale's in ${languages[*]:1}"
exit $failed
