#!/usr/bin/env bash
# Idle cost of the running program: it should sleep between timers. Starts
# the stack under its own Xvfb, lets it settle, then watches it for a while
# (60 s by default) and reports its CPU share and how often its threads woke
# up (context switches, from /proc).
#
#   bench/idle.sh [VANTORO] [SECONDS]
set -uo pipefail
vantoro=${1:-build/bin/vantoro}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"

"$vantoro" >"$work/vantoro.log" 2>&1 &
pid=$!
bench_pids+=("$pid")
sleep 3 # start-up and its slides are over
kill -0 "$pid" 2>/dev/null || { echo "vantoro ended: $(cat "$work/vantoro.log")"; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
switches() {
  local total=0 n
  for status in /proc/"$pid"/task/*/status; do
    n=$(awk '/ctxt_switches/ {s += $2} END {print s}' "$status" 2>/dev/null)
    total=$((total + ${n:-0}))
  done
  echo "$total"
}
hz=$(getconf CLK_TCK)
t0=$(ticks) s0=$(switches) start=$(date +%s%N)
sleep "$seconds"
t1=$(ticks) s1=$(switches) end=$(date +%s%N)
elapsed_ms=$(((end - start) / 1000000))
threads=$(ls /proc/"$pid"/task | wc -l)
awk -v t=$((t1 - t0)) -v hz="$hz" -v s=$((s1 - s0)) -v ms="$elapsed_ms" -v th="$threads" 'BEGIN {
  printf "idle over %.1f s: CPU %.2f %% (%d ticks of 1/%d s), %.1f wake-ups per second (%d threads)\n",
         ms / 1000, 100 * t / hz / (ms / 1000), t, hz, s / (ms / 1000), th
}'
