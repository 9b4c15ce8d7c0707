#!/usr/bin/env bash
# walk.sh PROGRAM_FOLDER HOOK STEPS OUT PROGRAM [ARGUMENT]: lays out the
# sample data tree in OUT/sample-home as scripts/run.sh does, starts
# PROGRAM of the program folder on it (from its drive C:, as run.sh does) on
# a virtual X display of its own with a window manager, and walks STEPS
# through its windows with the hook library HOOK. Screenshots and the
# step log go to OUT. Passes when every step was done and the program ended
# with code 0 (or $KALMOR_WALK_EXIT) through its own exit. Beside STEPS, NAME.prepare (if there)
# runs on the laid-out sample home before the program starts, NAME.check
# after it ended well, each as "bash FILE SAMPLE_HOME OUT", with
# KALMOR_WALK_DIST naming the program folder.
# KALMOR_TEST_DISPLAY=:N uses a display that is already there instead.
# KALMOR_WALK_UNDER=FOLDERS lays the sample out in OUT/FOLDERS/sample-home
# instead: a user's tree far down a long path.
# KALMOR_WALK_HOME=FOLDER walks a sample home already laid out there (no
# .prepare), as it stands.
# KALMOR_WALK_AS=UID:GID starts the program as that user (not root), with
# that group alone, umask 022, through setpriv; OUT is given to the user
# for the hook's log and screenshots. The user must reach PROGRAM_FOLDER,
# HOOK, STEPS, OUT and the sample home.
set -euo pipefail
dist=$(realpath "$1"); hook=$(realpath "$2"); steps=$(realpath "$3"); out=$(realpath -m "$4")
program=$5; shift 5
export KALMOR_WALK_DIST="$dist"
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in Xvfb openbox xprop ${KALMOR_WALK_AS:+setpriv}; do
  command -v "$tool" >/dev/null || { echo "walk.sh: $tool is not installed (bash scripts/setup.sh installs it)" >&2; exit 1; }
done
# The walk's time runs from here: the display and the window manager coming
# up count in it, so that the walk gives up, with its logs, before the test
# runner kills it without a word.
start=$(date +%s)
limit=${KALMOR_WALK_SECONDS:-260}
in_time() { [ $(( $(date +%s) - start )) -lt "$limit" ]; }
rm -rf "$out"
mkdir -p "$out"
if [ -n "${KALMOR_WALK_HOME:-}" ]; then
  home=$(realpath "$KALMOR_WALK_HOME")
else
  home="$out/${KALMOR_WALK_UNDER:+$KALMOR_WALK_UNDER/}sample-home"
  bash "$here/samples/install.sh" "$home" >/dev/null
  if [ -f "${steps%.steps}.prepare" ]; then
    bash "${steps%.steps}.prepare" "$home" "$out"
  fi
fi

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

if [ -n "${KALMOR_TEST_DISPLAY:-}" ]; then
  export DISPLAY=$KALMOR_TEST_DISPLAY
else
  . "$here/scripts/xdisplay.sh"
  start_x_display "$out" || {
    echo "walk.sh: no display with a window manager after 3 tries" >&2
    cat "$out/xvfb.log" "$out/openbox.log" >&2
    exit 1
  }
fi

exe="$dist/$program"
[ -x "$exe" ] || exe="$dist/Programs/$program"
[ -x "$exe" ] || exe="$dist/Zemo/$program"
[ -x "$exe" ] || { echo "walk.sh: no program $program in $dist" >&2; exit 1; }

export KALMOR_WINDIR="$home/windows"
export KALMOR_TEST_HOOK="$hook" KALMOR_TEST_STEPS="$steps" KALMOR_TEST_SHOTS="$out"
export KALMOR_TEST_LOG="$out/steps.log" KALMOR_TEST_PROGRAM="$(basename "$exe")"
export KALMOR_SAMPLE_HOME="$home"
# The X keyboard library hands strndup a buffer without an end, which the
# sanitizer's strict string checks take for an overflow in the system's
# code: off for the programs on a real display, every other check stays.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
fi
supp="$here/roadtest/lsan.supp"
as=()
if [ -n "${KALMOR_WALK_AS:-}" ]; then
  # The user's own HOME and runtime folder; the suppressions where he can
  # read them.
  cp "$supp" "$out/lsan.supp"
  supp="$out/lsan.supp"
  mkdir -p "$out/home"
  chown -R "$KALMOR_WALK_AS" "$out"
  as=(setpriv --reuid="${KALMOR_WALK_AS%:*}" --regid="${KALMOR_WALK_AS#*:}" --clear-groups env HOME="$out/home")
fi
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$supp"
# A real display: no offscreen platform, no scripted answers.
unset QT_QPA_PLATFORM KALMOR_UI_SCRIPT
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
[ -z "${KALMOR_WALK_AS:-}" ] || chown "$KALMOR_WALK_AS" "$XDG_RUNTIME_DIR"
# A program that stops answering would be killed by the test runner with
# nothing said; give up a little before it, with the windows that were up,
# a screenshot and the logs.
set +e
(cd "$home/drive-c" && if [ ${#as[@]} -gt 0 ]; then umask 022; fi && exec "${as[@]}" "$exe" "$@") >"$out/program.log" 2>&1 &
child=$!
while kill -0 "$child" 2>/dev/null && in_time; do sleep 0.2; done
if kill -0 "$child" 2>/dev/null; then
  echo "walk.sh: $program still running after $limit s; the windows up:" >&2
  timeout 10 xwininfo -root -tree 2>/dev/null | grep -v "has no name" | grep '"' | sed -n 1,40p >&2
  command -v import >/dev/null && timeout 15 import -window root "$out/hung.png" 2>/dev/null
  kill -TERM "$child" 2>/dev/null
  sleep 2
  kill -KILL "$child" 2>/dev/null
fi
wait "$child"
rc=$?
set -e
echo "$program ended with code $rc after $(( $(date +%s) - start )) s" >>"$out/steps.log"
# A walk that ends in a refusal (a cancelled print) expects its code in
# KALMOR_WALK_EXIT.
if [ $rc -ne "${KALMOR_WALK_EXIT:-0}" ] || ! grep -q "^all steps done" "$out/steps.log"; then
  echo "walk.sh: $program ended with code $rc; the steps:" >&2
  cat "$out/steps.log" >&2
  tail -20 "$out/program.log" >&2
  exit 1
fi
if [ -f "${steps%.steps}.check" ]; then
  bash "${steps%.steps}.check" "$home" "$out" || { echo "walk.sh: $program left the wrong files" >&2; exit 1; }
fi
tail -1 "$out/steps.log"
