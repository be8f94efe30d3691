#!/usr/bin/env bash
# End-to-end test of the browser panel: the program's own client starts the
# real WebKitGTK helper on a display of the test's own, the helper's window
# shows at the panel rectangle with the page that a server on 127.0.0.1
# served, hides when told, shows again, and leaves with the client.
#
#   webpanel.sh WEBPANEL_PROBE VANTORO_WEBPANEL
#
# Exits 77 (skipped) when the desktop tools are missing.
set -uo pipefail

probe=${1:?webpanel_probe}
helper=${2:?vantoro-webpanel}

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
require_tools Xvfb openbox xdotool xprop xwininfo import convert

make_workspace webpanel
start_desktop 1280 1024

# The panel as the radio window would place it: inside the screen, off its edges.
L=112 T=264 R=900 B=736

coproc PROBE { exec "$probe" "$helper" "$L" "$T" "$R" "$B" 2>"$work/probe.log"; }
probe_pid=$PROBE_PID
pids+=("$probe_pid")
exec {to_probe}>&"${PROBE[1]}" {from_probe}<&"${PROBE[0]}"

# The probe's next line, within $1 seconds.
answer() {
  local line
  IFS= read -r -t "$1" -u "$from_probe" line || return 1
  printf '%s\n' "$line"
}

said=$(answer 90) || fail "the probe said nothing"
[ "$said" = "served /page.html" ] || fail "the panel did not load the page: $said"

window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Sonavel Browser$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window of the helper's is shown"

want="$L $T $((R - L)) $((B - T))"
got=$(wait_geometry "$window" "$want")
[ "$got" = "$want" ] || fail "the panel is at $got, not at $want"

# The page's colour fills the panel inside its frame, once the page is drawn.
page_drawn() {
  import -window root "$work/shot.png" 2>/dev/null || return 1
  local colour
  colour=$(convert "$work/shot.png" -crop "1x1+$(((L + R) / 2))+$(((T + B) / 2))" +repage -format '%[hex:p{0,0}]' info:)
  [ "${colour:0:6}" = "2080C0" ]
}
drawn=0
for _ in $(seq 150); do
  page_drawn && { drawn=1; break; }
  sleep 0.2
done
[ "$drawn" = 1 ] || fail "the served page is not shown in the panel"

helper_pid=$(xprop -id "$window" _NET_WM_PID | awk '{ print $NF }')
[ -n "$helper_pid" ] && kill -0 "$helper_pid" 2>/dev/null || fail "no helper process behind the window"

echo hide >&"$to_probe"
[ "$(answer 10)" = "hidden" ] || fail "the probe did not hide the panel"
unmapped=0
for _ in $(seq 100); do
  xwininfo -id "$window" | grep -q "Map State: IsUnMapped" && { unmapped=1; break; }
  sleep 0.1
done
[ "$unmapped" = 1 ] || fail "the panel is still shown after hide"

echo open >&"$to_probe"
[ "$(answer 20)" = "opened" ] || fail "the panel did not open again"
shown=""
for _ in $(seq 100); do
  shown=$(xdotool search --onlyvisible --name '^Sonavel Browser$' 2>/dev/null | head -1)
  [ -n "$shown" ] && break
  sleep 0.1
done
[ "$shown" = "$window" ] || fail "the panel did not show again in the same window"
echo visible >&"$to_probe"
[ "$(answer 10)" = "visible" ] || fail "the client does not know the panel is shown"

# Closing the probe's input ends it, and the helper with it.
exec {to_probe}>&-
fd=${PROBE[1]}
exec {fd}>&-
requests=()
while line=$(answer 30); do
  case "$line" in
    request\ *) requests+=("${line#request }") ;;
  esac
done
wait "$probe_pid" || fail "the probe failed"
for _ in $(seq 50); do
  kill -0 "$helper_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$helper_pid" 2>/dev/null && fail "the helper outlived its client"
# Only the pages the client asked for were loaded: the first one, and the
# same page again.
for path in "${requests[@]}"; do
  [ "$path" = "/page.html" ] || fail "the panel asked for $path on its own"
done
[ "${#requests[@]}" -ge 1 ] || fail "the server saw no request"
echo "PASS: the panel showed the served page at $want, hid, showed again and left with its client"
exit 0
