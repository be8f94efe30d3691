#!/usr/bin/env bash
# Time from starting the program to its first frame on the X screen, under
# its own Xvfb: the program prints the moment it first presents when
# VANTORO_TRACE_START=1. Runs a few times and reports each and the median.
#
#   bench/startup.sh [VANTORO] [RUNS]
set -uo pipefail
vantoro=${1:-build/bin/vantoro}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"

times=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  VANTORO_TRACE_START=1 "$vantoro" >"$work/run.log" 2>&1 &
  pid=$!
  for _ in $(seq 2000); do
    grep -q "first frame" "$work/run.log" && break
    sleep 0.005
  done
  frame=$(awk '/first frame/ {print $4}' "$work/run.log")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$frame" ] || { echo "run $run: no first frame: $(cat "$work/run.log")"; exit 1; }
  times+=($(((frame - start) / 1000000)))
  echo "run $run: first frame after ${times[-1]} ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
echo "start to first frame: median $median ms over $runs runs"
