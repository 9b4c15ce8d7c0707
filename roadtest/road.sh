#!/usr/bin/env bash
# road.sh PROGRAM_FOLDER HOOK OUT: the main program's road on the sample tree
# through its real windows (steps in road/), then what it left behind: the
# new survey's files and its input adjusting to the planned points, the
# exports, the adjusted coordinates of the .DBS equal to the listing's, the
# point database holding them and the printed retrieval holding every line
# of its listing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$1; hook=$2; out=$(realpath -m "$3")
bash "$here/walk.sh" "$dist" "$hook" "$here/road/KalmorDesk.steps" "$out" KalmorDesk
# Where walk.sh laid the sample out (KALMOR_WALK_UNDER: far down a long path).
home="$out/${KALMOR_WALK_UNDER:+$KALMOR_WALK_UNDER/}sample-home"

fail() { echo "road.sh: $*" >&2; exit 1; }

# A listing's final coordinates: "NAME x y z" rows, and for a station its
# name line followed by an "xyz :" line; the first row of each name.
final_coordinates() {
  tr -d '\r' <"$1" | awk '
    /^Final results/ { on = 1; next }
    on && /^ xyz/ { if (!(station in seen)) print station, $3, $4, $5; seen[station]; next }
    on && NF == 1 { station = $1; next }
    # Only the first block: the precisions that follow have rows of the same shape.
    on && NF == 4 && $2 ~ /^-?[0-9]+\.[0-9]+$/ && !($1 in seen) { print $1, $2, $3, $4; seen[$1] }
  '
}

# The survey added, uploaded and reduced through the windows, and the input
# built from it: its adjustment puts every point where the field files were
# computed from.
north="$home/drive-d/KALMOR/BRIDGE/NORTH"
for f in DIRECT/SRV003/SRV003.IDX DIRECT/SRV003/ST1.DIR DIRECT/SRV003/ST2.DIR DIRECT/SRV003/REDIR.RES \
         DIRECT/SRV003/ZENITH.RES TRACKER/SRV001/SRV001.IDX TRACKER/SRV001/TRK1.LTD TRACKER/SRV001/LTD.RES \
         ADJUST/SRV001/NET.INP ADJUST/SRV001/NET.ORG ADJUST/SRV001/NET.SUM ADJUST/SRV001/NET.VER; do
  [ -s "$north/$f" ] || fail "the new survey lacks $f"
done
# The descriptions typed before the location was ticked reach the input.
tr -d '\r' <"$north/ADJUST/SRV001/NET.INP" | grep -x '  PROJECT = Bridge North' >/dev/null ||
  fail "the new input lacks the project typed: $(tr -d '\r' <"$north/ADJUST/SRV001/NET.INP" | grep PROJECT)"
tr -d '\r' <"$north/ADJUST/SRV001/NET.INP" | grep -x '     TASK = Spring 2027' >/dev/null ||
  fail "the new input lacks the task typed: $(tr -d '\r' <"$north/ADJUST/SRV001/NET.INP" | grep TASK)"
# Enter at "File Exists" on a second creation of NET (another task typed)
# answered No: the master, summary and versions are those of the first
# creation, the screenshot taken before the second (the input itself the
# parameter editor writes later; its task above is the first one).
for f in NET.ORG NET.SUM NET.VER; do
  [ -z "$(find "$north/ADJUST/SRV001/$f" -newer "$out/builder-created.png")" ] ||
    fail "$f was written again after Enter at \"File Exists\""
done
! grep -q 'replaced' "$north/ADJUST/SRV001/NET.ORG" ||
  fail "NET.ORG holds the task of the second creation"
new_listing=$(find "$north/ADJUST/SRV001" -maxdepth 1 -iname 'NET.out' -print -quit)
[ -n "$new_listing" ] || fail "no listing of the new input"
final_coordinates "$new_listing" >"$out/new-listing.xyz"
bash "$here/near.sh" "$here/road/bridge-north.xyz" "$out/new-listing.xyz" || fail "the new input does not adjust to the planned points"
grep -q "Pass the one-tailed test on the estimated variance factor" "$new_listing" ||
  fail "the new input fails its variance test"

# The run's figures, as the sample's README gives them: "SIGMA TARGETS
# THEODOLITES", the sigma a posteriori to three decimals and the largest
# 3-D distance (mm) of the targets P1 to P6 and of the theodolites ST1 and
# ST2 from where the field files were computed, each rounded up to a
# thousandth of a millimetre.
figures() {
  local listing=$1
  local sigma
  sigma=$(tr -d '\r' <"$listing" | sed -n 's/.*sig a posteriori *= *\([0-9.][0-9.]*\).*/\1/p')
  sigma=${sigma%%$'\n'*}
  [ -n "$sigma" ] || fail "no sigma a posteriori in $listing"
  final_coordinates "$listing" | awk -v sigma="$sigma" '
    NR == FNR { if ($0 !~ /^#/ && NF == 5) { x[$1] = $2; y[$1] = $3; z[$1] = $4 } next }
    ($1 in x) { d = 1000 * sqrt(($2 - x[$1])^2 + ($3 - y[$1])^2 + ($4 - z[$1])^2)
      if ($1 ~ /^P[1-6]$/ && d > t) t = d
      if ($1 ~ /^ST[12]$/ && d > s) s = d }
    function up(v) { return (v * 1000 == int(v * 1000)) ? v : (int(v * 1000) + 1) / 1000 }
    END { printf "%.3f %.3f %.3f\n", sigma, up(t), up(s) }
  ' "$here/road/bridge-north.xyz" -
}
# The figures the README's table gives for a run: its row whose first cell
# starts with LABEL, "| LABEL ... | 1.104 | 0.029 mm | 0.413 mm |".
readme_figures() {
  awk -F'|' -v label="$1" '
    index($2, " " label) == 1 { gsub(/ mm/, ""); printf "%.3f %.3f %.3f\n", $3, $4, $5; found = 1; exit }
    END { if (!found) exit 1 }
  ' "$here/../samples/README.md"
}
held=$(figures "$new_listing")
promised=$(readme_figures "C1 to C4 held") || fail "samples/README.md gives no figures of the held run"
[ "$held" = "$promised" ] ||
  fail "the held run gives sigma, targets, theodolites $held; samples/README.md says $promised"
fixed=$(tr -d '\r' <"$north/ADJUST/SRV001/NET.INP" |
  awk '/^Fixed Coordinates/ { on = 1; next } on && /^END/ { exit } on { print $1 }' | sort | tr '\n' ' ')
[ "$fixed" = "C1 C2 C3 C4 " ] || fail "the held input fixes \"$fixed\", not the control pillars C1 to C4"
echo "road.sh: the held run: sigma a posteriori, targets and theodolites (mm): $held"

# The south survey whose index names a missing direction file: its earlier
# results were not touched by the refused reduction.
south="$home/drive-d/KALMOR/BRIDGE/SOUTH/DIRECT/SRV001"
for f in REDIR.RES ZENITH.RES; do
  cmp -s "$out/south-before/$f" "$south/$f" || fail "the refused reduction changed the south survey's $f"
done
# The upload into it was cancelled in the box that named the survey.
[ ! -e "$south/ST1.DIR" ] || fail "the cancelled upload put ST1.DIR into the south survey"
cmp -s "$out/south-before/SRV001.IDX" "$south/SRV001.IDX" || fail "the cancelled upload changed the south survey's index"
# Every source the uploads renamed is on the download folder's list, which
# Delete 999 deletes from.
download="$home/drive-d/KALMOR/DOWNLOAD"
for f in "$download"/*.999; do
  [ -e "$f" ] || fail "no renamed source in $download"
  grep -qxF -e "$(basename "$f")" -e "$(basename "$f")"$'\r' "$download/.kalmor-uploaded" ||
    fail "$(basename "$f") is not on the download folder's list of renamed sources"
done

net="$north/ADJUST/NET1"
for ext in DBS XYZ STA INU TRG; do
  [ -s "$net/NET.$ext" ] || fail "the export NET.$ext was not written"
done
listing=$(find "$net" -maxdepth 1 -iname 'NET.out' -print -quit)
[ -n "$listing" ] || fail "no listing NET.OUT"
final_coordinates "$listing" >"$out/listing.xyz"
[ -s "$out/listing.xyz" ] || fail "no final coordinates in $listing"

# The .DBS rows: name, three zeros, then x y z to five decimals.
tr -d '\r' <"$net/NET.DBS" | awk 'NR > 1 { print $1, $5, $6, $7 }' >"$out/dbs.xyz"
awk '
  NR == FNR { x[$1] = $2; y[$1] = $3; z[$1] = $4; n++; next }
  !($1 in x) { print "not in the .DBS: " $1; bad = 1; next }
  { seen++
    d = 0
    if (($2 - x[$1])^2 > 3e-11 || ($3 - y[$1])^2 > 3e-11 || ($4 - z[$1])^2 > 3e-11) {
      print "differs: " $1 " listing " $2 " " $3 " " $4 " .DBS " x[$1] " " y[$1] " " z[$1]; bad = 1 } }
  END { if (seen != n) { print "the .DBS has " n " points, the listing " seen; bad = 1 } exit bad }
' "$out/dbs.xyz" "$out/listing.xyz" || fail "the .DBS does not carry the listing's coordinates"

# The point database of the location holds every adjusted point.
db="$home/drive-d/KALMOR/COORD/NORTH/3DIM.DAT"
while read -r name _; do
  grep -q "^$name " <(tr -d '\r' <"$db") || fail "the point database lacks $name"
done <"$out/listing.xyz"

# The PDF holds the retrieval listing line for line.
retrieval="$home/drive-c/KALMOR/TEMP/3DIM.OUT"
pdf="$home/3DIM.pdf"
[ -s "$pdf" ] || fail "no PDF of the retrieval"
bash "$here/samepdf.sh" "$retrieval" "$pdf" || fail "the PDF differs from $retrieval"
# The listing's own lines only: no heading of the print's.
text=$(pdftotext -layout "$pdf" -) || fail "pdftotext cannot read $pdf"
[[ $text != *"File Name :"* ]] || fail "the retrieval's print adds a heading to the listing"
# The input builder came back where it stood each time a tree closed.
places=$(grep -F "where @frmInput at " "$out/steps.log" | cut -d' ' -f4-5 | sort -u)
[ "$(grep -cF "where @frmInput at " "$out/steps.log")" -ge 4 ] || fail "the builder's places are not in the log"
[ "$(echo "$places" | wc -l)" -eq 1 ] || fail "the builder moved when a tree closed: $(echo $places)"
# The windows that come back after a child window stand where they stood,
# and the import tree keeps its size at a click on a folder: each window's
# places ("X Y") or places and sizes ("X Y W H") as "where" logged them.
places_of() {
  grep -F "where $1 at " "$out/steps.log" | sed 's/.* at \([-0-9]* [-0-9]* [0-9]* [0-9]*\) in .*/\1/' |
    cut -d' ' -f"$2"
}
for window in "*System Configuration ..." "Upload Data" "*Laser Tracker field data from"; do
  fields=1-2
  [ "$window" = "*Laser Tracker field data from" ] && fields=1-4
  [ "$(places_of "$window" 1 | wc -l)" -ge 2 ] || fail "the places of $window are not in the log"
  seen=$(places_of "$window" "$fields" | sort -u)
  [ "$(echo "$seen" | wc -l)" -eq 1 ] || fail "$window moved under the pointer: $(echo $seen | tr '\n' ';')"
  echo "road.sh: $window stood at $seen each time"
done
# The ready input is the free network the builder's input was before its
# controls were held; its listing is of method 1, as the held run's.
grep -q "Pass the one-tailed test on the estimated variance factor" "$listing" ||
  fail "the free run fails its variance test"
free=$(figures "$listing")
promised=$(readme_figures "free") || fail "samples/README.md gives no figures of the free run"
[ "$free" = "$promised" ] ||
  fail "the free run gives sigma, targets, theodolites $free; samples/README.md says $promised"
echo "road.sh: the free run: sigma a posteriori, targets and theodolites (mm): $free"
# The plane survey: the builder's dimension is in its parameter file (kept
# by the parameter editor's save) and its run was a plane run.
plane="$north/ADJUST/SRV003"
tr -d '\r' <"$plane/PLANE.PAR" | grep -x 'Dimension     2' >/dev/null ||
  fail "the plane input's parameter file lacks its dimension: $(tr -d '\r' <"$plane/PLANE.PAR" | grep -i dimension)"
plane_listing=$(find "$plane" -maxdepth 1 -iname 'PLANE.out' -print -quit)
[ -n "$plane_listing" ] || fail "no listing of the plane input"
grep -qx '2D problem' <(tr -d '\r' <"$plane_listing") || fail "the plane input did not run in 2 dimensions"
# Its update file has no height, and the retrieval after its refused update
# lists the control pillars at their stored heights (the planned ones) and
# no point of the plane run.
tr -d '\r' <"$plane/PLANE.DBS" | awk 'NR > 1 && $7 != "NONE" { bad = 1 } END { exit bad }' ||
  fail "the plane run's update file gives heights"
awk '
  NR == FNR { if ($0 !~ /^#/ && NF == 5) z[$1] = $4; next }
  ($1 in z) && NF >= 5 && $3 ~ /^-?[0-9]+\.[0-9]+$/ { seen[$1] = $5 }
  END { for (p in seen) if (p !~ /^C[1-4]$/) { print "listed: " p; bad = 1 }
        for (p in z) if (p ~ /^C[1-4]$/ && (!(p in seen) || (seen[p] - z[p])^2 > 1e-11)) {
          print p " at height " seen[p] ", stored " z[p]; bad = 1 }
        exit bad }
' "$here/road/bridge-north.xyz" <(tr -d '\r' <"$home/plane-retrieval.OUT") ||
  fail "the retrieval after the plane update does not keep the stored heights"
# Its coordinate file, before the 3-D update, holds the pillars alone, at
# the heights the input gave (the planned ones); its target file, after
# it, holds every station and point, the pillars at the input's heights and
# the others at the update file's (the point database's newest), and the
# stations' sightings of the ten points.
tr -d '\r' <"$plane/PLANE.XYZ" | awk 'NR > 11' | awk '
  NR == FNR { if ($0 !~ /^#/ && NF == 5) z[$1] = $4; next }
  { n++; if ($1 !~ /^C[1-4]$/ || ($4 - z[$1])^2 > 1e-11) { print "in the file: " $0; bad = 1 } }
  END { if (n != 4) { print n " points"; bad = 1 } exit bad }
' "$here/road/bridge-north.xyz" - || fail "the plane run's coordinate file is not the pillars at their heights"
awk '
  FILENAME == ARGV[1] { if ($0 !~ /^#/ && NF == 5) planned[$1] = $4; next }
  FILENAME == ARGV[2] { if (FNR > 1) stored[$1] = $7; next }
  $1 == "THEO" || $1 == "POINT" {
    z = $1 == "THEO" ? $9 : $7; n++
    if ($2 ~ /^C[1-4]$/) { if ((z - planned[$2])^2 > 1e-11) { print $2 " at " z ", planned " planned[$2]; bad = 1 } }
    else if (!($2 in stored) || z != stored[$2]) { print $2 " at " z ", stored " stored[$2]; bad = 1 }
  }
  $1 == "PDIR" { pdir++; if ($2 !~ /^ST[12]$/) { print "a sighting from " $2; bad = 1 } }
  END { if (n != 12 || pdir < 20) { print n " stations and points, " pdir " directions"; bad = 1 } exit bad }
' "$here/road/bridge-north.xyz" <(tr -d '\r' <"$north/ADJUST/NET1/NET.DBS") <(tr -d '\r' <"$plane/PLANE.TRG") ||
  fail "the plane run's target file does not take the stored heights"
echo "road.sh: the plane run: its dimension reached the run; its update refused, the stored heights kept"
echo "road.sh: the plane run's files: the pillars alone before the 3-D update, every point after it"
echo "road.sh: the road is walked; exports, database and PDF checked"
