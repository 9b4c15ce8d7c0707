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

# The package checks come first, so the test runner's summary closes the run.
deb=$(bash "$here/scripts/package.sh" "$here/build-release")
# The road test's hook for the packaged programs: built in the package's
# tree, as they are, on demand (it is no part of the package).
cmake --build "$here/build-release" --target kalmor_testhook --parallel "${KALMOR_JOBS:-$(nproc)}"
bash "$here/packaging/tests/deb_check.sh" "$deb" "$here/build-release/roadtest/libkalmor_testhook.so"
bash "$here/packaging/tests/run_xvfb_test.sh" "$here/build-release"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
