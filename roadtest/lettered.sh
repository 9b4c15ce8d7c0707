#!/usr/bin/env bash
# lettered.sh PROGRAM_FOLDER OUT [HOOK STEPS WALK_OUT PROGRAM [ARGUMENT]]: copies the
# program folder (hard links where the file system takes them) to
# "OUT/Géodésie ქართ (ß)/kalmor", a folder named in French and German
# letters that Latin-1 holds and Georgian ones it does not, as a user's
# "cmake --install --prefix ~/Géodésie/kalmor" or clone in such a folder
# makes it. With HOOK, STEPS, WALK_OUT and PROGRAM it walks PROGRAM of the
# copy (walk.sh, its screenshots and log in WALK_OUT), and fails on any box
# of the error routine the walk met, answered or not. Without them it starts
# the copy's main program offscreen on the sample to its home menu with no
# answer for any box, so that a box ends it in failure, and checks the
# home menu's title and its ten captions.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$(realpath "$1"); out=$(realpath -m "$2"); shift 2
folder="$out/Géodésie ქართ (ß)/kalmor"
rm -rf "$out"
mkdir -p "$(dirname "$folder")"
cp -al "$dist" "$folder" 2>/dev/null || { rm -rf "$folder"; cp -a "$dist" "$folder"; }
# The error log is the one file the programs append to in their folder: the
# copy's own, so nothing written here reaches the build's folder.
find "$folder" -maxdepth 1 -iname ERROR.LOG -exec sh -c 'cp "$1" "$1.own" && mv -f "$1.own" "$1"' _ {} \;
[ -x "$folder/KalmorDesk" ] || { echo "lettered.sh: no KalmorDesk in the copy $folder" >&2; exit 1; }
if [ $# -gt 0 ]; then
  bash "$here/walk.sh" "$folder" "$@"
  # A walk may answer a program's boxes; none may be the error routine's.
  if grep -a '^  box "Program Error"' "$3/steps.log"; then
    echo "lettered.sh: $4 in $folder showed the error routine's box" >&2
    exit 1
  fi
  exit 0
fi

work="$out/home"
bash "$folder/samples/install.sh" "$work/sample" >/dev/null
: >"$work/no-answers"
export KALMOR_WINDIR="$work/sample/windows"
export KALMOR_HOME_REPORT="$work/home.txt"
export KALMOR_UI_SCRIPT="$work/no-answers" KALMOR_UI_TRANSCRIPT="$work/boxes.txt"
export QT_QPA_PLATFORM=offscreen
unset KALMOR_PRINT_PDF KALMOR_TEST_HOOK
rc=0
(cd "$work/sample/drive-c" && exec "$folder/KalmorDesk") >"$work/out.txt" 2>&1 || rc=$?
fail() {
  echo "lettered.sh: KalmorDesk in $folder: $*" >&2
  for f in "$work/boxes.txt" "$work/home.txt" "$work/out.txt"; do
    [ ! -f "$f" ] || { echo "--- ${f##*/}" >&2; cat "$f" >&2; }
  done
  exit 1
}
[ ! -s "$work/boxes.txt" ] || fail "showed a box"
[ "$rc" -eq 0 ] || fail "ended with $rc"
[ -f "$work/home.txt" ] || fail "did not reach its home menu"
grep -qx "title: Kalmor for Windows" "$work/home.txt" || fail "wrong title"
# The sample's ten titles, in their order.
expected=$(tr -d '\r' <"$work/sample/windows/kd_main.ini" | sed -n 's/^Title\([0-9]*\)=\(.*\)$/\1 button: \2/p' | sort -n | cut -d' ' -f2-)
[ "$(grep -c '^button: .' "$work/home.txt")" -eq 10 ] || fail "not ten captioned buttons"
[ "$(grep '^button: ' "$work/home.txt")" = "$expected" ] || fail "captions other than the sample's: $expected"
echo "KalmorDesk in $folder reached its home menu with its ten captions and no box"
