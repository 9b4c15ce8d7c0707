#!/usr/bin/env bash
# walks.sh PROGRAM_FOLDER HOOK OUT FILE STEPS:PROGRAM...: walks in turn on one
# sample home, each a program opening FILE: the first walk lays the home out
# (with its STEPS.prepare), each later walk finds it as the one before left
# it. OUT/STEPS gets each walk's logs and screenshots.
set -euo pipefail
dist=$1; hook=$2; out=$(realpath -m "$3"); file=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
walk="$here/../../walk.sh"
rm -rf "$out"
mkdir -p "$out"
home=
for w in "$@"; do
  steps=${w%%:*}; program=${w#*:}
  if [ -z "$home" ]; then
    bash "$walk" "$dist" "$hook" "$here/$steps.steps" "$out/$steps" "$program" "$file"
    home="$out/$steps/sample-home"
  else
    KALMOR_WALK_HOME="$home" bash "$walk" "$dist" "$hook" "$here/$steps.steps" "$out/$steps" "$program" "$file"
  fi
done
