#!/usr/bin/env bash
# End-to-end tests of the real program while a catalogue server keeps it
# waiting: its own Xvfb with openbox, a loopback catalogue server that takes
# every request and never answers, the stack driven with xdotool.
#
#   waiting.sh keys|exit VANTORO SILENT_CATALOGUE
#
#   keys   after a preset press the stack answers F4 (the slide to the audio
#          side shows) while the server still holds the request; SIGTERM
#          then ends the program within a second, with status 0
#   exit   the exit box's OK ends the program within a second while the
#          download is under way, with status 0; nothing was started
#
# Exits 77 (skipped) when the desktop tools are missing.
set -uo pipefail

mode=${1:?mode}
vantoro=${2:?vantoro}
silent_catalogue=${3:?silent_catalogue}

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
require_tools Xvfb openbox xdotool xprop import convert compare

make_workspace waiting

# The stack on a 1280 x 1024 screen: origin ((1280 - 1024) / 2, (1024 - 769) / 2).
W=1280 H=1024 X0=128 Y0=127
TITLE_H=32 VIDEO_H=568 STRIP_H=144
STRIP_TOP=$((Y0 + TITLE_H + VIDEO_H))

start_desktop "$W" "$H"

"$silent_catalogue" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/server.log" ] && break; sleep 0.05; done
site=$(head -1 "$work/server.log")
case "$site" in http://127.0.0.1:*/) ;; *) fail "the catalogue server did not start: $site" ;; esac

export VANTORO_SETTINGS_DIR="$work/settings" XDG_RUNTIME_DIR="$work/run" VANTORO_TRACE_START=1 VANTORO_MPV_AO=null
mkdir -p "$VANTORO_SETTINGS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'site_base = %s\n' "$site" >"$VANTORO_SETTINGS_DIR/vantoro.conf"
printf '0\n1\n2\n' >"$VANTORO_SETTINGS_DIR/tvpresets.dat"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits for the program to end, from $1 (ms); true when it took under a
# second. How long it took in $took, its status in $status.
ended_within_a_second() {
  while kill -0 "$program" 2>/dev/null && [ $(($(now_ms) - $1)) -lt 1000 ]; do sleep 0.01; done
  while kill -0 "$program" 2>/dev/null && [ $(($(now_ms) - $1)) -lt 30000 ]; do sleep 0.05; done
  took=$(($(now_ms) - $1))
  kill -0 "$program" 2>/dev/null && fail "still running $took ms after it was asked to end"
  wait "$program"
  status=$?
  [ "$took" -lt 1000 ]
}

# One start of the program: a preset that the server never answers, then
# the mode's checks. False when only the time the program took to end was
# over the second.
round() {
  rm -f "$VANTORO_SETTINGS_DIR/tv.dat"
  start_program "$vantoro"
  # A preset: the program asks the server, which says nothing from then on.
  local asked=$(($(grep -c '^request' "$work/server.log") + 1))
  xdotool mousemove $((X0 + 500)) $((STRIP_TOP + 60))
  xdotool key ctrl+1
  for _ in $(seq 100); do grep -q "^request $asked " "$work/server.log" && break; sleep 0.05; done
  grep -q "^request $asked /kwb5/package0/1.ch$" "$work/server.log" ||
    fail "the preset asked nothing: $(cat "$work/server.log")"

  case "$mode" in
  keys)
    import -window root "$work/before.png" || fail "no screenshot"
    xdotool key F4
    # The strip slides to the stereo control panel; long before the
    # download's 15 s would end, or the window stack would be frozen still.
    strip="1024x${STRIP_H}+${X0}+${STRIP_TOP}"
    convert "$work/before.png" -crop "$strip" +repage "$work/strip-before.png"
    moved=no
    for _ in $(seq 30); do
      import -window root "$work/after.png"
      convert "$work/after.png" -crop "$strip" +repage "$work/strip-after.png"
      n=$(compare -metric AE "$work/strip-before.png" "$work/strip-after.png" null: 2>&1 | awk '{ printf "%d", $1 }')
      [ "$n" -gt 10000 ] 2>/dev/null && { moved=yes; break; }
      sleep 0.1
    done
    [ "$moved" = yes ] || fail "F4 was not answered while the download waited"
    [ "$(grep -c '^request' "$work/server.log")" = "$asked" ] || fail "the server was asked again: $(cat "$work/server.log")"
    sent=$(now_ms)
    kill -TERM "$program"
    ended_within_a_second "$sent"
    quick=$?
    [ "$status" = 0 ] || fail "exit status $status after SIGTERM"
    ;;
  exit)
    # The title bar's close button (929, 6), then OK (123, 68) of the box
    # centred over the control panel, 150 pixels above it.
    xdotool mousemove $((X0 + 929 + 20)) $((Y0 + 6 + 10))
    sleep 0.2
    xdotool click 1
    sleep 0.5
    kill -0 "$program" 2>/dev/null || fail "the close button ended the program without asking"
    box_x=$((X0 + (1024 - 530) / 2)) box_y=$((STRIP_TOP - 110 - 150))
    xdotool mousemove $((box_x + 123 + 20)) $((box_y + 68 + 10))
    sleep 0.2
    sent=$(now_ms)
    xdotool click 1
    ended_within_a_second "$sent"
    quick=$?
    [ "$status" = 0 ] || fail "exit status $status after OK"
    [ ! -e "$VANTORO_SETTINGS_DIR/tv.dat" ] || fail "a channel was named though none started"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
  esac
  echo "ended $took ms after it was asked to"
  return "$quick"
}

# Waiting on the server would take its whole 15 s every time; a machine
# busy with other work can make one clean exit slower than a second, three
# hardly.
for try in 1 2 3; do
  round && { echo "1 passed, 0 failed"; exit 0; }
done
fail "the program took more than a second to end, three times out of three"
