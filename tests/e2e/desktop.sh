# Shared by the end-to-end scripts (sourced, not run): a work folder cleaned up
# on exit, failure reporting with the logs, and a display of the test's own
# with a window manager.

# Exits 77 (skipped) unless every named tool is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed (scripts/install-deps installs it)"
      exit 77
    fi
  done
}

# $work, removed on exit with every process whose pid is in $pids, newest first.
make_workspace() {
  work=$(mktemp -d "/tmp/vantoro-e2e-$1-XXXXXX")
  pids=()
  trap cleanup EXIT
}

cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $(basename "$log")"; tail -5 "$log"; done
  exit 1
}

# Xvfb of W x H with openbox on it; exports DISPLAY. -displayfd lets the server
# take the first free display number itself, so tests running side by side
# never collide.
start_desktop() {
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
  local number
  number=$(head -1 "$work/display")
  export DISPLAY=":$number"
  [ "$number" -lt 10 ] || echo "warning: display $DISPLAY; shared memory may be refused above 9"

  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
}

# Starts the program $1 with VANTORO_TRACE_START=1, its output in
# $work/vantoro.log, and waits until it has shown its first frame, plus a
# moment to settle; its pid in $program.
start_program() {
  VANTORO_TRACE_START=1 "$1" >"$work/vantoro.log" 2>&1 &
  program=$!
  pids+=("$program")
  for _ in $(seq 200); do
    grep -q "first frame" "$work/vantoro.log" 2>/dev/null && break
    kill -0 "$program" 2>/dev/null || fail "the program ended early: $(cat "$work/vantoro.log")"
    sleep 0.05
  done
  grep -q "first frame" "$work/vantoro.log" || fail "the program showed nothing within 10 s"
  sleep 0.5
}

# Where window $1 is, as "X Y W H", once the window manager has placed it.
window_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# Waits up to 10 s for window $1 to stand at "X Y W H" $2; prints where it
# stands in the end.
wait_geometry() {
  local got=""
  for _ in $(seq 100); do
    got=$(window_geometry "$1")
    [ "$got" = "$2" ] && break
    sleep 0.1
  done
  echo "$got"
}
