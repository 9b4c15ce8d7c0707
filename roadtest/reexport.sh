#!/usr/bin/env bash
# reexport.sh PROGRAM_FOLDER HOOK OUT: the simulator's File > Export .INP
# File of the sample design, the run input changed by hand between two
# exports. Three walks (walk.sh) on one sample home, each with a display of
# its own: the design exported twice, the second time without a question
# (reexport-twice.steps); then a direction of the run input switched off
# as the input-file editor saves it (its sigma negated) and the design
# exported again: the overwrite question comes up, Enter answers No, a box
# says the file was left as it was, and it is, byte for byte
# (reexport-kept.steps); exported once more and answered Yes: the run input
# is the export again, byte for byte, and the next export asks nothing
# (reexport-replaced.steps). OUT gets the walks' logs and screenshots.
set -euo pipefail
dist=$(realpath "$1"); hook=$(realpath "$2"); out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "reexport.sh: $*" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
home="$out/sample-home"
bash "$here/samples/install.sh" "$home" >/dev/null
sim="$home/drive-d/KALMOR/SIM"
walk() {
  KALMOR_WALK_HOME=$home KALMOR_WALK_SECONDS=150 \
    bash "$here/roadtest/walk.sh" "$dist" "$hook" "$here/roadtest/programs/zemo/reexport-$1.steps" "$out/$1" zemo
}
walk twice || fail "the design exported twice: the walk failed"
[ -s "$sim/NET.INP" ] || fail "no $sim/NET.INP after the export"
[ -s "$sim/NET.EXP" ] || fail "no record $sim/NET.EXP beside the run input"
cp "$sim/NET.INP" "$out/exported.INP"
# The first observation's direction switched off, the rest as it was.
sed -E '0,/ 0\.0005 0\.0005\r$/s// -0.0005 0.0005\r/' "$out/exported.INP" >"$out/edited.INP"
! cmp -s "$out/exported.INP" "$out/edited.INP" || fail "no observation line of \"0.0005 0.0005\" to switch off"
cp "$out/edited.INP" "$sim/NET.INP"
walk kept || fail "the export over the edited run input, answered by Enter: the walk failed"
cmp "$sim/NET.INP" "$out/edited.INP" || fail "Enter (No) did not leave the edited run input as it was"
walk replaced || fail "the export over the edited run input, answered Yes: the walk failed"
cmp "$sim/NET.INP" "$out/exported.INP" || fail "Yes did not write the export in place of the edited run input"
echo "reexport.sh: the export asked only over the edited run input; No kept it, Yes replaced it"
