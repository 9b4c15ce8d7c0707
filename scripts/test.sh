#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, makes the Release build's Debian package and
# checks it, starts the program the README's way on a virtual display, and
# runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
# The lines this change touches keep the house layout and include no other
# wing's header; a moment's work, so it comes before the long build.
bash "$here/scripts/format-check.sh"
bash "$here/scripts/include-check.sh"
dir="$here/build-test"
# clang builds the sanitized tree about a third faster than g++, and lld links
# its few hundred test programs in half the time; the Release tree and its
# package stay with g++. The sanitizers' reports name file and line, which
# the line tables alone give: full debug information costs a quarter more
# processor time to compile and more to link.
bash "$here/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DKALMOR_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
export QT_QPA_PLATFORM=offscreen

# The package's Release tree builds at the lowest priority while the tests
# run: they leave a core idle a fifth of their time (waiting on windows,
# timers and other users' steps), which its compiles take, and the tests
# keep the processors whenever they want them. The road test's hook for the
# packaged programs is built in that tree, as they are, on demand (it is no
# part of the package).
release="$here/build-release"
mkdir -p "$release"
(
  deb=$(nice -n 19 bash "$here/scripts/package.sh" "$release")
  nice -n 19 cmake --build "$release" --target kalmor_testhook --parallel "${KALMOR_JOBS:-$(nproc)}"
  printf '%s\n' "$deb" >"$release/package-path.txt"
) >"$release/package-build.log" 2>&1 &
package_build=$!

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
tests_rc=0
(cd "$dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) 2>&1 |
  tee "$dir/ctest.log" || tests_rc=$?

package_rc=0
wait "$package_build" || package_rc=$?
cat "$release/package-build.log"
if [ "$package_rc" -ne 0 ]; then
  echo "test.sh: the package's Release tree did not build (ended with $package_rc), see above" >&2
  exit 1
fi
deb=$(cat "$release/package-path.txt")
bash "$here/packaging/tests/deb_check.sh" "$deb" "$release/roadtest/libkalmor_testhook.so"
bash "$here/packaging/tests/run_xvfb_test.sh" "$release"

# The test runner's summary closes the run.
sed -n '/tests passed, /,$p' "$dir/ctest.log"
exit "$tests_rc"
