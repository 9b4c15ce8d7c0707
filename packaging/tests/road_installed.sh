#!/usr/bin/env bash
# road_installed.sh PROGRAM_FOLDER HOOK OUT: the road test of roadtest/ on an
# installed program folder (an unpacked package's usr/lib/kalmor, or
# /usr/lib/kalmor), with the sample laid out by that folder's own
# samples/install.sh as the README says, from a HOME that never ran the
# suite. HOOK is kalmor_testhook built without sanitizers (the installed
# programs are a Release build). Screenshots and logs go to OUT/road.
set -euo pipefail
folder=$(realpath "$1"); hook=$(realpath "$2"); out=$(realpath -m "$3")
repo=$(cd "$(dirname "$0")/../.." && pwd)
[ -x "$folder/KalmorDesk" ] || { echo "road_installed.sh: no KalmorDesk in $folder" >&2; exit 1; }
[ -f "$folder/samples/install.sh" ] || { echo "road_installed.sh: $folder ships no samples/install.sh" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out/tree" "$out/home"
# walk.sh lays the sample out with samples/install.sh beside its own
# roadtest/: a tree whose samples/ is the installed one makes it the
# package's script and data, not the repository's.
ln -s "$repo/roadtest" "$out/tree/roadtest"
ln -s "$folder/samples" "$out/tree/samples"
ln -s "$repo/scripts" "$out/tree/scripts"
export HOME="$out/home"
unset XDG_CONFIG_HOME KALMOR_WINDIR
# As in the test runner: the long walk under a loaded machine takes minutes.
export KALMOR_WALK_SECONDS=${KALMOR_WALK_SECONDS:-600}
bash "$out/tree/roadtest/road.sh" "$folder" "$hook" "$out/road"
