#!/usr/bin/env bash
# Playback against plain mpv: a 720p H.264 stream, made here with ffmpeg and
# served on 127.0.0.1 at its own rate as a live channel arrives, is played
# through a channel of an imported playlist by the program, and by
# `mpv --vo=x11` in a 1024 x 568 window, one after the other under the same
# Xvfb with openbox, in interleaved rounds (the order flips every round, and a
# warm-up round of each is not counted). Both play without sound output (the
# program through VANTORO_MPV_AO=null) and without a terminal, and neither
# reads a user configuration. The program scales the picture to its video
# area, 1001 x 555; mpv keeps the picture's shape in its window, 1010 x 568.
#
#   bench/playback.sh [VANTORO] [ROUNDS] [SECONDS]
#
# For each run it prints:
# - CPU seconds of the player's process (user + system, all threads) over
#   SECONDS (20 by default) of playback, counted from its first frame on the
#   screen, and the X server's CPU seconds over the same time (both players
#   hand their pictures to it);
# - peak resident memory of the process (VmHWM) when the run ends;
# - time to the first frame, measured the same way for both by
#   first-frame-watch (built beside the program from bench/FirstFrameWatch.cpp):
#   its clock starts just before it starts a command, and stops at the first
#   look at the screen (every 2 ms, XGetImage of the root window) that finds
#   nine in ten pixels of a 160 x 90 area in the middle of the video lit. For
#   the program, which is running with its TV page shown and nothing playing,
#   the command is `xdotool key ctrl+1` (an XTest key press of preset 1); for
#   mpv the command is mpv itself, so its time is its own start to its first
#   frame. Both areas are black before the command.
# Then the medians and the goals: our CPU within 1.10 x mpv's (the median of
# the ratios within each round), preset to first frame no later than mpv's
# start to first frame (the medians).
#
# Needs ffmpeg, mpv, python3 and xdotool besides the desktop tools:
# bench/install-deps installs them.
set -uo pipefail
vantoro=${1:-build/bin/vantoro}
rounds=${2:-5}
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$(dirname "$vantoro")" && pwd)
watch="$bin/first-frame-watch"
pack_tool="$bin/vantoro-pack"

for tool in ffmpeg mpv python3 xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bench/install-deps installs it"; exit 1; }
done
for program in "$vantoro" "$watch" "$pack_tool"; do
  [ -x "$program" ] || { echo "$program is missing: build the project first"; exit 1; }
done

# The stream: 40 s of a moving test picture with sound, 1280 x 720 at 25
# frames a second, H.264 High at 3 Mbit/s and AAC in MPEG-TS at a constant
# 3.6 Mbit/s, as IPTV channels send it. Made once and kept in the build.
stream_seconds=40
media="$bin/../bench-media"
stream="$media/stream-720p25-h264-${stream_seconds}s.ts"
if [ ! -s "$stream" ]; then
  echo "making the test stream (once): $stream"
  mkdir -p "$media"
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=1280x720:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
    -t "$stream_seconds" -c:v libx264 -preset veryfast -profile:v high -pix_fmt yuv420p -g 50 \
    -b:v 3000k -maxrate 3000k -bufsize 3000k -c:a aac -b:a 128k -ac 2 \
    -f mpegts -muxrate 3600k "$stream.part" && mv "$stream.part" "$stream" ||
    { echo "ffmpeg could not make the stream"; exit 1; }
fi

source "$here/desktop.sh"

# The stack on the 1280 x 1024 screen: origin ((1280 - 1024) / 2, (1024 - 769) / 2);
# the video area lies 32 below (under the title bar). mpv's window is asked for
# at the same place, so the same area in the middle is watched for both.
X0=128 Y0=127
VIDEO_TOP=$((Y0 + 32))
AREA_W=160 AREA_H=90
AREA_X=$((X0 + 512 - AREA_W / 2)) AREA_Y=$((VIDEO_TOP + 284 - AREA_H / 2))
TIMEOUT_MS=20000

python3 "$here/stream-server.py" "$stream" "$stream_seconds" >"$work/port" 2>"$work/server.log" &
bench_pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(head -1 "$work/port")
[ -n "$port" ] || { echo "the stream server did not start: $(cat "$work/server.log")"; exit 1; }
url="http://127.0.0.1:$port/live.ts"

# The channel comes from a playlist imported into a copy of the pack; preset
# 1 holds its command number (the first channel's is 0).
printf '#EXTM3U\n#EXTINF:-1 tvg-id="bench.720p" group-title="Bench",Bench 720p\n%s\n' "$url" >"$work/bench.m3u"
cp "$bin/Interface/kwb.int" "$work/kwb.int" || { echo "no pack beside $vantoro"; exit 1; }
"$pack_tool" import-m3u "$work/bench.m3u" --pack "$work/kwb.int" --site "$work/site" >"$work/import.log" 2>&1 ||
  { echo "import failed: $(cat "$work/import.log")"; exit 1; }
export VANTORO_PACK="$work/kwb.int" VANTORO_MPV_AO=null
echo "site_base = file://$work/site/" >"$VANTORO_SETTINGS_DIR/vantoro.conf"
printf '0\n0\n0\n' >"$VANTORO_SETTINGS_DIR/tvpresets.dat"

# The player of the current run goes too if the script ends early.
player=""
trap '[ -n "$player" ] && stop "$player"; bench_cleanup' EXIT

hz=$(getconf CLK_TCK)
xvfb_pid=${bench_pids[0]}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null; }

# Ends a process we may not be the parent of, and waits until it is gone.
stop() {
  kill "$1" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  kill -9 "$1" 2>/dev/null
}

# Watches a playing process for $seconds from now; sets cpu, xcpu (seconds) and peak (MiB).
measure() {
  local pid=$1 p0 x0 p1 x1 kib
  p0=$(ticks "$pid") x0=$(ticks "$xvfb_pid")
  sleep "$seconds"
  p1=$(ticks "$pid") x1=$(ticks "$xvfb_pid") kib=$(peak_kib "$pid")
  [ -n "$p1" ] && [ -n "$kib" ] || return 1
  cpu=$(awk -v t=$((p1 - p0)) -v hz="$hz" 'BEGIN {printf "%.2f", t / hz}')
  xcpu=$(awk -v t=$((x1 - x0)) -v hz="$hz" 'BEGIN {printf "%.2f", t / hz}')
  peak=$(awk -v k="$kib" 'BEGIN {printf "%.1f", k / 1024}')
}

# One run of the program: start it, wait until it is up, give it the keyboard,
# then preset 1. Sets first (ms), cpu, xcpu and peak.
run_ours() {
  local pid out
  rm -f "$VANTORO_SETTINGS_DIR/tv.dat"
  VANTORO_TRACE_START=1 "$vantoro" >"$work/vantoro.log" 2>&1 &
  pid=$! player=$!
  for _ in $(seq 1200); do
    grep -q "first frame" "$work/vantoro.log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -q "first frame" "$work/vantoro.log"; then
    kill -0 "$pid" 2>/dev/null && echo "the program showed nothing within 60 s" || echo "the program ended"
    cat "$work/vantoro.log"
    exit 1
  fi
  sleep 2 # its start-up slides are over
  # A click high in the picture gives the stack the keyboard; the pointer
  # then leaves, as mpv is started with it out of the way too.
  xdotool mousemove $((X0 + 500)) $((VIDEO_TOP + 60)) click 1 mousemove 0 0
  sleep 0.5
  out=$("$watch" "$AREA_X" "$AREA_Y" "$AREA_W" "$AREA_H" "$TIMEOUT_MS" -- xdotool key ctrl+1 2>>"$work/watch.log")
  first=${out#* }
  if [ "$first" = "-1" ] || [ -z "$first" ]; then
    echo "the program showed no picture after Ctrl+1: $(tail -3 "$work/vantoro.log")"; exit 1
  fi
  measure "$pid" || { echo "the program ended while playing: $(tail -3 "$work/vantoro.log")"; exit 1; }
  stop "$pid"
  wait "$pid" 2>/dev/null
  player=""
}

# One run of mpv, started by the watcher. Sets first, cpu, xcpu and peak.
run_mpv() {
  local pid out
  xdotool mousemove 0 0
  out=$("$watch" "$AREA_X" "$AREA_Y" "$AREA_W" "$AREA_H" "$TIMEOUT_MS" -- \
    mpv --no-config --no-terminal --vo=x11 --ao=null --geometry=1024x568+$X0+$VIDEO_TOP "$url" \
    </dev/null 2>"$work/mpv.log")
  pid=${out%% *} first=${out#* } player=${out%% *}
  if [ "$first" = "-1" ] || [ -z "$first" ]; then
    echo "mpv showed no picture: $(tail -3 "$work/mpv.log")"; exit 1
  fi
  measure "$pid" || { echo "mpv ended while playing: $(tail -3 "$work/mpv.log")"; exit 1; }
  stop "$pid"
  player=""
}

# The machine's load goes with the figures: on a busy one they scatter.
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "stream: 1280x720 H.264 at 25 frames a second from $url; $seconds s of playback per run, $rounds rounds"
echo "load average at the start: $(load)"
run_ours_counted() {
  run_ours
  ours_cpu+=("$cpu") ours_x+=("$xcpu") ours_peak+=("$peak") ours_first+=("$first")
  printf 'round %d  vantoro: CPU %6.2f s (X server %5.2f s), peak RSS %6.1f MiB, preset to first frame %5d ms\n' \
    "$round" "$cpu" "$xcpu" "$peak" "$first"
}
run_mpv_counted() {
  run_mpv
  mpv_cpu+=("$cpu") mpv_x+=("$xcpu") mpv_peak+=("$peak") mpv_first+=("$first")
  printf 'round %d  mpv:     CPU %6.2f s (X server %5.2f s), peak RSS %6.1f MiB, start to first frame  %5d ms\n' \
    "$round" "$cpu" "$xcpu" "$peak" "$first"
}

# Warm-up: libraries, the stream file and the pack come into the page cache.
full=$seconds seconds=2
run_ours
run_mpv
seconds=$full

ours_cpu=() ours_x=() ours_peak=() ours_first=() mpv_cpu=() mpv_x=() mpv_peak=() mpv_first=()
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    run_ours_counted; run_mpv_counted
  else
    run_mpv_counted; run_ours_counted
  fi
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
# Ratios within a round, where both ran on the same machine at nearly the
# same time, say more on a busy machine than ratios of medians.
ratios=() total_ratios=()
for i in "${!ours_cpu[@]}"; do
  ratios+=("$(awk -v o="${ours_cpu[i]}" -v m="${mpv_cpu[i]}" 'BEGIN {printf "%.3f", o / m}')")
  total_ratios+=("$(awk -v o="${ours_cpu[i]}" -v ox="${ours_x[i]}" -v m="${mpv_cpu[i]}" -v mx="${mpv_x[i]}" \
    'BEGIN {printf "%.3f", (o + ox) / (m + mx)}')")
done
oc=$(median "${ours_cpu[@]}") mc=$(median "${mpv_cpu[@]}") rc=$(median "${ratios[@]}") rt=$(median "${total_ratios[@]}")
ox=$(median "${ours_x[@]}") mx=$(median "${mpv_x[@]}")
op=$(median "${ours_peak[@]}") mp=$(median "${mpv_peak[@]}")
of=$(median "${ours_first[@]}") mf=$(median "${mpv_first[@]}")
echo
echo "load average at the end: $(load)"
echo "CPU ratio per round: ${ratios[*]}"
echo "medians over $rounds rounds of $seconds s:"
awk -v oc="$oc" -v mc="$mc" -v rc="$rc" -v rt="$rt" -v ox="$ox" -v mx="$mx" -v op="$op" -v mp="$mp" -v of="$of" -v mf="$mf" 'BEGIN {
  printf "  CPU:         vantoro %.2f s, mpv %.2f s, ratio %.2f (goal at most 1.10: %s)\n", oc, mc, rc, (rc <= 1.10) ? "met" : "NOT met"
  printf "  X server:    with vantoro %.2f s, with mpv %.2f s; player and X server together, ratio %.2f\n", ox, mx, rt
  printf "  peak RSS:    vantoro %.1f MiB, mpv %.1f MiB, ratio %.2f\n", op, mp, op / mp
  printf "  first frame: vantoro preset %d ms, mpv start %d ms (goal no later: %s)\n", of, mf, (of <= mf) ? "met" : "NOT met"
}'
