#!/bin/bash
# Every tool that saves, run under a file-size limit of 1 KiB with the
# limit's signal (SIGXFSZ) at its default action, as a shell with `ulimit -f 1`
# runs it: the write fails like a full disk, so each says why, exits non-zero
# (not by the signal), and leaves nothing in the target's folder or in the
# temporary folder. The programs ignore the signal from their start too;
# the preview host, which ends at once where there is no screen, shows it by
# a conversion that fails with its message.
# usage: file-size-limit.sh BUILD_DIR     (needs ImageMagick, ffmpeg)
. "$(dirname "$0")/harness.sh" "$1"
programs=$(cd "$1" && pwd)/programs
cd "$work" || exit 1

# limited COMMAND...: runs COMMAND (bounded) with a 1 KiB file-size limit and
# SIGXFSZ at its default action, whatever this shell was started with;
# unlimited runs it with the signal at its default and no limit.
run_with='
import os, resource, signal, sys
signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
if sys.argv[1] != "none":
    resource.setrlimit(resource.RLIMIT_FSIZE, (int(sys.argv[1]), int(sys.argv[1])))
os.execv(sys.argv[2], sys.argv[2:])'
limited() { bounded python3 -c "$run_with" 1024 "$@"; }
unlimited() { exec python3 -c "$run_with" none "$@"; }

# The inputs, made without a limit.
convert -size 200x150 gradient:red-blue -type TrueColor BMP3:in.bmp || fail "ImageMagick convert"
ffmpeg -v error -f lavfi -i testsrc=size=64x48:rate=5 -t 2 -c:v rawvideo -pix_fmt bgr24 in.avi || fail "ffmpeg"
"$bin/lemtool" new metric 60 60 10 in.lem >/dev/null || fail "lemtool new"
printf '%s\n' "$work/in.bmp" "$work/in.bmp" >frames.lst

# One row a save: NAME|COMMAND
saves=(
  "lemtool new|$bin/lemtool new metric 60 60 10 out/new.lem"
  "lemtool copy|$bin/lemtool copy in.lem out/copy.lem"
  "lemtool export|$bin/lemtool export pgm in.lem out/map.pgm"
  "landview|$bin/landview in.lem out/view.bmp --size 64x48"
  "avitool save|$bin/avitool save in.avi out/save.avi"
  "avitool build|$bin/avitool build frames.lst out/build.avi"
  "avitool recompress|$bin/avitool recompress in.avi out/re.avi"
  "avitool extract|$bin/avitool extract in.avi out/frames"
  "imgconvert|$bin/imgconvert in.bmp out/conv.bmp"
  "imgconv|$bin/imgconv in.bmp out/copy.bmp"
  "imgdecode|$bin/imgdecode -o out/decoded.ppm in.bmp"
  "suitedemo|$bin/suitedemo out/demo"
)
# A case a save, in a folder of its own (its out and tmp folders too).
limited_save() {  # limited_save NAME COMMAND
  local name=$1 command=$2 message status left
  mkdir out tmp
  # shellcheck disable=SC2086
  message=$(TMPDIR=$PWD/tmp limited $command 2>&1 >/dev/null)
  status=$?
  if [ $status -eq 0 ] || [ $status -ge 126 ]; then fail "$name: exit $status ($message)"; fi
  case $message in
    *"File too large"*) ;;
    *) fail "$name: says \"$message\", not why the write failed" ;;
  esac
  left=$(find out tmp -mindepth 1 \( -type f -o -type l \) 2>/dev/null)
  [ -z "$left" ] || fail "$name: left $(echo $left)"
}
for row in "${saves[@]}"; do
  IFS='|' read -r name command <<<"$row"
  side "$name" limited_save "$name" "$command"
done
# The preview host converts a picture with no screen: the write fails, the
# extension says so (on standard error, as no one could answer a box) and
# the host exits with status 1, not by the signal.
host_converts() {
  local message status left
  mkdir tmp
  message=$(TMPDIR=$PWD/tmp limited /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    XDG_CONFIG_HOME="$PWD/config" XDG_DATA_HOME="$PWD/data" "$programs/oblimar32-host/oblimar32-host" --invoke 6 in.bmp \
    2>&1 >/dev/null)
  status=$?
  [ $status -eq 1 ] || fail "oblimar32-host: exit $status, not 1 ($message)"
  case $message in
    *"Conversion Failed: Can't write output image"*"command 6 (Converts the image to JPG format.) did not do its work"*) ;;
    *) fail "oblimar32-host: says \"$message\", not that the conversion failed" ;;
  esac
  left=$(find in.jpg tmp -mindepth 0 -type f 2>/dev/null)
  [ -z "$left" ] || fail "oblimar32-host: left $(echo $left)"
}
side "oblimar32-host convert" host_converts

# The programs ignore the signal from their start: bit 25 of the ignored
# signals in /proc (SIGXFSZ is 25), read once the program is up. The process
# starts as python3, which ignores the signal itself until it resets it, so
# the mask counts only when the process is the program both before and after
# it is read: a mask read across the exec would be Python's.
ignores_file_size_signal() {  # PID EXE
  local mask exe
  exe=$(readlink -f "$2")
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$exe" ] || return 1
  mask=$(awk '/^SigIgn:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$exe" ] && [ -n "$mask" ] && (((0x$mask >> 24) & 1))
}
# The four start together and share one bound, so that every program that
# does not ignore the signal is named within the test's time limit, however
# many they are and however busy the machine. A program is killed once read,
# and on any way out before that. They run as one case beside the saves.
programs_ignore_signal() {
  local names=() pids=() exes=() program exe deadline i pid ignored left
  trap 'kill -KILL "${pids[@]}" 2>/dev/null' EXIT
  mkdir tmp
  for program in tolvan kestrune plivex dromlet; do
    exe=$programs/$program/$program
    [ -x "$exe" ] || { fail "$program is not built"; continue; }
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$PWD/config XDG_DATA_HOME=$PWD/data TMPDIR=$PWD/tmp \
      unlimited "$exe" >/dev/null 2>&1 &
    names+=("$program") pids+=($!) exes+=("$exe")
  done
  deadline=$((SECONDS + 60 < side_deadline ? SECONDS + 60 : side_deadline))
  for i in "${!pids[@]}"; do
    pid=${pids[i]}
    ignored=no
    left=$((deadline - SECONDS))
    while_running "$pid" $((left > 0 ? left : 0)) ignores_file_size_signal "$pid" "${exes[i]}" && ignored=yes
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    unset 'pids[i]'
    [ $ignored = yes ] || fail "${names[i]} does not ignore SIGXFSZ"
  done
}
side "the programs ignore SIGXFSZ" programs_ignore_signal
collect

[ $failures -eq 0 ] && echo "file-size-limit: every save under the limit failed with a message and left nothing"
exit $((failures > 0))
