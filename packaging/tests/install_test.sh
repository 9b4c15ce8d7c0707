#!/usr/bin/env bash
# install_test.sh BUILD_DIR: installs that build into a scratch prefix,
# moves the installed tree elsewhere and starts the main program from there.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
mv "$work/prefix" "$work/moved"
p="$work/moved"
for f in bin/kalmor share/applications/kalmor.desktop \
         share/icons/hicolor/scalable/apps/kalmor.svg share/icons/hicolor/48x48/apps/kalmor.png \
         lib/kalmor/KalmorDesk lib/kalmor/system/kd_main.ini lib/kalmor/graphics/kalmor.png \
         lib/kalmor/help/index.html lib/kalmor/samples/install.sh lib/kalmor/samples/README.md \
         lib/kalmor/samples/tree/drive-d/KALMOR/DOWNLOAD/ST1.DIR; do
  [ -e "$p/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
for d in Programs Zemo samples/temp; do
  [ -d "$p/lib/kalmor/$d" ] || { echo "no folder lib/kalmor/$d" >&2; exit 1; }
done
if [ -n "$(find "$p" -name 'libinput.so*')" ]; then
  echo "a library named like a system library was installed" >&2
  exit 1
fi
desktop-file-validate "$p/share/applications/kalmor.desktop"
bash "$here/check_rpaths.sh" "$p"
bash "$here/check_startup.sh" "$p/lib/kalmor"
bash "$here/first_start.sh" "$p/lib/kalmor"
bash "$here/start_home.sh" "$p/lib/kalmor"
