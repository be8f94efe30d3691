#!/usr/bin/env bash
# End-to-end test of the CD player in the real program: its own Xvfb with
# openbox, a disc image and a CDDB server on 127.0.0.1 from cd_services, the
# stack driven with xdotool and looked at with ImageMagick.
#
#   cd.sh VANTORO CD_SERVICES
#
# On the audio side the album-tracks menu lists the album line and the two
# titles the server knows; play moves the position on the LCD display; the
# door opens on Ctrl+E and the menu lists only "Please Insert Music CD".
#
# Exits 77 (skipped) when the desktop tools are missing.
set -uo pipefail

vantoro=${1:?vantoro}
services=${2:?cd_services}

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
require_tools Xvfb openbox xdotool xprop import convert compare

make_workspace cd

# The stack on a 1280 x 1024 screen: origin ((1280 - 1024) / 2, (1024 - 769) / 2);
# on the audio side the CD player lies below the 74-pixel equalizer.
W=1280 H=1024 X0=128 Y0=127
TITLE_H=32
CD_LEFT=$X0 CD_TOP=$((Y0 + TITLE_H + 74))
ITEM_H=24

start_desktop "$W" "$H"

"$services" "$work" >"$work/services.out" 2>"$work/services.log" &
pids+=($!)
for _ in $(seq 100); do [ "$(wc -l <"$work/services.out")" -ge 2 ] && break; sleep 0.05; done
disc=$(sed -n 1p "$work/services.out")
port=$(sed -n 2p "$work/services.out")
[ -n "$port" ] && [ -f "$disc" ] || fail "cd_services wrote no disc or port"

export VANTORO_SETTINGS_DIR="$work/settings" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$VANTORO_SETTINGS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Every service the program might ask stays on this machine; the album
# lookup finds nothing there and the skin's own cover stays.
cat >"$VANTORO_SETTINGS_DIR/vantoro.conf" <<CONF
cd_device = $disc
cddb_host = 127.0.0.1
cddb_port = $port
cddb_email = test@example.org
musicbrainz_base = http://127.0.0.1:9/
coverart_base = http://127.0.0.1:9/
site_base = http://127.0.0.1:9/
mpv_ao = null
CONF

# The menu window: the visible window of ours that is neither part of the
# stack nor a tooltip; "x y width height" of the first one found.
find_menu() {
  local id geometry
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
    eval "$geometry"
    if [ "$HEIGHT" -ge $((ITEM_H)) ] && [ "$HEIGHT" -lt 400 ] && [ "$WIDTH" -lt 900 ] && [ "$WIDTH" -gt 100 ] &&
      [ "$Y" -gt $((CD_TOP + 40)) ]; then
      echo "$X $Y $WIDTH $HEIGHT"
      return 0
    fi
  done
  return 1
}

# Rests the pointer on the album-tracks button (592, 85, 150 x 34 in the
# player) until the track menu is up; its geometry in $menu. Esc closes it.
open_track_menu() {
  menu=""
  for step in $(seq 30); do
    xdotool mousemove $((CD_LEFT + 592 + 40 + step)) $((CD_TOP + 85 + 17))
    sleep 0.2
    menu=$(find_menu) && return 0
  done
  return 1
}

close_menu() {
  xdotool key Escape
  for _ in $(seq 50); do
    find_menu >/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# The menu is as wide as its longest entry ("<n> - <text>") at half an entry
# height a character plus an entry height of gutter, and as high as its
# entries, each within the same border.
expect_menu() {
  local longest=$1 entries=$2 what=$3
  read -r _ _ menu_w menu_h <<<"$menu"
  local border=$(((menu_h - entries * ITEM_H) / 2))
  [ "$border" -ge 0 ] && [ "$border" -le 4 ] || fail "$what: the menu is $menu_h high, not $entries entries"
  local want=$((${#longest} * ITEM_H / 2 + ITEM_H + 2 * border))
  [ "$menu_w" = "$want" ] || fail "$what: the menu is $menu_w wide, not the width of \"$longest\" ($want)"
}

# Pixels that differ in an area of two screenshots taken $2 seconds apart.
changing_pixels() {
  import -window root "$work/a.png"
  sleep "$2"
  import -window root "$work/b.png"
  convert "$work/a.png" -crop "$1" +repage "$work/a-area.png"
  convert "$work/b.png" -crop "$1" +repage "$work/b-area.png"
  compare -metric AE "$work/a-area.png" "$work/b-area.png" null: 2>&1 | awk '{ printf "%d", $1 }'
}

start_program "$vantoro"

# A click high in the picture gives the stack the keyboard; F4 slides to the audio side.
xdotool mousemove $((X0 + 500)) $((Y0 + TITLE_H + 60))
sleep 0.2
xdotool click 1
sleep 0.3
xdotool key F4
sleep 2

# --- Titles from the server --------------------------------------------------
album="0 - Album: The Band / The Album Rock [1999]"
for _ in $(seq 10); do
  open_track_menu || fail "no track menu after resting on the album-tracks button"
  read -r _ _ menu_w _ <<<"$menu"
  [ "$menu_w" -ge $((${#album} * ITEM_H / 2 + ITEM_H)) ] && break
  close_menu || fail "the track menu stayed up after Esc"
  sleep 1
done
expect_menu "$album" 3 "with the server's titles"
import -window root "$work/menu.png"
close_menu || fail "the track menu stayed up after Esc"

# --- Play moves the position on the LCD display -------------------------------
# The display lies at (30, 132) of the player; the position's seconds and
# frames at (396, 61), four digits of 13 x 22 to x = 458.
position="62x22+$((CD_LEFT + 30 + 396))+$((CD_TOP + 132 + 61))"
n=$(changing_pixels "$position" 1.2)
[ "$n" = 0 ] || fail "the position changed by $n pixels while the disc was stopped"
xdotool key ctrl+p
sleep 1
moved=0
for _ in $(seq 5); do
  n=$(changing_pixels "$position" 1.2)
  if [ "$n" -gt 20 ] 2>/dev/null; then moved=1; break; fi
done
[ "$moved" = 1 ] || fail "the position on the LCD display did not move while the disc played"
cp "$work/b.png" "$work/playing.png"

# --- Eject --------------------------------------------------------------------
xdotool key ctrl+e
sleep 1
open_track_menu || fail "no track menu after the door opened"
expect_menu "0 - Please Insert Music CD" 1 "with the door open"
close_menu || fail "the track menu stayed up after Esc"

kill -0 "$program" 2>/dev/null || fail "the program ended: $(tail -3 "$work/vantoro.log")"
echo "1 passed, 0 failed"
