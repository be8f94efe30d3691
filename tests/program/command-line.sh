#!/usr/bin/env bash
# The program's command line, without a display: paths given on it are the
# caller's, relative to where the program was started, even though start-up
# makes the settings folder current.
#
#   command-line.sh VANTORO
set -uo pipefail

vantoro=${1:?vantoro}
pack="$(cd "$(dirname "$vantoro")" && pwd)/Interface/kwb.int"

work=$(mktemp -d /tmp/vantoro-cmdline-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Width and height from a PNG's header, "WxH"; empty when it is no PNG.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" 2>/dev/null | tr -d ' \n')" = "89504e470d0a1a0a" ] || return 0
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
  echo "${w}x${h}"
}

# Runs the program in folder $1 with the rest as arguments, without a display
# and with settings of its own; status in $status, stderr in $work/err.
run_in() {
  local folder=$1
  shift
  (cd "$folder" && env -u DISPLAY VANTORO_SETTINGS_DIR="$work/settings" "$vantoro" "$@") >/dev/null 2>"$work/err"
  status=$?
}

# --- A picture written where the caller is -----------------------------------
# Each case: the folder to start in, the path given, where the picture must be.
mkdir -p "$work/caller/sub" "$work/other"
cases=(
  "$work/caller|shot.png|$work/caller/shot.png"
  "$work/caller|sub/shot.png|$work/caller/sub/shot.png"
  "$work/caller|./sub/../here.png|$work/caller/here.png"
  "$work/caller/sub|../up.png|$work/caller/up.png"
  "$work/other|$work/caller/absolute.png|$work/caller/absolute.png"
)
for case in "${cases[@]}"; do
  IFS='|' read -r folder given expected <<<"$case"
  run_in "$folder" --headless --screen 1024x768 --screenshot "$given"
  [ "$status" = 0 ] || { fail "\"$given\" in $folder: status $status: $(cat "$work/err")"; continue; }
  [ "$(png_size "$expected")" = "1024x768" ] || fail "\"$given\" in $folder: no 1024x768 picture at $expected"
done
[ -z "$(find "$work/settings" -name '*.png' 2>/dev/null)" ] || fail "a picture landed in the settings folder"

# --- A relative pack is the caller's too ---------------------------------------
ln -s "$pack" "$work/caller/my.int"
(cd "$work/caller" && env -u DISPLAY VANTORO_SETTINGS_DIR="$work/settings" VANTORO_PACK=my.int \
  "$vantoro" --headless --screenshot pack.png) >/dev/null 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "VANTORO_PACK=my.int: status $status: $(cat "$work/err")"
[ -n "$(png_size "$work/caller/pack.png")" ] || fail "VANTORO_PACK=my.int: no picture"

# --- A missing pack ends start-up with status 1, naming where it looked --------
(cd "$work/caller" && env -u DISPLAY VANTORO_SETTINGS_DIR="$work/settings" VANTORO_PACK=gone.int \
  "$vantoro" --headless --screenshot gone.png) >/dev/null 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "a missing pack: status $status"
grep -q "$work/caller/gone.int" "$work/err" || fail "a missing pack: stderr does not name it: $(cat "$work/err")"
[ ! -e "$work/caller/gone.png" ] || fail "a missing pack: a picture was written"

# --- A folder that cannot take the picture is an error, not a success ----------
run_in "$work/caller" --headless --screenshot no-such-folder/shot.png
[ "$status" = 1 ] || fail "an unwritable picture path: status $status"
grep -q "$work/caller/no-such-folder/shot.png" "$work/err" || fail "the error does not name the path: $(cat "$work/err")"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
