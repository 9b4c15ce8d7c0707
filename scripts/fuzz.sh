#!/usr/bin/env bash
# Fuzzes one harness of fuzz/ with libFuzzer: scripts/fuzz.sh TARGET SECONDS
# (TARGET is a folder name of fuzz/, e.g. ini). Builds with clang into
# build-fuzz/ and works on a copy of the seed corpus, so the repository's
# corpus changes only when you copy a finding into it.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1 seconds=$2
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -d "$here/fuzz/$target/corpus" ]; then
  echo "no harness fuzz/$target (with a corpus/ folder)" >&2
  exit 2
fi
bash "$here/scripts/setup.sh"
if ! command -v clang++ >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang
fi
dir="$here/build-fuzz"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKALMOR_FUZZ=ON -DKALMOR_TESTS=OFF -DKALMOR_BENCH=OFF >/dev/null
cmake --build "$dir" --target "fuzz_$target" ${KALMOR_JOBS:+-j "$KALMOR_JOBS"}
work="$dir/corpus-$target"
mkdir -p "$work" "$dir/findings-$target"
cp -n "$here/fuzz/$target/corpus/"* "$work/" 2>/dev/null || true
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$dir/findings-$target"
exec "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -timeout=10 "$work"
