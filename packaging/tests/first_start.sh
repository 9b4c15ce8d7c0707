#!/usr/bin/env bash
# first_start.sh PROGRAM_FOLDER: starts PROGRAM_FOLDER/KalmorDesk offscreen
# as a first start (a settings folder of its own, no survey) and checks that
# it says where the program folder's sample is before the folder set-up.
set -euo pipefail
folder=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/windows" "$work/home"
export KALMOR_WINDIR="$work/windows"
export HOME="$work/home"
export QT_QPA_PLATFORM=offscreen
export KALMOR_UI_SCRIPT="$work/script.txt" KALMOR_UI_TRANSCRIPT="$work/transcript.txt"
unset KALMOR_HOME_REPORT KALMOR_PRINT_PDF
printf 'OK\n' >"$KALMOR_UI_SCRIPT"
: >"$KALMOR_UI_TRANSCRIPT"
cd "$work/home"
"$folder/KalmorDesk" >"$work/out.txt" 2>&1 &
pid=$!
# The splash stays up for its 20 seconds; the box comes right after it, and
# the folder set-up then waits for a user, so the program is ended here.
for _ in $(seq 1 240); do
  grep -q "Sample Data" "$KALMOR_UI_TRANSCRIPT" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if ! grep -q "Sample Data" "$KALMOR_UI_TRANSCRIPT"; then
  echo "KalmorDesk in $folder said nothing of the sample on a first start:" >&2
  cat "$KALMOR_UI_TRANSCRIPT" "$work/out.txt" >&2
  exit 1
fi
grep -q "The sample survey is in $folder/samples: lay it out with \"bash $folder/samples/install.sh" \
  "$KALMOR_UI_TRANSCRIPT" || { echo "first start of $folder: wrong sample note:" >&2; cat "$KALMOR_UI_TRANSCRIPT" >&2; exit 1; }
[ -f "$folder/samples/install.sh" ] || { echo "$folder ships no samples/install.sh" >&2; exit 1; }
echo "KalmorDesk in $folder named its sample on a first start"
