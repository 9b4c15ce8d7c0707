#!/usr/bin/env bash
# configure_without_qt_test.sh: a configure that finds no Qt 6 stops at once
# and names the set-up script that installs it, instead of succeeding and
# failing far into the build.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$(cmake -S "$repo" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALMOR_TESTS=OFF \
      -DKALMOR_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON 2>&1)
rc=$?
fail() { echo "FAIL: $* (exit $rc): $out" >&2; exit 1; }
[ "$rc" -ne 0 ] || fail "configure succeeded without Qt 6"
[[ $(tr -s " \n" "  " <<<"$out") == *"Qt 6 (Widgets, PrintSupport, Charts) is missing: bash scripts/setup.sh installs it"* ]] ||
  fail "the missing Qt 6 and scripts/setup.sh are not named"
[ ! -e "$work/build.ninja" ] || fail "a build file was written"
echo "configure without Qt 6: stopped with the set-up hint"
