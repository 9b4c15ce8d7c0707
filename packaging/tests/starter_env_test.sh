#!/usr/bin/env bash
# starter_env_test.sh: the installed starter and scripts/run.sh add the C
# library's huge-page tunable to the main program's environment, after the
# tunables the user already has, and keep a value of the user's own for it.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# An installed layout: bin/kalmor beside lib/kalmor/KalmorDesk, here a stand-in
# that reports the environment and the arguments it was given.
mkdir -p "$scratch/bin" "$scratch/lib/kalmor"
cp "$repo/packaging/kalmor.sh" "$scratch/bin/kalmor"
cat > "$scratch/lib/kalmor/KalmorDesk" <<'STUB'
#!/bin/sh
printf 'tunables=%s\n' "${GLIBC_TUNABLES-(unset)}"
for a in "$@"; do printf 'arg=%s\n' "$a"; done
STUB
chmod +x "$scratch/bin/kalmor" "$scratch/lib/kalmor/KalmorDesk"
ln -s "$scratch/bin/kalmor" "$scratch/kalmor-link"

# run.sh's copy of the rule, run on its own (the script itself builds first).
sed -n '/^with_hugepages() {/,/^}/p' "$repo/scripts/run.sh" > "$scratch/rule.sh"
[ -s "$scratch/rule.sh" ] || fail "run.sh has no with_hugepages"

# user's GLIBC_TUNABLES ("-" for unset) | what the program gets
cases=(
  "-|glibc.malloc.hugetlb=1"
  "|glibc.malloc.hugetlb=1"
  "glibc.malloc.arena_max=2|glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"
  "glibc.malloc.arena_max=2:|glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"
  "glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0|glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"
  "glibc.malloc.hugetlb=0|glibc.malloc.hugetlb=0"
  "glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2|glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2"
  "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0|glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0"
  "other.glibc.malloc.hugetlb=0|other.glibc.malloc.hugetlb=0:glibc.malloc.hugetlb=1"
)
for c in "${cases[@]}"; do
  user=${c%%|*} want=${c#*|}
  if [ "$user" = - ]; then set_user=(env -u GLIBC_TUNABLES); else set_user=(env "GLIBC_TUNABLES=$user"); fi
  for starter in "$scratch/bin/kalmor" "$scratch/kalmor-link"; do
    got=$("${set_user[@]}" sh "$starter" "two words" "" "-x" 2>&1)
    expected=$(printf 'tunables=%s\narg=two words\narg=\narg=-x' "$want")
    [ "$got" = "$expected" ] || fail "starter $starter with '$user': got [$got], want [$expected]"
  done
  got=$("${set_user[@]}" bash -uc ". '$scratch/rule.sh'; with_hugepages; printenv GLIBC_TUNABLES" 2>&1)
  [ "$got" = "$want" ] || fail "run.sh's rule with '$user': got [$got], want [$want]"
done

# The C library of this machine reads the result as meant: the user's tunable
# and the huge pages both set.
ldso=
for l in /lib64/ld-linux-x86-64.so.2 /lib/ld-linux-aarch64.so.1; do
  [ -e "$l" ] && { ldso=$l; break; }
done
if [ -n "$ldso" ] && "$ldso" --list-tunables >/dev/null 2>&1; then
  listed=$(env GLIBC_TUNABLES=glibc.malloc.arena_max=3: sh -c \
    ". '$scratch/rule.sh'; with_hugepages; exec '$ldso' --list-tunables")
  grep -q '^glibc.malloc.hugetlb: 0x1 ' <<<"$listed" || fail "the C library does not read hugetlb=1"
  grep -q '^glibc.malloc.arena_max: 0x3 ' <<<"$listed" || fail "the user's arena_max=3 was lost"
fi

[ "$failures" -eq 0 ] || exit 1
echo "starter environment: ${#cases[@]} cases, starter and run.sh agree"
