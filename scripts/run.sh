#!/usr/bin/env bash
# Installs what is needed, builds, lays out the sample data tree in a folder
# of its own and starts the main program on it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DKALMOR_TESTS=OFF
sample="$here/build/sample-home"
bash "$here/samples/install.sh" "$sample"
export KALMOR_WINDIR="$sample/windows"
dist="$here/build/kalmor"
cd "$sample/drive-c"
if [ -x "$dist/KalmorDesk" ]; then
  exec "$dist/KalmorDesk"
fi
echo "KalmorDesk is not built yet. Built programs in $dist:"
find "$dist" -maxdepth 2 -type f -executable -printf '  %P\n' | sort
