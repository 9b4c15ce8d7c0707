#!/usr/bin/env bash
# sorelbench_flags.sh SORELBENCH: --help prints the usage and exits 0; an
# unknown option or an option without its value is refused with a message;
# none of them starts a run (no run folder appears).
set -uo pipefail
bench=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$bench" --help 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "--help exits $rc"
grep -q "^usage: sorelbench" <<<"$out" || fail "--help prints no usage: $out"
grep -q -- "--dir FOLDER" <<<"$out" || fail "--help does not name --dir"

check_refused() {
  local expect=$1; shift
  local out rc
  out=$("$bench" "$@" 2>&1); rc=$?
  [ "$rc" -ne 0 ] || fail "sorelbench $* exits 0"
  grep -q -e "$expect" <<<"$out" || fail "sorelbench $*: no message with '$expect': $out"
  grep -q "targets" <<<"$out" && fail "sorelbench $* started a run: $out"
  return 0
}
check_refused "--sizes needs a value" --sizes
check_refused "unknown option --bogus" --bogus 1
check_refused "--dir needs a value" --methods 0 --dir
check_refused "bad value for --sizes: 10,x" --sizes 10,x
check_refused "bad value for --shuffled: 2" --shuffled 2
[ -z "$(ls -A "$work")" ] || fail "a refused start left files: $(ls -A "$work")"
echo "sorelbench flags checked"
