#!/usr/bin/env bash
# sessions.sh PROGRAM_FOLDER HOOK OUT: what the user switched off or freed
# stays so across the input-file editor's sessions, through the real
# windows. The sample's input with control points C1 to C4 held, in a
# folder of its own (sessionsoff.prepare): the input-file editor makes its
# master and switches TRK1's direction to C1 off (sessionsoff.steps); the
# parameter editor clears C1's Fixed marks, OK (sessionsfree.steps); the
# input-file editor switches TRK1 and C1 off (sessionsout.steps), and in
# the next session C1 on with its observations, then TRK1 on
# (sessionson.steps). The file then holds what the parameter editor left
# (C1 free, the direction off) and runs as that file (sessionson.check).
# OUT/off, OUT/free, OUT/out and OUT/on get each walk's logs and
# screenshots.
set -euo pipefail
dist=$1; hook=$2; out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
walk="$here/../../walk.sh"
file='D:\KALMOR\BRIDGE\NORTH\ADJUST\HELD\HW03F.INP'
rm -rf "$out"
mkdir -p "$out"
bash "$walk" "$dist" "$hook" "$here/sessionsoff.steps" "$out/off" quillobs "$file"
home="$out/off/sample-home"
KALMOR_WALK_HOME="$home" bash "$walk" "$dist" "$hook" "$here/sessionsfree.steps" "$out/free" quillopt "$file"
mkdir -p "$out/off/freed"
cp "$home/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/HELD/HW03F.INP" "$home/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/HELD/HW03F.PAR" \
  "$out/off/freed/"
KALMOR_WALK_HOME="$home" bash "$walk" "$dist" "$hook" "$here/sessionsout.steps" "$out/out" quillobs "$file"
KALMOR_WALK_HOME="$home" bash "$walk" "$dist" "$hook" "$here/sessionson.steps" "$out/on" quillobs "$file"
