# samerun.sh BEFORE.INP AFTER.INP OUT [SIGMA]: runs both inputs with
# kalmor_runfile (KALMOR_RUNFILE) and compares what their listings give:
# the degrees of freedom, sigma a posteriori and every final coordinate,
# as printed; SIGMA, when given, is the sigma a posteriori both must give.
set -euo pipefail
before=$1; after=$2; out=$3; sigma=${4:-}
figures() {   # INPUT NAME: the listing's figures in $out/NAME.figures
  "$KALMOR_RUNFILE" "$1" >"$out/$2.runlog" 2>&1 || { cat "$out/$2.runlog"; echo "samerun.sh: the run of $1 failed"; return 1; }
  local listing
  listing=$(find "$(dirname "$1")" -maxdepth 1 -iname "$(basename "${1%.*}").out" -print -quit)
  [ -n "$listing" ] || { echo "samerun.sh: the run of $1 wrote no listing"; return 1; }
  tr -d '\r' <"$listing" | awk '/^degree of freedom =/ || /^sig a posteriori  =/ { print; next }
    /^Final results/ { on = 1; next } /^degree of freedom/ { on = 0 } on && NF { print }' >"$out/$2.figures"
}
figures "$before" before
figures "$after" after
grep -q '^degree of freedom =' "$out/before.figures" || { echo "samerun.sh: no degrees of freedom in the listing"; exit 1; }
diff "$out/before.figures" "$out/after.figures" >&2 || { echo "samerun.sh: the runs differ"; exit 1; }
if [ -n "$sigma" ]; then
  s0=$(awk -F= '/^sig a posteriori  =/ { v = $2; gsub(/ /, "", v); print v; exit }' "$out/after.figures")
  awk -v s="$s0" -v w="$sigma" 'BEGIN { d = s - w; if (d < 0) d = -d; exit !(s != "" && d <= 0.0000005) }' ||
    { echo "samerun.sh: sigma a posteriori $s0, not $sigma"; exit 1; }
fi
cat "$out/after.figures"
