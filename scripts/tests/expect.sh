# expect.sh, sourced by the tests of the change checks: `expect NAME CODE DIR
# [WORDS]` runs scripts/$check in DIR and counts a failure in `failures`
# unless it ends with CODE and, when given, says WORDS. `scratch` holds its
# output.
expect() {
  local name=$1 code=$2 dir=$3 words=${4:-} got=0
  bash "$dir/scripts/$check" >"$scratch/out" 2>&1 || got=$?
  if [ "$got" -ne "$code" ]; then
    echo "FAIL $name: exit $got, expected $code"
    sed 's/^/    /' "$scratch/out"
    failures=$((failures + 1))
  elif [ -n "$words" ] && ! grep -qF "$words" "$scratch/out"; then
    echo "FAIL $name: \"$words\" not said"
    sed 's/^/    /' "$scratch/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
