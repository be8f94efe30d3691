#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, kill) end the
# real program within a second the way its exit box's OK does: status 0, the
# settings it was started with kept whole, no temporary file left behind, and
# the single-instance lock free for the next copy. Without a display.
#
#   signals.sh VANTORO
set -uo pipefail

vantoro=${1:?vantoro}

work=$(mktemp -d /tmp/vantoro-signals-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
command -v flock >/dev/null || { echo "skipped: flock is not installed"; exit 77; }

export VANTORO_SETTINGS_DIR="$work/settings" XDG_RUNTIME_DIR="$work/run" VANTORO_TRACE_START=1 VANTORO_MPV_AO=null
mkdir -p "$VANTORO_SETTINGS_DIR" "$XDG_RUNTIME_DIR" "$work/before"
chmod 700 "$XDG_RUNTIME_DIR"

# Settings as a user left them, and a copy to compare with.
printf '37\n' >"$VANTORO_SETTINGS_DIR/ivolume.dat"
printf '200\n' >"$VANTORO_SETTINGS_DIR/iface.dat"
printf '1\n0\n2\n' >"$VANTORO_SETTINGS_DIR/tvpresets.dat"
printf 'Somewhere' >"$VANTORO_SETTINGS_DIR/tv.dat"
cp "$VANTORO_SETTINGS_DIR"/* "$work/before/"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

for signal in TERM INT HUP; do
  log="$work/$signal.log"
  env -u DISPLAY "$vantoro" --headless >"$log" 2>&1 &
  pid=$!
  pids+=("$pid")
  up=no
  for _ in $(seq 400); do
    grep -q "first frame" "$log" && { up=yes; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ "$up" = yes ] || { fail "SIG$signal: the program did not come up: $(tail -3 "$log")"; continue; }
  # Settled, as a user's program would be when the session ends.
  sleep 0.5

  sent=$(now_ms)
  kill -s "$signal" "$pid"
  while kill -0 "$pid" 2>/dev/null && [ $(($(now_ms) - sent)) -lt 1000 ]; do sleep 0.01; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "SIG$signal: still running a second after the signal"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    continue
  fi
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "SIG$signal: exit status $status, not the 0 of a normal exit: $(tail -3 "$log")"

  for file in "$work"/before/*; do
    cmp -s "$file" "$VANTORO_SETTINGS_DIR/$(basename "$file")" ||
      fail "SIG$signal: $(basename "$file") is not what it was"
  done
  leftovers=$(find "$VANTORO_SETTINGS_DIR" -name '*.tmp*')
  [ -z "$leftovers" ] || fail "SIG$signal: temporary files left: $leftovers"
  flock -n "$XDG_RUNTIME_DIR/vantoro.lock" true || fail "SIG$signal: the single-instance lock is still held"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
