#!/usr/bin/env bash
# run.sh [--xvfb] [PROGRAM]: installs what is needed, builds, lays out the
# sample data tree in a folder of its own and starts the main program (or
# PROGRAM of the program folder, e.g. zemo or Vetchmain) on it.
# --xvfb (or KALMOR_XVFB=1) runs it on a virtual display (xvfb-run), for a
# machine without one. KALMOR_BUILD_DIR names the build folder (default build).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
xvfb=${KALMOR_XVFB:-0}
program=KalmorDesk
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) xvfb=1 ;;
    -h|--help)
      echo "usage: bash scripts/run.sh [--xvfb] [PROGRAM]"
      exit 0 ;;
    -*) echo "run.sh: unknown option $1 (usage: bash scripts/run.sh [--xvfb] [PROGRAM])" >&2; exit 2 ;;
    *) program=$1 ;;
  esac
  shift
done
# Say at once, before any build, when there is no display to show windows on.
if [ "$xvfb" != 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
   [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display (DISPLAY is not set); run 'bash scripts/run.sh --xvfb' to use a virtual display (xvfb-run), or start it from a desktop session." >&2
  exit 1
fi
bash "$here/scripts/setup.sh"
build=$(realpath -m "${KALMOR_BUILD_DIR:-$here/build}")
# The package's options: a user needs no tests or benchmarks, and
# scripts/package.sh can then make its package from this tree.
. "$here/scripts/lib/release_tree.sh"
bash "$here/scripts/build.sh" "$build" "${release_options[@]}"
sample="$build/sample-home"
bash "$here/samples/install.sh" "$sample"
export KALMOR_WINDIR="$sample/windows"
dist="$build/kalmor"
# The program by name, in the program folder's root or Programs/, any case.
exe=$(find "$dist" -maxdepth 2 -type f -executable -iname "$program" ! -name '*.so*' -print -quit)
if [ -z "$exe" ]; then
  echo "$program is not built. Built programs in $dist:" >&2
  find "$dist" -maxdepth 2 -type f -executable ! -name '*.so*' -printf '  %P\n' | sort >&2
  exit 1
fi
# As the installed starter does (packaging/kalmor.sh): huge pages for the C
# library's large blocks, a tunable of the user's own for them kept.
with_hugepages() {
  case ":${GLIBC_TUNABLES:-}:" in
    *:glibc.malloc.hugetlb=*) ;;
    *)
      GLIBC_TUNABLES="${GLIBC_TUNABLES:+${GLIBC_TUNABLES%:}:}glibc.malloc.hugetlb=1"
      export GLIBC_TUNABLES
      ;;
  esac
}
with_hugepages
cd "$sample/drive-c"
if [ "$xvfb" = 1 ]; then
  exec xvfb-run -a "$exe"
fi
exec "$exe"
