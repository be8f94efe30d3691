#!/usr/bin/env bash
# End-to-end tests of the real program: its own Xvfb with openbox, the stack
# driven with xdotool and looked at with ImageMagick.
#
#   stack.sh screen|exit|second-copy|same-instant|start-error VANTORO VANTORO_PACK
#
#   screen        the stack lines up on the X screen pixel for pixel with the
#                 headless screen, and the bars show their pack pictures
#   exit          the title bar's close button, then OK in the box: status 0
#   second-copy   a second copy shows its notice, leaves after a click with
#                 status 0, and the first copy goes on running
#   same-instant  two copies started together: the notice is the top window
#                 however their windows come up, and unanswered it leaves by
#                 itself after its time, the other copy running on
#   start-error   a start-up error (no pack) is shown in a dialog on the
#                 display; closed, the program ends with status 1
#
# Exits 77 (skipped) when the desktop tools are missing.
set -uo pipefail

mode=${1:?mode}
vantoro=${2:?vantoro}
pack_tool=${3:?vantoro-pack}

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
require_tools Xvfb openbox xdotool xprop import convert compare

make_workspace stack

# The stack on a 1280 x 1024 screen: origin ((1280 - 1024) / 2, (1024 - 769) / 2).
W=1280 H=1024 X0=128 Y0=127
TITLE_H=32 VIDEO_H=568 STRIP_H=144 BOTTOM_H=25

# --- A display of our own, with a window manager ---------------------------
start_desktop "$W" "$H"

# Each copy gets the test's own settings folder and lock, never the user's.
export VANTORO_SETTINGS_DIR="$work/settings" XDG_RUNTIME_DIR="$work/run" VANTORO_TRACE_START=1
mkdir -p "$VANTORO_SETTINGS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Starts a copy in the background; its pid in $started.
start_copy() {
  "$vantoro" >"$work/$1.log" 2>&1 &
  started=$!
  pids+=("$started")
}

# Waits until the copy has shown its first frame, plus a moment to settle.
wait_first_frame() {
  for _ in $(seq 200); do
    grep -q "first frame" "$work/$1.log" 2>/dev/null && { sleep 0.5; return 0; }
    kill -0 "$2" 2>/dev/null || fail "$1 ended early: $(cat "$work/$1.log")"
    sleep 0.05
  done
  fail "$1 showed nothing within 10 s"
}

# Waits up to $2 seconds for a process to end; its status in $status.
wait_exit() {
  for _ in $(seq $(($2 * 20))); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      status=$?
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# The window of process $1 that has the notice's size (530 x 110), if any.
notice_of() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: 530x110" && { echo "$id"; return 0; }
  done
  return 0
}

# The top window of the window manager's stacking order, in decimal; nothing
# while it manages no window.
top_window() {
  local top
  top=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-f]*' | tail -1)
  [ -n "$top" ] && printf '%d\n' "$top"
  return 0
}

click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.5
}

# Pixels that differ between an area of two pictures (0 when identical).
differing() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1
}

pack="$(dirname "$vantoro")/Interface/kwb.int"
[ -f "$pack" ] || fail "no interface pack beside the program at $pack"

case "$mode" in
screen)
  start_copy first
  wait_first_frame first "$started"
  import -window root "$work/x.png" || fail "no screenshot"
  "$vantoro" --headless --screen ${W}x${H} --screenshot "$work/headless.png" || fail "no headless screenshot"
  # The opaque windows match the headless screen exactly; seams included.
  video="1024x${VIDEO_H}+${X0}+$((Y0 + TITLE_H))"
  strip="1024x${STRIP_H}+${X0}+$((Y0 + TITLE_H + VIDEO_H))"
  for area in "$video" "$strip"; do
    n=$(differing "$work/x.png" "$work/headless.png" "$area")
    [ "$n" = "0" ] || fail "$n pixels differ from the headless screen in $area"
  done
  # Without a compositor the bars show opaque: exactly their pack pictures.
  "$pack_tool" extract "$pack" logoscreen.bmp BARBOTTOM.bmp -o "$work/pictures" >/dev/null || fail "extract"
  convert "$work/x.png" -crop "1024x${TITLE_H}+${X0}+${Y0}" +repage "$work/title.png"
  n=$(compare -metric AE "$work/title.png" "$work/pictures/logoscreen.bmp" null: 2>&1)
  [ "$n" = "0" ] || fail "the title bar differs from logoscreen.bmp in $n pixels"
  convert "$work/x.png" -crop "1024x${BOTTOM_H}+${X0}+$((Y0 + TITLE_H + VIDEO_H + STRIP_H))" +repage "$work/bottom.png"
  n=$(compare -metric AE "$work/bottom.png" "$work/pictures/BARBOTTOM.bmp" null: 2>&1)
  [ "$n" = "0" ] || fail "the bottom bar differs from BARBOTTOM.bmp in $n pixels"
  # Nothing of ours outside the stack.
  n=$(convert "$work/x.png" -crop "${W}x${Y0}+0+0" +repage -format "%[fx:maxima.r+maxima.g+maxima.b]" info:)
  [ "$n" = "0" ] || fail "something is drawn above the stack"
  echo "1 passed, 0 failed"
  ;;
exit)
  start_copy first
  wait_first_frame first "$started"
  first=$started
  # The title bar's close button (929, 6), then OK (123, 68) of the box that
  # sits centred over the control panel, 150 pixels above it.
  click $((X0 + 929 + 20)) $((Y0 + 6 + 10))
  kill -0 "$first" 2>/dev/null || fail "the close button ended the program without asking"
  box_x=$((X0 + (1024 - 530) / 2)) box_y=$((Y0 + TITLE_H + VIDEO_H - 110 - 150))
  import -window root "$work/box.png"
  "$pack_tool" extract "$pack" exitconfirm.bmp -o "$work/pictures" >/dev/null || fail "extract"
  convert "$work/box.png" -crop "530x110+${box_x}+${box_y}" +repage "$work/boxarea.png"
  n=$(compare -metric AE "$work/boxarea.png" "$work/pictures/exitconfirm.bmp" null: 2>&1)
  [ "$n" = "0" ] || fail "the exit box is not above the control strip ($n pixels differ)"
  click $((box_x + 123 + 20)) $((box_y + 68 + 10))
  wait_exit "$first" 5 || fail "still running after OK"
  [ "$status" = "0" ] || fail "exit status $status after OK"
  echo "1 passed, 0 failed"
  ;;
second-copy)
  start_copy first
  wait_first_frame first "$started"
  first=$started
  start_copy second
  second=$started
  wait_first_frame second "$second"
  kill -0 "$second" 2>/dev/null || fail "the second copy ended without its notice"
  # The OK-only notice, centred on the screen.
  box_x=$(((W - 530) / 2)) box_y=$(((H - 110) / 2))
  import -window root "$work/notice.png"
  "$pack_tool" extract "$pack" alreadyrunning.bmp -o "$work/pictures" >/dev/null || fail "extract"
  convert "$work/notice.png" -crop "530x110+${box_x}+${box_y}" +repage "$work/noticearea.png"
  n=$(compare -metric AE "$work/noticearea.png" "$work/pictures/alreadyrunning.bmp" null: 2>&1)
  [ "$n" = "0" ] || fail "no notice in the middle of the screen ($n pixels differ)"
  click $((box_x + 200)) $((box_y + 50))
  wait_exit "$second" 5 || fail "the second copy is still running after the click"
  [ "$status" = "0" ] || fail "the second copy ended with status $status"
  kill -0 "$first" 2>/dev/null || fail "the first copy ended"
  # The first copy is untouched: its stack is still on the screen.
  import -window root "$work/after.png"
  "$vantoro" --headless --screen ${W}x${H} --screenshot "$work/headless.png" || fail "no headless screenshot"
  n=$(differing "$work/after.png" "$work/headless.png" "1024x${STRIP_H}+${X0}+$((Y0 + TITLE_H + VIDEO_H))")
  [ "$n" = "0" ] || fail "the first copy's control strip changed ($n pixels)"
  echo "1 passed, 0 failed"
  ;;
same-instant)
  # A double click on a menu entry: both start at once and either may be the
  # second. However their windows come up, the notice must stay on top once
  # the other's stack is up. The first round forces the order that hid it:
  # the notice up first (the lock held meanwhile by a stand-in), the other
  # copy's stack after it. In the last round nobody answers the notice.
  require_tools flock
  "$pack_tool" extract "$pack" alreadyrunning.bmp -o "$work/pictures" >/dev/null || fail "extract"
  box_x=$(((W - 530) / 2)) box_y=$(((H - 110) / 2))
  rounds=3
  for round in $(seq $rounds); do
    if [ "$round" = 1 ]; then
      flock "$XDG_RUNTIME_DIR/vantoro.lock" sleep 3 &
      holder=$!
      pids+=("$holder")
      sleep 0.2
      "$vantoro" >"$work/b$round.log" 2>&1 &
      b=$!
      pids+=("$b")
      for _ in $(seq 200); do [ -n "$(notice_of "$b")" ] && break; sleep 0.05; done
      wait "$holder"
      "$vantoro" >"$work/a$round.log" 2>&1 &
      a=$!
      pids+=("$a")
    else
      "$vantoro" >"$work/a$round.log" 2>&1 &
      a=$!
      "$vantoro" >"$work/b$round.log" 2>&1 &
      b=$!
      pids+=("$a" "$b")
    fi
    notice="" second="" first=""
    for _ in $(seq 200); do
      for p in "$a" "$b"; do
        notice=$(notice_of "$p")
        [ -n "$notice" ] && { second=$p; break 2; }
      done
      sleep 0.05
    done
    [ -n "$notice" ] || fail "round $round: no notice within 10 s"
    shown_at=$(date +%s%N)
    if [ "$second" = "$a" ]; then first=$b; log=b$round; else first=$a; log=a$round; fi
    wait_first_frame "$log" "$first"
    sleep 1
    top=$(top_window)
    [ "$top" = "$notice" ] || fail "round $round: the notice ($notice) is not the top window ($top)"
    import -window root "$work/notice$round.png"
    convert "$work/notice$round.png" -crop "530x110+${box_x}+${box_y}" +repage "$work/noticearea.png"
    n=$(compare -metric AE "$work/noticearea.png" "$work/pictures/alreadyrunning.bmp" null: 2>&1)
    [ "$n" = "0" ] || fail "round $round: the notice is covered ($n pixels differ)"
    if [ "$round" -lt "$rounds" ]; then
      click $((box_x + 200)) $((box_y + 50))
      wait_exit "$second" 5 || fail "round $round: the second copy is still running after the click"
    else
      wait_exit "$second" 20 || fail "the unanswered notice is still up after 20 s"
      waited=$((($(date +%s%N) - shown_at) / 1000000))
      [ "$waited" -ge 9000 ] || fail "the notice left by itself after only $waited ms"
    fi
    [ "$status" = "0" ] || fail "round $round: the second copy ended with status $status"
    kill -0 "$first" 2>/dev/null || fail "round $round: the first copy ended"
    kill "$first"
    wait_exit "$first" 5 || fail "round $round: the first copy did not end"
  done
  echo "1 passed, 0 failed"
  ;;
start-error)
  # Without a display in sight, nothing may wait on a dialog nobody sees.
  VANTORO_PACK="$work/missing.int" "$vantoro" --headless --screenshot "$work/x.png" >"$work/headless.log" 2>&1 &
  started=$!
  pids+=("$started")
  wait_exit "$started" 10 || fail "the headless run waits on something"
  [ "$status" = "1" ] || fail "the headless run without a pack ended with status $status"

  VANTORO_PACK="$work/missing.int" "$vantoro" >"$work/error.log" 2>&1 &
  started=$!
  pids+=("$started")
  # The dialog: the only client window on this display, a dialog named "Vantoro".
  dialog=""
  for _ in $(seq 200); do
    dialog=$(top_window)
    if [ -n "$dialog" ]; then
      xprop -id "$dialog" _NET_WM_WINDOW_TYPE _NET_WM_NAME >"$work/dialog.props" 2>&1
      grep -q "_NET_WM_WINDOW_TYPE_DIALOG" "$work/dialog.props" || fail "not a dialog: $(cat "$work/dialog.props")"
      grep -q '"Vantoro"' "$work/dialog.props" || fail "not named Vantoro: $(cat "$work/dialog.props")"
      break
    fi
    kill -0 "$started" 2>/dev/null || fail "the program ended without a dialog: $(cat "$work/error.log")"
    sleep 0.05
  done
  [ -n "$dialog" ] || fail "no dialog within 10 s"
  grep -q "$work/missing.int" "$work/error.log" || fail "stderr does not name the pack: $(cat "$work/error.log")"
  sleep 0.5
  kill -0 "$started" 2>/dev/null || fail "the program did not wait for the dialog to be closed"
  xdotool windowactivate --sync "$dialog" 2>/dev/null
  xdotool key --window "$dialog" Return
  wait_exit "$started" 5 || fail "still running after the dialog was closed"
  [ "$status" = "1" ] || fail "exit status $status after a start-up error"
  echo "1 passed, 0 failed"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
