#!/usr/bin/env bash
# switches.sh PROGRAM_FOLDER HOOK OUT: the input-file editor's switches
# through its real window, twice opened. The sample's input with control
# points C1 to C4 held, in a folder of its own (switchoff.prepare): C2
# switched off in the Points grid and saved, the master made at opening
# (switchoff.steps); opened again beside that master, C2 switched on
# ("Turn on observations to C2?" Yes) and saved (switchon.steps). The file
# then holds the original's records, C2's fixed line among them, and its
# run (kalmor_runfile, KALMOR_RUNFILE) gives the original's degrees of
# freedom and sigma a posteriori (switchon.check). OUT/off and OUT/on get
# each walk's logs and screenshots.
set -euo pipefail
dist=$1; hook=$2; out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
walk="$here/../../walk.sh"
file='D:\KALMOR\BRIDGE\NORTH\ADJUST\HELD\HW03F.INP'
rm -rf "$out"
mkdir -p "$out"
bash "$walk" "$dist" "$hook" "$here/switchoff.steps" "$out/off" quillobs "$file"
KALMOR_WALK_HOME="$out/off/sample-home" bash "$walk" "$dist" "$hook" "$here/switchon.steps" "$out/on" quillobs "$file"
