#!/usr/bin/env bash
# shared.sh PROGRAM_FOLDER HOOK OUT: the main program as a user who is not
# root, beside a co-worker's files in a folder they share. The sample tree
# is the user's; the point database's location folder COORD/NORTH is
# shared (root's, 1777, as the system's temporary folder is). The user runs
# the sample and exports its update file (programs/KalmorDesk/
# shared-export.steps). Then, with the co-worker's file open to all (0666)
# and again with his link to the user's 3DIM.DAT under the name of the
# update's backup "Backup 3DIM.DAT" (the sticky bit lets only him rename
# over it), the update is refused with a box naming the file
# (shared-refused.steps), and the folder is as it was, byte for byte, no
# working file left. Once root (as an administrator would) has removed it,
# the same update is complete (shared-saved.steps), its backups the user's
# and the database as it stood.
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
  for walk in export refused-file refused-link saved; do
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
shared="$home/drive-d/KALMOR/COORD/NORTH"
chown root:root "$shared"
chmod 1777 "$shared"
planted="$shared/Backup 3DIM.DAT"
# The folder's entries: name, kind, owner, rights, link target, bytes.
folder_state() {
  (cd "$1" && find . -mindepth 1 -printf '%P\t%y\t%U:%G\t%m\t%l\t' -exec sh -c \
    '[ -f "$1" ] && [ ! -L "$1" ] && sha256sum <"$1" | cut -d" " -f1 || echo -' sh {} \; | sort)
}
mkdir "$out/database-before"
cp -p "$shared"/* "$out/database-before/"

. "$here/scripts/xdisplay.sh"
start_x_display "$out" || fail "no display with a window manager after 3 tries"
walk() {
  KALMOR_TEST_DISPLAY=$DISPLAY KALMOR_WALK_HOME=$home KALMOR_WALK_AS=$user KALMOR_WALK_SECONDS=200 \
    bash "$here/roadtest/walk.sh" "$root/kalmor" "$root/roadtest/$(basename "$hook")" \
    "$root/steps/shared-$1.steps" "$root/$2" KalmorDesk
}
walk export export || fail "the run and export of the update file as the user failed"
[ "$(stat -c %u:%g "$home/drive-d/KALMOR/BRIDGE/NORTH/ADJUST/NET1/NET.DBS")" = "$user" ] ||
  fail "the update file is not the user's: the program did not run as the user"
for kind in file link; do
  if [ $kind = file ]; then
    printf 'not your backup\r\n' >"$planted"
    chmod 0666 "$planted"
  else
    ln -s 3DIM.DAT "$planted"
  fi
  chown -h "$coworker" "$planted"
  folder_state "$shared" >"$out/shared-before-$kind.txt"
  walk refused "refused-$kind" || fail "the update beside the co-worker's $kind: its walk failed"
  folder_state "$shared" >"$out/shared-after-$kind.txt"
  diff "$out/shared-before-$kind.txt" "$out/shared-after-$kind.txt" >&2 ||
    fail "the update refused beside the co-worker's $kind changed the shared folder (above: < before, > after)"
  rm "$planted"
done

walk saved saved || fail "the update after the co-worker's file was removed failed"
leftover=$(find "$shared" -mindepth 1 -name '.kalmor*')
[ -z "$leftover" ] || fail "working files left in the shared folder: $leftover"
for name in 3DIM.LST 3DIM.IDX 3DIM.DAT NORTH.REF; do
  backup="$shared/Backup $name"
  cmp -s "$out/database-before/$name" "$backup" || fail "\"Backup $name\" is not the database's $name as it stood"
  [ "$(stat -c %u:%g "$backup")" = "$user" ] || fail "\"Backup $name\" is not the user's"
done
cmp -s "$out/database-before/3DIM.DAT" "$shared/3DIM.DAT" && fail "the update stored nothing in 3DIM.DAT"
echo "shared.sh: refused beside the co-worker's file with the folder unchanged, updated once it was gone"
