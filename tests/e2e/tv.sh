#!/usr/bin/env bash
# End-to-end test of watching TV in the real program: its own Xvfb with
# openbox, the bundled catalogue site and its generated streams, the stack
# driven with xdotool and looked at with ImageMagick.
#
#   tv.sh VANTORO VANTORO_PACK
#
# The channel menu that opens when the pointer rests on the logo button goes
# away without choosing on a click on the bare desktop, after which the
# program answers Ctrl+3, and on Esc while another program has the keyboard;
# then a channel is picked from it; the picture moves in the video area;
# Ctrl+2 switches to the second preset; F5 goes to small TV and dragging the
# title bar moves the stack and rewrites "tv.cr".
#
# Exits 77 (skipped) when the desktop tools are missing.
set -uo pipefail

vantoro=${1:?vantoro}
pack_tool=${2:?vantoro-pack}

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
require_tools Xvfb openbox xdotool xprop xmessage import convert compare od

make_workspace tv

# The stack on a 1280 x 1024 screen: origin ((1280 - 1024) / 2, (1024 - 769) / 2).
W=1280 H=1024 X0=128 Y0=127
TITLE_H=32 VIDEO_H=568
VIDEO_TOP=$((Y0 + TITLE_H))
PANEL_TOP=$((VIDEO_TOP + VIDEO_H))
ITEM_H=24

start_desktop "$W" "$H"

export VANTORO_SETTINGS_DIR="$work/settings" XDG_RUNTIME_DIR="$work/run" VANTORO_TRACE_START=1
# The generated streams carry a tone; nobody needs to hear it.
export VANTORO_MPV_AO=null
mkdir -p "$VANTORO_SETTINGS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Presets hold command numbers, 0 for the first channel.
printf '2\n7\n11\n' >"$VANTORO_SETTINGS_DIR/tvpresets.dat"

# The channel names, as the pack lists them: a count line, then blocks of
# group, description, attribute and name.
pack="$(dirname "$vantoro")/Interface/kwb.int"
[ -f "$pack" ] || fail "no interface pack beside the program at $pack"
"$pack_tool" extract "$pack" channels.tv -o "$work/pack" >/dev/null || fail "no channels.tv in the pack"
channel_name() { tr -d '\r' <"$work/pack/channels.tv" | sed -n "$((1 + $1 * 4 + 4))p"; }
count=$(tr -d '\r' <"$work/pack/channels.tv" | head -1)
[ "$count" -ge 12 ] || fail "the default pack lists only $count channels"

last_channel() { cat "$VANTORO_SETTINGS_DIR/tv.dat" 2>/dev/null; }

# Waits up to $2 seconds for "tv.dat" to name $1.
wait_last_channel() {
  for _ in $(seq $(($2 * 10))); do
    [ "$(last_channel)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Pixels that differ in an area of two screenshots taken $2 seconds apart;
# the second one is kept as $work/shot.png.
moving_pixels() {
  import -window root "$work/a.png"
  sleep "$2"
  import -window root "$work/shot.png"
  convert "$work/a.png" -crop "$1" +repage "$work/a-area.png"
  convert "$work/shot.png" -crop "$1" +repage "$work/b-area.png"
  compare -metric AE "$work/a-area.png" "$work/b-area.png" null: 2>&1
}

# Whether an area of the last screenshot holds anything but black.
lit() {
  local max
  max=$(convert "$work/shot.png" -crop "$1" +repage -format "%[fx:maxima.r+maxima.g+maxima.b]" info:)
  [ "$max" != "0" ]
}

# Waits until the picture moves in an area: up to $2 tries a second apart.
wait_moving_picture() {
  local n
  for _ in $(seq "$2"); do
    # compare may write a large count as "1.2e+06".
    n=$(moving_pixels "$1" 1 | awk '{ printf "%d", $1 }')
    if [ "$n" -gt 1000 ] 2>/dev/null && lit "$1"; then return 0; fi
  done
  return 1
}

# The menu window: the visible window of ours that is neither part of the
# stack nor a tooltip; "x y width height" of the first one found.
find_menu() {
  local id geometry
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
    eval "$geometry"
    if [ "$HEIGHT" -gt $((ITEM_H * 8)) ] && [ "$WIDTH" -lt 700 ]; then
      echo "$X $Y $WIDTH $HEIGHT"
      return 0
    fi
  done
  return 1
}

start_program "$vantoro"

# The logo button lies at (34, 73) of the control panel, 228 x 56. A pointer
# that comes to rest there opens the menu; it is moved a little at a time,
# as a hand moves it, until the menu is up. Its geometry in $menu.
open_menu() {
  menu=""
  for step in $(seq 50); do
    xdotool mousemove $((X0 + 34 + 60 + step)) $((PANEL_TOP + 73 + 20))
    sleep 0.2
    menu=$(find_menu) && return 0
  done
  return 1
}

# Waits up to 5 s for the menu window to go.
wait_menu_gone() {
  for _ in $(seq 50); do
    find_menu >/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# --- Away from the menu -----------------------------------------------------------
# A click on the bare desktop, outside every window of the program.
open_menu || fail "no channel menu after resting on the logo button"
xdotool mousemove 40 40
sleep 0.2
xdotool click 1
wait_menu_gone || fail "the menu is still up after a click on the desktop"
[ -z "$(last_channel)" ] || fail "a click on the desktop chose \"$(last_channel)\" from the menu"
# The program is out of the menu's loop and has the keyboard back.
xdotool key ctrl+3
want=$(channel_name 11)
wait_last_channel "$want" 10 || fail "tv.dat says \"$(last_channel)\" after Ctrl+3 once the menu closed, not \"$want\""

# Esc while another program has the keyboard.
xmessage -geometry +40+40 "Another program" >"$work/xmessage.log" 2>&1 &
pids+=($!)
other=$(xdotool search --sync --onlyvisible --class Xmessage | head -1)
[ -n "$other" ] || fail "the other program's window did not appear"
xdotool windowactivate --sync "$other" || fail "the other program did not get the keyboard"
open_menu || fail "no channel menu while another program has the keyboard"
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "the menu took the keyboard focus from the other program"
xdotool key Escape
wait_menu_gone || fail "the menu is still up after Esc while another program has the keyboard"
[ "$(last_channel)" = "$want" ] || fail "Esc changed tv.dat to \"$(last_channel)\""
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null
unset 'pids[-1]'

# --- The channel menu ---------------------------------------------------------
open_menu || fail "no channel menu after resting on the logo button"
read -r menu_x menu_y menu_w menu_h <<<"$menu"
[ "$menu_h" -ge $((count * ITEM_H)) ] || fail "the menu is $menu_h high for $count channels"

# Entry 6, its text "6 - <name>": the border is 2 pixels, entries 24 high.
pick=6
entry_y=$((menu_y + 2 + pick * ITEM_H + ITEM_H / 2))
xdotool mousemove $((menu_x + 40)) $((entry_y - 3))
sleep 0.2
xdotool mousemove $((menu_x + 44)) "$entry_y"
sleep 0.3
xdotool click 1
want=$(channel_name $pick)
wait_last_channel "$want" 10 || fail "tv.dat says \"$(last_channel)\" after picking \"$want\""
find_menu >/dev/null && fail "the menu is still up after the pick"

# The picture plays in the video area, and moves.
video_area="1001x555+$((X0 + 12))+$((VIDEO_TOP + 5))"
wait_moving_picture "$video_area" 15 || fail "no moving picture in the video area"

# --- A preset from the keyboard -----------------------------------------------
# A click high in the picture gives the stack the keyboard.
xdotool mousemove $((X0 + 500)) $((VIDEO_TOP + 60))
sleep 0.2
xdotool click 1
sleep 0.3
xdotool key ctrl+2
want=$(channel_name 7)
wait_last_channel "$want" 10 || fail "tv.dat says \"$(last_channel)\" after Ctrl+2, not \"$want\""
wait_moving_picture "$video_area" 15 || fail "no moving picture after Ctrl+2"

# --- Small TV -------------------------------------------------------------------
# Without "tv.cr" the small window starts at the top-left corner of the screen.
xdotool key F5
sleep 1
small_area="320x200+0+$TITLE_H"
wait_moving_picture "$small_area" 10 || fail "no moving picture in the small TV window"

# Drag the title bar by 300 x 280 pixels, a step at a time.
xdotool mousemove 150 15
sleep 0.2
xdotool mousedown 1
sleep 0.2
for step in $(seq 10); do
  xdotool mousemove $((150 + step * 30)) $((15 + step * 28))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.5
read -r left top right bottom <<<"$(od -An -td4 "$VANTORO_SETTINGS_DIR/tv.cr" 2>/dev/null)"
[ "${left:-}" = "300" ] && [ "${top:-}" = "280" ] && [ "${right:-}" = "620" ] && [ "${bottom:-}" = "480" ] ||
  fail "tv.cr holds \"${left:-} ${top:-} ${right:-} ${bottom:-}\", not 300 280 620 480"
wait_moving_picture "320x200+300+$((280 + TITLE_H))" 10 || fail "the picture did not move along with the title bar"
n=$(convert "$work/shot.png" -crop "320x200+0+$TITLE_H" +repage -format "%[fx:maxima.r+maxima.g+maxima.b]" info:)
[ "$n" = "0" ] || fail "something is left at the small window's old place"

kill -0 "$program" 2>/dev/null || fail "the program ended: $(tail -3 "$work/vantoro.log")"
echo "1 passed, 0 failed"
