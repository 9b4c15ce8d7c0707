#!/usr/bin/env bash
# package.sh [BUILD_DIR]: a Release build (no tests, no benchmarks) in
# BUILD_DIR and its Debian package made there with cpack; prints the
# package's path. Without BUILD_DIR the run command's tree (build/, or
# KALMOR_BUILD_DIR) is used when it is configured as a package tree, else
# build-release.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/lib/release_tree.sh"
if [ $# -gt 0 ]; then
  dir=$1
else
  dir=$here/build-release
  run_tree=$(realpath -m "${KALMOR_BUILD_DIR:-$here/build}")
  if release_tree_matches "$run_tree" "$here"; then
    dir=$run_tree
  fi
fi
bash "$here/scripts/setup.sh" >&2
bash "$here/scripts/build.sh" "$dir" "${release_options[@]}" >&2
rm -f "$dir"/kalmor_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/kalmor_*.deb
