# Sourced by the tests on a real display: start_x_display DIR starts a
# virtual X server of its own (the first free display) and the openbox
# window manager, exports DISPLAY, and adds both to the caller's `pids`
# array. Logs go to DIR/xvfb.log and DIR/openbox.log. It waits for the
# server and the manager to answer, never for a fixed time, and never
# without bound. Another test's display going down at the same moment can
# take the new one's socket with it, so a display whose manager does not
# come up is started again; after three tries (at most three minutes)
# it returns 1.
# start_x_display DIR nowm does the same without the manager (for a test
# that starts one itself): the display counts as up once the server
# answers a new client.
start_x_display() {
  local dir=$1 nowm=${2:-} attempt xvfb= wm= until
  for attempt in 1 2 3; do
    rm -f "$dir/display"
    exec 3>"$dir/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >>"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    exec 3>&-
    until=$((SECONDS + 30))
    while [ ! -s "$dir/display" ] && kill -0 "$xvfb" 2>/dev/null && [ $SECONDS -lt $until ]; do
      sleep 0.1
    done
    if [ -s "$dir/display" ]; then
      export DISPLAY=":$(head -1 "$dir/display" | tr -d '\n')"
      if [ -n "$nowm" ]; then
        until=$((SECONDS + 30))
        while kill -0 "$xvfb" 2>/dev/null && [ $SECONDS -lt $until ]; do
          timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && return 0
          sleep 0.1
        done
      else
        openbox --sm-disable >>"$dir/openbox.log" 2>&1 &
        wm=$!
        pids+=("$wm")
        # The manager is up once it names its check window on the root window.
        until=$((SECONDS + 30))
        while kill -0 "$wm" 2>/dev/null && [ $SECONDS -lt $until ]; do
          [[ $(timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] && return 0
          sleep 0.1
        done
      fi
    fi
    echo "no ${nowm:+server}${nowm:-window manager} on display ${DISPLAY:-?} (try $attempt); starting another display" >>"$dir/xvfb.log"
    for p in $wm $xvfb; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    wm= xvfb=
  done
  return 1
}
