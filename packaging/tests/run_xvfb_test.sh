#!/usr/bin/env bash
# run_xvfb_test.sh BUILD_DIR: with no display, `bash scripts/run.sh --xvfb`
# starts the main program of that (Release) build on a virtual display and it
# reaches its home menu; a program name the folder does not hold is refused
# with the list of the programs it does hold.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM KALMOR_BUILD_DIR="$1" \
  KALMOR_HOME_REPORT="$work/home.txt" timeout 300 bash "$repo/scripts/run.sh" --xvfb \
  >"$work/out.txt" 2>&1 || rc=$?
if [ "$rc" -ne 0 ] || ! grep -qx "title: Kalmor for Windows" "$work/home.txt" 2>/dev/null; then
  echo "run.sh --xvfb ended with $rc without reaching the home menu:" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
echo "run.sh --xvfb reached the home menu on a virtual display"

rc=0
out=$(KALMOR_BUILD_DIR="$1" bash "$repo/scripts/run.sh" --xvfb NoSuchProgram 2>&1) || rc=$?
if [ "$rc" -ne 1 ] || ! grep -q "NoSuchProgram is not built" <<<"$out" || ! grep -q "KalmorDesk" <<<"$out"; then
  echo "run.sh NoSuchProgram ended with $rc: $out" >&2
  exit 1
fi
