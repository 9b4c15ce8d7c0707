#!/usr/bin/env bash
# realdisplay.sh [--no-window-manager] TEST [ARGS...]: runs a window test on
# a real X display: a virtual X server of its own (the first free display)
# with the openbox window manager, never the offscreen platform. Without a
# manager, for a test that starts one itself when it needs it. Waits for
# the server and the manager to answer, not for a fixed time.
set -euo pipefail
nowm=
if [ "${1:-}" = --no-window-manager ]; then
  nowm=1
  shift
fi
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "realdisplay.sh: $tool is not installed (scripts/setup.sh installs it)" >&2
    exit 1
  fi
done
work=$(mktemp -d /tmp/kalmor-realdisplay.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xdisplay.sh"
start_x_display "$work" $nowm || {
  echo "realdisplay.sh: no display${nowm:- with a window manager} after 3 tries" >&2
  cat "$work/xvfb.log" "$work"/openbox.log >&2 2>/dev/null || true
  exit 1
}
export QT_QPA_PLATFORM=xcb
export LSAN_OPTIONS="suppressions=$here/realdisplay.lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The keyboard library of X reads its names with a bounded strndup of text
# that is not 0-ended, which the strict string check takes for an overflow.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
"$@"
