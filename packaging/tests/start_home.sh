#!/usr/bin/env bash
# start_home.sh PROGRAM_FOLDER: starts PROGRAM_FOLDER/KalmorDesk offscreen on
# a fresh sample data tree, laid out by the folder's own samples/install.sh,
# and checks that it reaches its home menu with the suite's icon and the
# sample's ten buttons.
set -euo pipefail
folder=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$folder/samples/install.sh" "$work/sample"
[ -f "$work/sample/drive-d/KALMOR/DOWNLOAD/TRK1.LTD" ] || { echo "the sample of $folder has no field files" >&2; exit 1; }
export KALMOR_WINDIR="$work/sample/windows"
export KALMOR_HOME_REPORT="$work/home.txt"
export QT_QPA_PLATFORM=offscreen
unset KALMOR_UI_SCRIPT KALMOR_UI_TRANSCRIPT KALMOR_PRINT_PDF
cd "$work/sample/drive-c"
# The splash stays up for its 20 seconds; then start-up goes straight home.
rc=0
timeout 180 "$folder/KalmorDesk" >"$work/out.txt" 2>&1 || rc=$?
if [ "$rc" -ne 0 ] || [ ! -f "$work/home.txt" ]; then
  echo "KalmorDesk in $folder ended with $rc before its home menu:" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
fail() { echo "home menu of $folder: $*" >&2; cat "$work/home.txt" >&2; exit 1; }
grep -qx "title: Kalmor for Windows" "$work/home.txt" || fail "wrong title"
grep -qx "icon: suite" "$work/home.txt" || fail "no window icon"
[ "$(grep -c '^button: .' "$work/home.txt")" -eq 10 ] || fail "not ten captioned buttons"
echo "KalmorDesk in $folder reached its home menu"
