#!/usr/bin/env bash
# What a TV channel costs while nobody looks at it: the real program under its
# own Xvfb plays a 720p 25 fps H.264 stream (made with ffmpeg, served on
# 127.0.0.1) through a channel of an imported playlist, and its CPU seconds
# are counted over the same span on the TV side, on the stereo side and
# minimised. The stereo side and the minimised stack show no video, so they
# should cost far less than the TV side.
#
#   bench/stereo_side.sh [VANTORO] [SECONDS] [ROUNDS] [BASELINE]
#
# Each round starts the program afresh and measures the three states in turn.
# With BASELINE (another build of the program, e.g. one from before a change),
# every round measures it too, right before VANTORO, so both see the same
# machine load.
set -uo pipefail
vantoro=${1:-build/bin/vantoro}
seconds=${2:-20}
rounds=${3:-1}
baseline=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
pack_tool="$(dirname "$vantoro")/vantoro-pack"
default_pack="$(dirname "$vantoro")/Interface/kwb.int"

for tool in ffmpeg python3 xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install $tool)"; exit 1; }
done
[ -x "$pack_tool" ] || { echo "no vantoro-pack beside $vantoro"; exit 1; }
[ -f "$default_pack" ] || { echo "no interface pack at $default_pack"; exit 1; }
source "$here/desktop.sh"

# Long enough for every state of a round, with time to start and settle.
length=$((3 * seconds + 30))
echo "making a ${length} s 720p stream..."
mkdir -p "$work/www"
ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
  -t "$length" -c:v libx264 -preset veryfast -profile:v high -pix_fmt yuv420p -g 50 -b:v 3M \
  -c:a aac -b:a 128k -f mpegts "$work/www/channel.ts" || { echo "ffmpeg could not make the stream"; exit 1; }

# A plain HTTP server on loopback; port 0 lets the system pick a free one.
python3 -c '
import http.server, socketserver, sys, os
os.chdir(sys.argv[1])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a): pass
with socketserver.ThreadingTCPServer(("127.0.0.1", 0), Quiet) as s:
    print(s.server_address[1], flush=True)
    s.serve_forever()
' "$work/www" >"$work/port" 2>"$work/http.log" &
bench_pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(head -1 "$work/port")
[ -n "$port" ] || { echo "the HTTP server did not start: $(cat "$work/http.log")"; exit 1; }

# One channel, imported from a playlist into a copy of the default pack.
printf '#EXTM3U\n#EXTINF:-1 group-title="News",Bench 720p\nhttp://127.0.0.1:%s/channel.ts\n' "$port" >"$work/list.m3u"
cp "$default_pack" "$work/kwb.int"
"$pack_tool" import-m3u "$work/list.m3u" --pack "$work/kwb.int" --site "$work/site" >"$work/import.log" 2>&1 ||
  { echo "import failed: $(cat "$work/import.log")"; exit 1; }
export VANTORO_PACK="$work/kwb.int" VANTORO_MPV_AO=null VANTORO_TRACE_START=1

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# CPU seconds of process $1 over $seconds.
cpu_over() {
  local t0 t1
  t0=$(ticks "$1")
  sleep "$seconds"
  t1=$(ticks "$1")
  awk -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }'
}
# How many of the program's windows the screen shows.
visible_stack() { xdotool search --onlyvisible --name '^Vantoro$' 2>/dev/null | wc -l; }

# Plays the channel in program $1 and measures it; sets $line to
# "TV STEREO MINIMISED".
measure() {
  local program=$1 pid tv stereo minimised
  line=""
  rm -rf "$VANTORO_SETTINGS_DIR"
  mkdir -p "$VANTORO_SETTINGS_DIR"
  printf 'site_base = file://%s/\n' "$work/site" >"$VANTORO_SETTINGS_DIR/vantoro.conf"
  # Preset 1 holds command number 0, the playlist's only channel.
  printf '0\n0\n0\n' >"$VANTORO_SETTINGS_DIR/tvpresets.dat"

  "$program" >"$work/vantoro.log" 2>&1 &
  pid=$!
  bench_pids+=("$pid")
  for _ in $(seq 400); do
    grep -q "first frame" "$work/vantoro.log" && break
    sleep 0.05
  done
  grep -q "first frame" "$work/vantoro.log" || { echo "no first frame: $(cat "$work/vantoro.log")" >&2; return 1; }
  sleep 1
  xdotool key ctrl+1
  for _ in $(seq 100); do
    [ "$(cat "$VANTORO_SETTINGS_DIR/tv.dat" 2>/dev/null)" = "Bench 720p" ] && break
    sleep 0.1
  done
  [ "$(cat "$VANTORO_SETTINGS_DIR/tv.dat" 2>/dev/null)" = "Bench 720p" ] || { echo "the channel did not start" >&2; return 1; }
  sleep 4 # connected, buffered, the controls gone

  tv=$(cpu_over "$pid")
  xdotool key F4
  sleep 2 # the slide is over
  stereo=$(cpu_over "$pid")
  xdotool key ctrl+m
  sleep 1
  [ "$(visible_stack)" -eq 0 ] || echo "warning: windows still on the screen after minimise" >&2
  minimised=$(cpu_over "$pid")
  kill -0 "$pid" 2>/dev/null || { echo "vantoro ended: $(cat "$work/vantoro.log")" >&2; return 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null
  line="$tv $stereo $minimised"
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# Column $1 of the lines in $2.
column() { awk -v c="$1" '{print $c}' <<<"$2"; }
report() {
  local name=$1 lines=$2
  echo "$name: median CPU seconds in $seconds s of 720p 25 fps over $rounds round(s):" \
    "TV side $(median $(column 1 "$lines")), stereo side $(median $(column 2 "$lines"))," \
    "minimised $(median $(column 3 "$lines"))"
}

ours="" theirs=""
for round in $(seq "$rounds"); do
  if [ -n "$baseline" ]; then
    measure "$baseline" || exit 1
    echo "round $round, baseline: TV side, stereo side, minimised: $line CPU seconds"
    theirs+="$line"$'\n'
  fi
  measure "$vantoro" || exit 1
  echo "round $round: TV side, stereo side, minimised: $line CPU seconds"
  ours+="$line"$'\n'
done
[ -n "$baseline" ] && report "baseline $baseline" "$theirs"
report "$vantoro" "$ours"
