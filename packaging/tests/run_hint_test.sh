#!/usr/bin/env bash
# run_hint_test.sh: without a display, scripts/run.sh says so in one line
# naming xvfb-run and its own --xvfb option, and exits 1 before building.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u KALMOR_XVFB \
      bash "$repo/scripts/run.sh" 2>&1)
rc=$?
fail() { echo "FAIL: $* (exit $rc): $out" >&2; exit 1; }
[ "$rc" -eq 1 ] || fail "exit code is not 1"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "not one line"
grep -q "xvfb-run" <<<"$out" || fail "xvfb-run is not named"
grep -q -e "--xvfb" <<<"$out" || fail "the --xvfb option is not named"
echo "run.sh without a display: $out"
