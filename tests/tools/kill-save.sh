#!/usr/bin/env bash
# Kills long saves at set points of their writing. After every kill the
# target is the old file when the save was killed while writing (the new
# one when it was done first) and the folder holds nothing but the killed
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
# stopped PID: every thread of the process has stopped. SIGSTOP takes hold of
# a thread only where it next looks at its signals: a system call under way
# when the signal is sent (the rename that ends a save, say) is finished
# first, so what the process has done is known only once all have stopped.
stopped() {
  local stat line
  for stat in /proc/"$1"/task/*/stat; do
    read -r line <"$stat" 2>/dev/null || return 1
    line=${line##*) }
    [ "${line:0:1}" = T ] || return 1
  done
}
# gone PID: the process has ended (a zombie counts as ended).
gone() {
  local line
  read -r line <"/proc/$1/stat" 2>/dev/null || return 0
  line=${line##*) }
  [ "${line:0:1}" = Z ] || [ "${line:0:1}" = X ]
}
# stop_when_holds PID GLOB BYTES: waits until a file matching GLOB holds at
# least BYTES, then stops the process; true when it was stopped while that
# file was there, false when it ended first. A save stopped just after its
# file went (renamed into place, or removed) had done its writing: it goes
# on and is waited for, as one that ended first. The waiting is bounded by a
# minute, however busy the machine; its loops sleep a millisecond between
# looks rather than keep a core busy.
stop_when_holds() {
  local pid=$1 glob=$2 bytes=$3 deadline=$((SECONDS + 60)) f
  while kill -0 "$pid" 2>/dev/null; do
    for f in $glob; do
      if [ "$(stat -c %s "$f" 2>/dev/null || echo -1)" -ge "$bytes" ]; then
        kill -STOP "$pid" 2>/dev/null || return 1
        until stopped "$pid" || gone "$pid"; do
          if [ $SECONDS -gt $deadline ]; then
            fail "the save with $glob did not stop within a minute"
            return 1
          fi
          sleep 0.001
        done
        stopped "$pid" && [ -e "$f" ] && return 0
        kill -CONT "$pid" 2>/dev/null
        while kill -0 "$pid" 2>/dev/null; do
          if [ $SECONDS -gt $deadline ]; then
            fail "the save with $glob gone did not end within a minute"
            return 1
          fi
          sleep 0.01
        done
        return 1
      fi
    done
    if [ $SECONDS -gt $deadline ]; then
      fail "no file $glob of $bytes bytes within a minute"
      return 1
    fi
    sleep 0.001
  done
  return 1
}

ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25 -t 5 -c:v rawvideo -pix_fmt bgr24 "$work/src.avi" ||
  fail "ffmpeg (needed for the AVI source)"

# kill_rounds ROUNDS TARGET-NAME OLD-FILE COMMAND...  (the target is appended)
# Round N kills the save once its temporary file holds N / (ROUNDS + 1) of
# the new file's bytes.
kill_rounds() {
  local rounds=$1 name=$2 old=$3 target=$work/out/$2 hit=0 landed=0
  shift 3
  "$@" "$work/new-$name" >/dev/null 2>&1 || fail "$name: a save that runs to the end fails"
  local size
  size=$(stat -c %s "$work/new-$name")
  for round in $(seq 1 "$rounds"); do
    cp "$old" "$target"
    local bytes=$((size * round / (rounds + 1)))
    "$@" "$target" >/dev/null 2>&1 &
    local pid=$!
    local during=0
    stop_when_holds "$pid" "$work/out/.$name.$pid.????????.tmp" "$bytes" && during=1
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if [ $during = 1 ]; then
      landed=$((landed + 1))
      cmp -s "$target" "$old" || fail "$name round $round (killed at $bytes bytes): not the old file"
    else
      cmp -s "$target" "$work/new-$name" || fail "$name round $round (ended before $bytes bytes): not the new file"
    fi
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
  echo "$name: $rounds kills, $landed during the write, $hit temporary files left by them"
  [ $landed -gt 0 ] || fail "$name: no kill came while the temporary file was there"
}

kill_rounds 20 out.avi "$work/src.avi" "$bin/avitool" save "$work/src.avi"

# A save to a pipe waits in the private temporary folder; kill those too,
# once the file there holds a sixth, two sixths... of the AVI.
size=$(stat -c %s "$work/new-out.avi")
landed=0
for round in 1 2 3 4 5; do
  rm -f "$work/pid"
  { "$bin/avitool" save "$work/src.avi" /dev/stdout 2>/dev/null & echo $! >"$work/pid.new"; mv "$work/pid.new" "$work/pid"; wait 2>/dev/null; } |
    cat >/dev/null &
  reader=$!
  deadline=$((SECONDS + 60))
  until [ -s "$work/pid" ] || [ $SECONDS -gt $deadline ]; do sleep 0.01; done
  pid=$(cat "$work/pid")
  stop_when_holds "$pid" "$TMPDIR/harrowfen-$pid-*/*" $((size * round / 6)) && landed=$((landed + 1))
  kill -KILL "$pid" 2>/dev/null
  wait "$reader" 2>/dev/null
done
stale=$(ls -A "$TMPDIR" | wc -l)
"$bin/avitool" save "$work/src.avi" /dev/stdout 2>/dev/null | cmp -s - "$work/new-out.avi" ||
  fail "a save to a pipe after the kills is not the new file"
left=$(ls -A "$TMPDIR")
[ -z "$left" ] || fail "private temporary folders left: $left"
echo "pipe saves: 5 kills, $landed during the write, $stale private folders left by them, none after the next save"
[ $landed -gt 0 ] || fail "pipe saves: no kill came while the private temporary file was there"
exit $((failures > 0))
