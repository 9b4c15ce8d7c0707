#!/usr/bin/env bash
# shared.sh PROGRAM_FOLDER HOOK OUT: the main program as a user who is not
# root, saving beside a co-worker's files in folders they share. The sample
# tree is the user's. The user adds a survey of the direction sets, uploads
# and reduces it, runs the sample and exports its update file
# (programs/KalmorDesk/shared-data.steps). His addition of a survey under
# a location folder he may only read is refused with one box naming the
# folder, and the tree is as it was (shared-addrefused.steps). Then the
# adjustment folder
# ADJUST/SRV003 and the point database's location folder COORD/NORTH are
# shared (root's, 1777, as the system's temporary folder is), and the
# co-worker's file open to all (0666), then his link, stands under a name
# each save writes: NET.ORG of the builder's input set, "Backup 3DIM.DAT"
# of the update's backups (the sticky bit lets only him rename over it).
# Both saves are refused with a box naming the file (shared-refused.steps),
# and both folders are as they were, byte for byte, no working file left.
# Once root (as an administrator would) has removed his files, the same
# saves are done (shared-saved.steps): the input set and the backups the
# user's, the backups the database as it stood. The builder's save waits
# first for the lock his program holds on the adjustment folder, saying so
# in a box "Folder In Use" until he lets go; so does the retrieval from the
# point database once his program holds the database's folder; an upload
# into the survey whose folder another program of his holds is cancelled
# there and says so once.
# The users are those of the unit tests (platform/testsupport): the user
# uid 65533, the co-worker "nobody" (65534); numbers need no account. Runs
# as root, who alone may plant another user's file and become another user.
# The program folder, the hook and the steps are copied where the user
# reaches them (a clone in root's home is not), under a temporary folder;
# OUT gets the walks' logs and screenshots.
set -euo pipefail
dist=$(realpath "$1"); hook=$(realpath "$2"); out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")/.." && pwd)
user=65533:65533 coworker=65534:65534
fail() { echo "shared.sh: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "needs root: to plant the co-worker's file and to start the program as a user who is not root"
for tool in setpriv Xvfb openbox xprop sha256sum; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
rm -rf "$out"
mkdir -p "$out"
root=$(mktemp -d /tmp/kalmor-shared.XXXXXX)
chmod 755 "$root"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  for walk in data addrefused refused-file refused-link saved; do
    [ ! -d "$root/$walk" ] || cp -r "$root/$walk" "$out/" 2>/dev/null || true
  done
  rm -rf "$root"
}
trap cleanup EXIT
# Copies, not links, readable by all whatever root's umask made the
# originals. The hook finds the program folder's libraries at ../kalmor.
mkdir "$root/roadtest" "$root/steps"
cp -a "$dist" "$root/kalmor"
cp "$hook" "$root/roadtest/"
cp "$here"/roadtest/programs/KalmorDesk/shared-*.steps "$root/steps/"
chmod -R a+rX "$root"
home="$root/sample-home"
bash "$here/samples/install.sh" "$home" >/dev/null
chown -R "$user" "$home"
database="$home/drive-d/KALMOR/COORD/NORTH"
adjust="$home/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/SRV003"
# The folders' entries: name, kind, owner, rights, link target, bytes.
folder_state() {
  local dir
  for dir in "$@"; do
    (cd "$dir" && find . -mindepth 1 -printf "${dir##*/}/%P\t%y\t%U:%G\t%m\t%l\t" -exec sh -c \
      '[ -f "$1" ] && [ ! -L "$1" ] && sha256sum <"$1" | cut -d" " -f1 || echo -' sh {} \; | sort)
  done
}
. "$here/scripts/xdisplay.sh"
start_x_display "$out" || fail "no display with a window manager after 3 tries"
walk() {
  KALMOR_TEST_DISPLAY=$DISPLAY KALMOR_WALK_HOME=$home KALMOR_WALK_AS=$user KALMOR_WALK_SECONDS=200 \
    KALMOR_WALK_KIND=${kind:-} \
    bash "$here/roadtest/walk.sh" "$root/kalmor" "$root/roadtest/$(basename "$hook")" \
    "$root/steps/shared-$1.steps" "$root/$2" KalmorDesk
}
walk data data || fail "the user's survey, run and update file: the walk failed"
[ "$(stat -c %u:%g "$home/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET.DBS")" = "$user" ] ||
  fail "the update file is not the user's: the program did not run as the user"
# Add Survey under a location folder the user may only read: refused with
# one box naming the folder, and the data tree, its lists and the point
# database's folders as they were.
location="$home/drive-d/KALMOR/BRIDGE/NORTH"
chmod 555 "$location"
tree=("$home/drive-d/KALMOR/BRIDGE" "$home/drive-d/KALMOR/INIT" "$home/drive-d/KALMOR/COORD")
folder_state "${tree[@]}" >"$out/add-before.txt"
walk addrefused addrefused || fail "the addition under a folder the user may not write to: the walk failed"
folder_state "${tree[@]}" >"$out/add-after.txt"
chmod 755 "$location"
diff "$out/add-before.txt" "$out/add-after.txt" >&2 ||
  fail "the refused addition changed the data tree (above: < before, > after)"
mkdir "$out/database-before"
cp -p "$database"/* "$out/database-before/"
mkdir -p "$adjust"
for dir in "$adjust" "$database"; do
  chown root:root "$dir"
  chmod 1777 "$dir"
done
# plant KIND FILE LINK_TARGET: the co-worker's 0666 file or his link.
plant() {
  if [ "$1" = file ]; then
    printf 'his file\r\n' >"$2"
    chmod 0666 "$2"
  else
    ln -s "$3" "$2"
  fi
  chown -h "$coworker" "$2"
}
for kind in file link; do
  plant $kind "$adjust/NET.ORG" ../NET1/NET.ORG
  plant $kind "$database/Backup 3DIM.DAT" 3DIM.DAT
  folder_state "$adjust" "$database" >"$out/shared-before-$kind.txt"
  walk refused "refused-$kind" || fail "the saves beside the co-worker's $kind: the walk failed"
  folder_state "$adjust" "$database" >"$out/shared-after-$kind.txt"
  diff "$out/shared-before-$kind.txt" "$out/shared-after-$kind.txt" >&2 ||
    fail "a save refused beside the co-worker's $kind changed a shared folder (above: < before, > after)"
  rm "$adjust/NET.ORG" "$database/Backup 3DIM.DAT"
done

# A program of the co-worker's holds the adjustment folder's lock (as one
# stopped while saving would) until the box saying that the user's save
# waits for it has been photographed (shared-saved.steps); another holds
# the survey folder's until the box of the upload into it has been, which
# the user cancels. The upload's field file is a new one of the user's.
survey="$home/drive-d/KALMOR/BRIDGE/NORTH/DIRECT/SRV003"
field="$home/drive-d/KALMOR/DOWNLOAD/ST3.DIR"
cp "$here/samples/tree/drive-d/KALMOR/DOWNLOAD/ST2.DIR" "$field"
chown "$user" "$field"
# hold FOLDER SCREENSHOT: the co-worker's program holding the folder's lock.
hold() {
  setpriv --reuid="${coworker%%:*}" --regid="${coworker##*:}" --clear-groups flock -x "$1" \
    sh -c 'for i in $(seq 3000); do [ -e "$1" ] && exit 0; sleep 0.1; done; exit 1' sh "$root/saved/$2.png" &
}
hold "$adjust" shared-folder-in-use
holder=$!
pids+=("$holder")
hold "$survey" shared-upload-in-use
uploadHolder=$!
pids+=("$uploadHolder")
# Once the user's update is done (its screenshot taken), another program of
# the co-worker's holds the point database's folder, saying so in the
# walk's log, until the box of the user's retrieval from it has been
# photographed; the user waits on, and the listing is made.
(
  for i in $(seq 3000); do [ -e "$root/saved/shared-updated.png" ] && break; sleep 0.1; done
  setpriv --reuid="${coworker%%:*}" --regid="${coworker##*:}" --clear-groups flock -x "$database" \
    sh -c 'echo held; for i in $(seq 3000); do [ -e "$1" ] && exit 0; sleep 0.1; done; exit 1' sh \
    "$root/saved/shared-retrieval-in-use.png" |
    while read -r _; do echo "the co-worker holds the point database" >>"$root/saved/steps.log"; done
  exit "${PIPESTATUS[0]}"
) &
retrievalHolder=$!
pids+=("$retrievalHolder")
walk saved saved || fail "the saves once the co-worker's files were removed: the walk failed"
wait "$holder" || fail "the co-worker's program let go of the lock before the box said the save waited for it"
wait "$uploadHolder" || fail "the co-worker's program let go of the survey's lock before the upload's box said so"
wait "$retrievalHolder" || fail "the co-worker's program let go of the database's lock before the retrieval's box said so"
listing="$home/drive-c/KALMOR/TEMP/3DIM.OUT"
grep -qF 'Output for D:\KALMOR\COORD\NORTH\3DIM.DAT' "$listing" ||
  fail "the retrieval waited on made no listing of the database"
[ -e "$field" ] && [ ! -e "$survey/ST3.DIR" ] || fail "the cancelled upload copied or renamed ST3.DIR"
leftover=$(find "$adjust" "$database" -mindepth 1 -name '.kalmor*')
[ -z "$leftover" ] || fail "working files left in the shared folder: $leftover"
for ext in INP ORG SUM VER PAR; do
  [ "$(stat -c %u:%g "$adjust/NET.$ext")" = "$user" ] || fail "NET.$ext is not the user's"
done
for name in 3DIM.LST 3DIM.IDX 3DIM.DAT NORTH.REF; do
  backup="$database/Backup $name"
  cmp -s "$out/database-before/$name" "$backup" || fail "\"Backup $name\" is not the database's $name as it stood"
  [ "$(stat -c %u:%g "$backup")" = "$user" ] || fail "\"Backup $name\" is not the user's"
done
cmp -s "$out/database-before/3DIM.DAT" "$database/3DIM.DAT" && fail "the update stored nothing in 3DIM.DAT"
echo "shared.sh: refused beside the co-worker's file and link with the folders unchanged, done once they were gone"
