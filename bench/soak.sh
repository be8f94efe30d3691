#!/usr/bin/env bash
# Playback soak: the program under its own Xvfb changes channel many times
# (200 by default, one every 2 s) across every bundled channel and an HLS
# stream served on loopback, then stays idle with the player controls shown
# (10 minutes by default). Its resident memory, open descriptors and threads
# are read from /proc after every change and every 10 s of the idle time.
#
#   bench/soak.sh [--changes N] [--interval SECONDS] [--idle SECONDS]
#                 [--vantoro PATH] [--samples FILE] [--log FILE]
#
# Changes alternate between the three presets (Ctrl+1..3; the second one is
# the HLS stream) and a pick from the channel menu, which goes round all
# channels in turn. Goals: resident memory grows by no more than 10 MB from
# the first half of the changes to the second, and neither descriptors nor
# threads grow. At the end the program is left through its exit confirmation
# (F7, Enter), so a sanitizer build (--vantoro build-asan/bin/vantoro) gets to
# write its leak report. --samples keeps every reading as a table, --log the
# program's output.
set -uo pipefail
changes=200 interval=2 idle=600 vantoro=build/bin/vantoro samples_out="" log_out=""
while [ $# -gt 0 ]; do
  case "$1" in
  --changes) changes=${2:?}; shift 2 ;;
  --interval) interval=${2:?}; shift 2 ;;
  --idle) idle=${2:?}; shift 2 ;;
  --vantoro) vantoro=${2:?}; shift 2 ;;
  --samples) samples_out=${2:?}; shift 2 ;;
  --log) log_out=${2:?}; shift 2 ;;
  *) sed -n '8,9s/^# //p' "$0"; exit 2 ;;
  esac
done
[ "$changes" -ge 2 ] 2>/dev/null || { echo "--changes needs a number of at least 2"; exit 2; }
[ -x "$vantoro" ] || { echo "no program at $vantoro (build it first)"; exit 1; }
vantoro=$(cd "$(dirname "$vantoro")" && pwd)/$(basename "$vantoro")
bin=$(dirname "$vantoro")
for tool in ffmpeg python3 xdotool xwininfo; do
  command -v "$tool" >/dev/null || {
    case "$tool" in python3) package=python3-minimal ;; xwininfo) package=x11-utils ;; *) package=$tool ;; esac
    echo "$tool is missing: apt-get install $package"
    exit 1
  }
done
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
[ -n "$samples_out" ] && samples_out=$(realpath -m "$samples_out")
[ -n "$log_out" ] && log_out=$(realpath -m "$log_out")
samples="$work/samples.tsv"

# --- An HLS stream on loopback ---------------------------------------------
# Twenty seconds are plenty: a change comes every two. H.264 and AAC in
# two-second MPEG-TS segments, as the public HLS channels send them.
mkdir -p "$work/hls"
ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=size=640x360:rate=25" \
  -f lavfi -i "sine=frequency=660:sample_rate=48000" -t 20 \
  -c:v libx264 -preset ultrafast -g 50 -pix_fmt yuv420p -c:a aac -b:a 96k \
  -f hls -hls_time 2 -hls_playlist_type vod -hls_segment_filename "$work/hls/seg%02d.ts" \
  "$work/hls/index.m3u8" || { echo "ffmpeg could not make the HLS stream"; exit 1; }
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/hls" >"$work/http.log" 2>&1 &
bench_pids+=($!)
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/http.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the HLS server did not start: $(cat "$work/http.log")"; exit 1; }
hls="http://127.0.0.1:$port/index.m3u8"

# --- Channels: the bundled ones and the HLS stream -----------------------------
# A copy of the pack gets a playlist of every bundled channel (its address from
# the bundled site) with the HLS stream last, so one channel list holds them all.
"$bin/vantoro-pack" extract "$bin/Interface/kwb.int" channels.tv -o "$work/pack" >/dev/null ||
  { echo "no channels.tv in $bin/Interface/kwb.int"; exit 1; }
tr -d '\r' <"$work/pack/channels.tv" >"$work/channels.txt"
bundled=$(head -1 "$work/channels.txt")
names=()
{
  echo "#EXTM3U"
  for ((i = 0; i < bundled; i++)); do
    group=$(sed -n "$((2 + i * 4))p" "$work/channels.txt")
    name=$(sed -n "$((5 + i * 4))p" "$work/channels.txt")
    names+=("$name")
    echo "#EXTINF:-1 group-title=\"$group\",$name"
    tr -d '\r' <"$bin/site/kwb5/package0/$((i + 1)).ch" | head -1
  done
  echo "#EXTINF:-1 group-title=\"Loopback\",Loopback HLS"
  echo "$hls"
} >"$work/soak.m3u"
names+=("Loopback HLS")
all=${#names[@]}
cp "$bin/Interface/kwb.int" "$work/kwb.int"
"$bin/vantoro-pack" import-m3u "$work/soak.m3u" --pack "$work/kwb.int" --site "$work/site" >"$work/import.log" 2>&1 ||
  { echo "import-m3u failed: $(cat "$work/import.log")"; exit 1; }
echo "site_base = file://$work/site/" >"$VANTORO_SETTINGS_DIR/vantoro.conf"
# Presets hold command numbers, 0 for the first channel.
presets=(0 $((all - 1)) $((bundled / 2)))
printf '%s\n' "${presets[@]}" >"$VANTORO_SETTINGS_DIR/tvpresets.dat"
export VANTORO_PACK="$work/kwb.int" VANTORO_MPV_AO=null VANTORO_TRACE_START=1

# --- The program --------------------------------------------------------------
"$vantoro" >"$work/vantoro.log" 2>&1 &
pid=$!
bench_pids+=("$pid")
for _ in $(seq 400); do
  grep -q "first frame" "$work/vantoro.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { echo "vantoro ended: $(cat "$work/vantoro.log")"; exit 1; }
  sleep 0.05
done
grep -q "first frame" "$work/vantoro.log" || { echo "vantoro showed nothing within 20 s"; exit 1; }
sleep 3 # the start-up slides are over

# The stack is centred on the 1280 x 1024 screen; the logo button, resting on
# which opens the channel menu, lies at (34, 73) of the control panel.
X0=128 Y0=127
video_top=$((Y0 + 32))
rest_x=$((X0 + 500)) rest_y=$((video_top + 60))
logo_x=$((X0 + 34 + 100)) logo_y=$((video_top + 568 + 73 + 20))

sample() { # phase index [channel now playing, as tv.dat says] [ms the change took]
  local rss fds threads
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)
  threads=$(ls "/proc/$pid/task" 2>/dev/null | wc -l)
  [ -n "$rss" ] || { echo "vantoro ended during the soak: $(tail -5 "$work/vantoro.log")"; exit 1; }
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$(($(date +%s) - started))" "$rss" "$fds" "$threads" "${3:-}" "${4:-}" >>"$samples"
}

# The channel menu is a window of its own, made when it opens and gone when
# it closes: two border pixels around a 24-pixel row per channel. One look at
# the window tree is much quicker than asking each window for its geometry.
menu_up() { xwininfo -root -tree 2>/dev/null | grep -Eq " [0-9]+x$((4 + all * 24))\+"; }

# Channel $1 (0-based) from the menu: rest on the logo button, then Home,
# Down to the entry and Enter.
pick_from_menu() {
  local keys=(Home) k
  xdotool mousemove "$logo_x" "$logo_y"
  for _ in $(seq 100); do
    menu_up && break
    xdotool mousemove_relative 1 0
    sleep 0.05
  done
  for ((k = 0; k < $1; k++)); do keys+=(Down); done
  xdotool key --delay 5 "${keys[@]}" Return
  xdotool mousemove "$rest_x" "$rest_y"
}

started=$(date +%s)
printf 'phase\tindex\tseconds\trss_kb\tfds\tthreads\tchannel\ttaken_ms\n' >"$samples"
sample start 0
# A click high in the picture gives the stack the keyboard.
xdotool mousemove "$rest_x" "$rest_y" click 1
sleep 0.5

echo "soak: $changes changes every $interval s over $all channels (HLS at $hls), then $idle s idle"
wrong=0 late=0
t0=$(date +%s%N)
for ((n = 1; n <= changes; n++)); do
  begin=$(date +%s%N)
  if ((n % 2)); then
    p=$((((n - 1) / 2) % 3))
    xdotool key "ctrl+$((p + 1))"
    want=${names[${presets[p]}]}
  else
    c=$(((n / 2 - 1) % all))
    pick_from_menu "$c"
    want=${names[c]}
  fi
  # The program names the channel in "tv.dat" once it has taken the change;
  # a busy machine can take longer than the interval.
  for _ in $(seq 200); do
    got=$(cat "$VANTORO_SETTINGS_DIR/tv.dat" 2>/dev/null)
    [ "$got" = "$want" ] && break
    sleep 0.05
  done
  now=$(date +%s%N)
  taken=$(((now - begin) / 1000000))
  [ "$got" = "$want" ] || { wrong=$((wrong + 1)); got="$got (not $want)"; }
  if ((taken < interval * 1000)); then
    sleep "$(awk -v ms=$((interval * 1000 - taken)) 'BEGIN {printf "%.3f", ms / 1000}')"
  else
    late=$((late + 1))
  fi
  sample change "$n" "$got" "$taken"
  ((n % 20 == 0)) && tail -1 "$samples" | awk -F'\t' '{printf "  change %d: %.1f MB, %d fds, %d threads\n", $2, $4 / 1024, $5, $6}'
done

took=$((($(date +%s%N) - t0) / 1000000000))
# The last change has settled (its controls hidden again once data came);
# F2 brings the player controls back for the idle time, and a move of the
# pointer over the picture shows their bar, which hides itself again after
# a moment of a still pointer.
sleep 3
xdotool key F2
sleep 0.5
xdotool mousemove $((rest_x + 20)) $((video_top + 300))
for ((s = 10; s <= idle; s += 10)); do
  sleep 10
  sample idle "$s"
done
((idle % 10)) && { sleep $((idle % 10)); sample idle "$idle"; }
[ -n "$samples_out" ] && cp "$samples" "$samples_out"

# Out through the exit confirmation, as a user leaves.
xdotool key F7
sleep 1
xdotool key Return
ended=""
for ((tenth = 0; tenth < 300; tenth++)); do
  kill -0 "$pid" 2>/dev/null || { ended=$tenth; break; }
  sleep 0.1
done
if [ -n "$ended" ]; then
  wait "$pid"
  echo "the program ended through its exit confirmation (status $?, $((ended / 10)).$((ended % 10)) s after Enter)"
else
  echo "the program did not end within 30 s of the exit confirmation"
fi
[ -n "$log_out" ] && cp "$work/vantoro.log" "$log_out"
grep -q "ERROR: LeakSanitizer\|ERROR: AddressSanitizer\|runtime error" "$work/vantoro.log" &&
  echo "sanitizer reports in the program's output$([ -n "$log_out" ] && echo ": $log_out")"

# --- Summary --------------------------------------------------------------------
# Resident memory swings by tens of MB from one change to the next (buffers
# of the stream just opened), and the first changes warm up decoders and
# caches, so the halves are compared by their medians.
awk -F'\t' -v changes="$changes" -v wrong="$wrong" -v late="$late" -v took="$took" '
function median(a, n,    i, j, t) {
  for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
NR == 1 { next }
$1 == "start" { rss0 = $4; fd0 = $5; th0 = $6 }
$1 == "change" {
  if ($2 % 2) { tp += $8; np++ } else { tm += $8; nm++ }
  half = ($2 <= int(changes / 2)) ? 1 : 2
  if (half == 1) first[++n1] = $4; else second[++n2] = $4
  if ($5 > fdmax[half]) fdmax[half] = $5
  if ($6 > thmax[half]) thmax[half] = $6
  if ($2 == int(changes / 2)) rssmid = $4
  rssc = $4; fdc = $5; thc = $6
}
$1 == "idle" {
  if (!rssi) rssi = $4
  rsse = $4; fde = $5; the = $6
  if ($5 > fdimax) fdimax = $5
  if ($6 > thimax) thimax = $6
}
END {
  mb = 1024
  printf "%d changes in %d s (%.1f s each)", changes, took, took / changes
  if (wrong || late) printf "; not confirmed by tv.dat within 10 s: %d; over their interval: %d", wrong, late
  printf "\ntaken (key to \"tv.dat\"): a preset %.0f ms, a menu pick %.0f ms on average", tp / np, nm ? tm / nm : 0
  printf "\nresident memory: start %.1f MB, after change %d %.1f MB, after the changes %.1f MB, end %.1f MB\n",
         rss0 / mb, int(changes / 2), rssmid / mb, rssc / mb, (rsse ? rsse : rssc) / mb
  m1 = median(first, n1); m2 = median(second, n2)
  printf "median over changes 1-%d %.1f MB, over the rest %.1f MB: growth %+.1f MB (goal at most 10)\n",
         n1, m1 / mb, m2 / mb, (m2 - m1) / mb
  if (rsse) printf "idle with the controls: %.1f MB at its first reading, %.1f MB at its last (%+.1f MB)\n",
                   rssi / mb, rsse / mb, (rsse - rssi) / mb
  printf "descriptors: start %d, most in the first half %d, in the second %d, after the changes %d, end %d\n",
         fd0, fdmax[1], fdmax[2], fdc, fde ? fde : fdc
  printf "threads: start %d, most in the first half %d, in the second %d, after the changes %d, end %d\n",
         th0, thmax[1], thmax[2], thc, the ? the : thc
  ok = (m2 - m1) <= 10 * mb && fdmax[2] <= fdmax[1] && thmax[2] <= thmax[1]
  if (rsse) ok = ok && fdimax <= fdmax[2] && thimax <= thmax[2]
  print ok ? "goals met" : "GOALS MISSED"
  exit ok ? 0 : 1
}' "$samples"
