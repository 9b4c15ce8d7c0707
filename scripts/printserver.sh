#!/usr/bin/env bash
# printserver.sh COMMAND [ARGS...]: runs COMMAND with a print server of its
# own, as a user's desktop has one: a private cupsd on 127.0.0.1 (a free
# port, its own configuration, spool and logs in a temporary folder) with
# two queues, A (the default) and B, each writing what it prints to a file.
# COMMAND gets CUPS_SERVER pointing at it and KALMOR_TEST_QUEUES naming the
# folder where queue Q's output lands as Q.out. The server is stopped and
# its folder removed when COMMAND ends; COMMAND's status is the script's.
# $KALMOR_CUPSD names the server program (default: cupsd, also looked for
# in /usr/sbin). Nothing is waited for without bound.
set -euo pipefail
cupsd=${KALMOR_CUPSD:-cupsd}
command -v "$cupsd" >/dev/null || { [ -x "/usr/sbin/$cupsd" ] && cupsd=/usr/sbin/$cupsd; }
command -v "$cupsd" >/dev/null ||
  { echo "printserver.sh: $cupsd is not installed (bash scripts/setup.sh installs cups)" >&2; exit 1; }
command -v lpstat >/dev/null ||
  { echo "printserver.sh: lpstat is not installed (bash scripts/setup.sh installs cups-client)" >&2; exit 1; }
# The queues' driver passes PDF through; without it a queue prints nothing.
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f "$ppd" ] || { echo "printserver.sh: $ppd is missing (bash scripts/setup.sh installs cups)" >&2; exit 1; }

work=$(mktemp -d /tmp/kalmor-cups.XXXXXX)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# The server reads its folders as the user it prints as: root hands the
# jobs to an unprivileged user (it refuses to print as root).
chmod 755 "$work"
mkdir -p "$work/conf/ppd" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/out"
user=$(id -un) group=$(id -gn)
if [ "$(id -u)" -eq 0 ]; then
  user=nobody group=nogroup
  getent passwd lp >/dev/null && user=lp group=lp
  chown "$user:$group" "$work/out"
fi
cat >"$work/conf/cups-files.conf" <<EOF
ServerRoot $work/conf
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
FileDevice Yes
User $user
Group $group
SystemGroup $(id -gn)
EOF
for q in A B; do
  cp "$ppd" "$work/conf/ppd/$q.ppd"
  tag=Printer
  [ $q = A ] && tag=DefaultPrinter
  cat >>"$work/conf/printers.conf" <<EOF
<$tag $q>
Info Queue $q
DeviceURI file://$work/out/$q.out
State Idle
Accepting Yes
Shared No
</$tag>
EOF
done

# A port nobody answers on; another test's server may take it first, so a
# server that does not come up is started again on another one.
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 20000))
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
  cat >"$work/conf/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
Browsing No
WebInterface No
DefaultAuthType None
LogLevel info
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
  "$cupsd" -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" >>"$work/log/cupsd.log" 2>&1 &
  server=$!
  until=$((SECONDS + 30))
  while kill -0 "$server" 2>/dev/null && [ $SECONDS -lt $until ]; do
    if [[ $(timeout 5 lpstat -h "127.0.0.1:$port" -r 2>/dev/null) == *"is running"* ]]; then
      break 2
    fi
    sleep 0.1
  done
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
done
if [ -z "$server" ]; then
  echo "printserver.sh: the print server did not come up" >&2
  cat "$work/log/cupsd.log" "$work/log/error_log" >&2 2>/dev/null || true
  exit 1
fi

export CUPS_SERVER="127.0.0.1:$port" KALMOR_TEST_QUEUES="$work/out"
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/printserver.lsan.supp"
# The queue a job goes to is the program's choice alone.
unset PRINTER LPDEST
set +e
"$@"
rc=$?
set -e
if [ $rc -ne 0 ]; then
  echo "printserver.sh: the print server's log:" >&2
  grep -E '^[EW] ' "$work/log/error_log" 2>/dev/null | tail -20 >&2 || true
fi
exit $rc
