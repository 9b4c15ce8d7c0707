#!/usr/bin/env bash
# package.sh [BUILD_DIR]: a Release build (no tests, no benchmarks) in
# BUILD_DIR (default build-release) and its Debian package made there with
# cpack; prints the package's path.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build-release}
bash "$here/scripts/setup.sh" >&2
bash "$here/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DKALMOR_TESTS=OFF -DKALMOR_BENCH=OFF >&2
rm -f "$dir"/kalmor_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/kalmor_*.deb
