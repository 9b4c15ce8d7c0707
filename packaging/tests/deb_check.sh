#!/usr/bin/env bash
# deb_check.sh PACKAGE.deb [HOOK]: lists the package, validates its desktop
# entry, unpacks it into a scratch folder, compares its sample tree with the
# repository's and starts the main program from there: a first start names
# the sample, and the sample laid out reaches the home menu. With HOOK
# (kalmor_testhook built without sanitizers) the road test then walks the
# unpacked program on the sample laid out by the package's own script; its
# screenshots and logs go to road-package/ beside the package.
set -euo pipefail
deb=$1
hook=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -c "$deb" >"$work/list.txt"
for f in ./usr/bin/kalmor ./usr/share/applications/kalmor.desktop \
         ./usr/share/icons/hicolor/scalable/apps/kalmor.svg ./usr/share/icons/hicolor/256x256/apps/kalmor.png \
         ./usr/lib/kalmor/KalmorDesk ./usr/lib/kalmor/system/kd_main.ini ./usr/lib/kalmor/Programs/ \
         ./usr/lib/kalmor/samples/install.sh ./usr/lib/kalmor/samples/README.md \
         ./usr/lib/kalmor/samples/tree/drive-d/KALMOR/DOWNLOAD/TRK1.LTD \
         ./usr/share/doc/kalmor/copyright ./usr/share/man/man1/kalmor.1.gz; do
  grep -q " $f\$" "$work/list.txt" || { echo "$deb does not hold $f" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in xdg-utils libqt6widgets6 libqt6printsupport6; do
  case "$depends" in *"$d"*) ;; *) echo "$deb does not depend on $d: $depends" >&2; exit 1 ;; esac
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case "$maintainer" in
  *@localhost*|"") echo "$deb: its maintainer is no address a user can write to: $maintainer" >&2; exit 1 ;;
esac
# Debian's own package checker: no error may stand (its warnings are printed).
lintian --fail-on error "$deb" >&2 ||
  { echo "$deb: lintian reports errors" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/kalmor.desktop"
bash "$here/check_rpaths.sh" "$work/root/usr"
bash "$here/check_startup.sh" "$work/root/usr/lib/kalmor"
diff -r "$here/../../samples/tree" "$work/root/usr/lib/kalmor/samples/tree" >&2 ||
  { echo "$deb: its sample tree differs from the repository's" >&2; exit 1; }
bash "$here/first_start.sh" "$work/root/usr/lib/kalmor"
bash "$here/start_home.sh" "$work/root/usr/lib/kalmor"
if [ -n "$hook" ]; then
  bash "$here/road_installed.sh" "$work/root/usr/lib/kalmor" "$hook" "$(dirname "$(realpath "$deb")")/road-package"
fi
echo "$deb: package checked"
