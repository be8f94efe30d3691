#!/usr/bin/env bash
# End-to-end test of the radio's browser panel in the real program: its own
# Xvfb with openbox and a page server on 127.0.0.1 that the radio's pages and
# its search service point at. On the stereo side the browser button shows
# our WebKitGTK helper's window below the radio window with the served page;
# a query typed while the pointer is over the radio goes out percent-encoded
# when go is pressed; the helper leaves with the program.
#
#   radio-browser.sh VANTORO PAGE_SERVER
#
# Exits 77 (skipped) when the desktop tools are missing.
set -uo pipefail

vantoro=${1:?vantoro}
page_server=${2:?page_server}

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
require_tools Xvfb openbox xdotool xprop xwininfo import convert compare

make_workspace radio-browser

# The stack on a 1280 x 1024 screen: origin ((1280 - 1024) / 2, (1024 - 769) / 2).
W=1280 H=1024 X0=128 Y0=127
TITLE_H=32 VIDEO_H=568
VIDEO_TOP=$((Y0 + TITLE_H))
PANEL_TOP=$((VIDEO_TOP + VIDEO_H))
# The radio is the stereo page's bottom strip: below the equalizer (74) and
# the CD player (222), 272 high.
RADIO_TOP=$((VIDEO_TOP + 74 + 222))
RADIO_BOTTOM=$((RADIO_TOP + 272))
# The browser panel hangs below the radio, inside its edges, down to 32 above the screen's bottom.
L=$((X0 + 12)) T=$((RADIO_BOTTOM - 8)) R=$((X0 + 1024 - 12)) B=$((H - 32))

[ -x "$(dirname "$vantoro")/vantoro-webpanel" ] || fail "no browser panel helper beside the program"
[ -f "$(dirname "$vantoro")/Interface/kwb.int" ] || fail "no interface pack beside the program"

start_desktop "$W" "$H"

coproc SERVER { exec "$page_server" 2>"$work/server.log"; }
pids+=("$SERVER_PID")
exec {to_server}>&"${SERVER[1]}" {from_server}<&"${SERVER[0]}"
IFS= read -r -t 10 -u "$from_server" said || fail "the page server did not start"
port=${said#port }
base="http://127.0.0.1:$port"

# Waits up to $2 seconds for the server to be asked for $1, query included.
requests=()
wait_request() {
  local line deadline=$((SECONDS + $2))
  for seen in "${requests[@]}"; do [ "$seen" = "$1" ] && return 0; done
  while [ "$SECONDS" -lt "$deadline" ]; do
    IFS= read -r -t 1 -u "$from_server" line || continue
    requests+=("${line#request }")
    [ "${line#request }" = "$1" ] && return 0
  done
  return 1
}

export VANTORO_SETTINGS_DIR="$work/settings" XDG_RUNTIME_DIR="$work/run" VANTORO_MPV_AO=null
mkdir -p "$VANTORO_SETTINGS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'radio_base = %s/radio\nsearch_service = %s/find/\n' "$base" "$base" >"$VANTORO_SETTINGS_DIR/vantoro.conf"

click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
}

# Waits until the video area stays still for a moment: the slide has ended.
wait_still() {
  local n
  for _ in $(seq 40); do
    import -window root "$work/a.png"
    sleep 0.3
    import -window root "$work/b.png"
    convert "$work/a.png" -crop "1024x${VIDEO_H}+${X0}+${VIDEO_TOP}" +repage "$work/a-area.png"
    convert "$work/b.png" -crop "1024x${VIDEO_H}+${X0}+${VIDEO_TOP}" +repage "$work/b-area.png"
    n=$(compare -metric AE "$work/a-area.png" "$work/b-area.png" null: 2>&1)
    [ "$n" = "0" ] && return 0
  done
  return 1
}

# The colour of one pixel of the screen, as RRGGBB.
colour_at() {
  import -window root "$work/shot.png" 2>/dev/null || return 1
  local c
  c=$(convert "$work/shot.png" -crop "1x1+$1+$2" +repage -format '%[hex:p{0,0}]' info:)
  echo "${c:0:6}"
}

# Waits up to $3 tries a fifth of a second apart for the panel's middle to show colour $1 ($2 names it).
wait_panel_colour() {
  for _ in $(seq "$3"); do
    [ "$(colour_at $(((L + R) / 2)) $(((T + B) / 2)))" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the panel does not show $2: $(colour_at $(((L + R) / 2)) $(((T + B) / 2)))"
}

start_program "$vantoro"

# --- To the stereo side --------------------------------------------------------
# The stereo button lies at (848, 11) of the control panel, 124 x 44.
click $((X0 + 848 + 62)) $((PANEL_TOP + 11 + 22))
sleep 0.5
wait_still || fail "the stack did not come to rest on the stereo side"

# --- The browser button --------------------------------------------------------
# At (32, 247) of the radio, 110 x 22.
click $((X0 + 32 + 55)) $((RADIO_TOP + 247 + 11))
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Sonavel Browser$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window of the helper's after the browser button"
helper_pid=$(xprop -id "$window" _NET_WM_PID | awk '{ print $NF }')
[ -n "$helper_pid" ] && kill -0 "$helper_pid" 2>/dev/null || fail "no helper process behind the panel"

want="$L $T $((R - L)) $((B - T))"
got=$(wait_geometry "$window" "$want")
[ "$got" = "$want" ] || fail "the panel is at $got, not at $want below the radio"
wait_request "/radio/index.php" 60 || fail "the radio's page was not asked for: ${requests[*]}"
wait_panel_colour 2080C0 "the radio's page" 150

# --- A web search --------------------------------------------------------------
# A click on the radio's bare background gives the program the keyboard back
# from the panel; the pointer moving over the radio gives it to the search box.
click $((X0 + 300)) $((RADIO_TOP + 180))
sleep 0.3
xdotool mousemove $((X0 + 310)) $((RADIO_TOP + 170))
sleep 0.3
xdotool type --delay 50 'rock & roll'
sleep 0.3
# Go: at (377, 244) of the radio, 64 x 24.
click $((X0 + 377 + 32)) $((RADIO_TOP + 244 + 12))
query="/find/search?hl=en&q=rock%20%26%20roll&btnG=Google+Search"
wait_request "$query" 60 || fail "the search service was not asked for $query: ${requests[*]}"
wait_panel_colour 40A040 "the search result" 150
[ "$(xdotool search --onlyvisible --name '^Sonavel Browser$' 2>/dev/null | head -1)" = "$window" ] ||
  fail "the search did not show in the same panel"

# --- The helper leaves with the program -----------------------------------------
kill -TERM "$program"
ended=0
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || { ended=1; break; }
  sleep 0.1
done
[ "$ended" = 1 ] || fail "the program did not end when told to"
for _ in $(seq 50); do
  kill -0 "$helper_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$helper_pid" 2>/dev/null && fail "the helper outlived the program"

# Only the pages the radio asked for were loaded.
exec {to_server}>&-
fd=${SERVER[1]}
exec {fd}>&-
while IFS= read -r -t 5 -u "$from_server" line; do requests+=("${line#request }"); done
for path in "${requests[@]}"; do
  case "$path" in
  /radio/index.php | "$query" | /favicon.ico) ;;
  *) fail "the panel asked for $path on its own" ;;
  esac
done
echo "PASS: the radio's browser panel showed its page at $want, searched for \"rock & roll\" and left with the program"
exit 0
