#!/usr/bin/env bash
# Kills long saves at random moments. After every kill the target is either the
# old file or the complete new one and the folder holds nothing but the killed
# save's own hidden temporary file; the next save to the folder removes that,
# and the next process removes a killed one's private temporary folder.
# usage: kill-save.sh BUILD_DIR     (needs ffmpeg)
set -u
shopt -s nullglob dotglob
bin=$(cd "$1" && pwd)/tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR" "$work/out"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now() { date +%s%N; }
nap() { sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"; }  # milliseconds

ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25 -t 5 -c:v rawvideo -pix_fmt bgr24 "$work/src.avi" ||
  fail "ffmpeg (needed for the AVI source)"

# kill_rounds ROUNDS TARGET-NAME OLD-FILE COMMAND...  (the target is appended)
kill_rounds() {
  local rounds=$1 name=$2 old=$3 target=$work/out/$2 hit=0
  shift 3
  "$@" "$work/new-$name" >/dev/null 2>&1 || fail "$name: a save that runs to the end fails"
  local start
  start=$(now)
  "$@" "$work/new-$name" >/dev/null 2>&1
  local span=$((($(now) - start) / 1000000))  # milliseconds
  for round in $(seq 1 "$rounds"); do
    cp "$old" "$target"
    local delay=$((RANDOM % (span + 1)))
    "$@" "$target" >/dev/null 2>&1 &
    local pid=$!
    nap "$delay"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cmp -s "$target" "$old" || cmp -s "$target" "$work/new-$name" ||
      fail "$name round $round (kill after $delay ms): neither the old nor the new file"
    for f in "$work/out"/*; do
      case $(basename "$f") in
        "$name") ;;
        ".$name.$pid."????????.tmp) hit=$((hit + 1)) ;;
        ".$name."*.????????.tmp) ;;  # an earlier killed save's, when this one died before saving
        *) fail "$name round $round: unexpected $(basename "$f")" ;;
      esac
    done
  done
  "$@" "$target" >/dev/null 2>&1 || fail "$name: last save"
  cmp -s "$target" "$work/new-$name" || fail "$name: last save is not the new file"
  local left
  left=$(ls -A "$work/out" | grep -vxF "$name")
  [ -z "$left" ] || fail "$name: left beside the target after the last save: $left"
  echo "$name: $rounds kills, $hit during the write"
}

kill_rounds 20 out.avi "$work/src.avi" "$bin/avitool" save "$work/src.avi"

# A save to a pipe waits in the private temporary folder; kill those too.
start=$(now)
"$bin/avitool" save "$work/src.avi" /dev/stdout 2>/dev/null | cat >/dev/null
span=$((($(now) - start) / 1000000))
for round in 1 2 3 4 5; do
  { "$bin/avitool" save "$work/src.avi" /dev/stdout 2>/dev/null & echo $! >"$work/pid"; wait; } | cat >/dev/null &
  nap $((RANDOM % (span + 1)))
  kill -KILL "$(cat "$work/pid")" 2>/dev/null
  wait 2>/dev/null
done
stale=$(ls -A "$TMPDIR" | wc -l)
"$bin/avitool" save "$work/src.avi" /dev/stdout 2>/dev/null | cmp -s - "$work/new-out.avi" ||
  fail "a save to a pipe after the kills is not the new file"
left=$(ls -A "$TMPDIR")
[ -z "$left" ] || fail "private temporary folders left: $left"
echo "pipe saves: 5 kills, $stale private folders left by them, none after the next save"
exit $((failures > 0))
