#!/usr/bin/env bash
# avitool recompress as a user runs it: an AVI cut short is recompressed to
# the frames ffmpeg reads whole from it, with a word that it ended early; a
# folder as source and a target in a missing folder are refused with the
# system's reason.
# usage: recompress-cut.sh BUILD_DIR     (needs ffmpeg)
set -u
avitool=$(cd "$1" && pwd)/tools/avitool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_CONFIG_HOME=$work/config
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=15 -f lavfi -i sine=frequency=440:sample_rate=22050 -t 2 \
  -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -ac 1 raw_sound.avi || fail "ffmpeg"
head -c 900000 raw_sound.avi >t.avi
whole=$(ffprobe -v quiet -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 t.avi)
message=$("$avitool" recompress t.avi o.avi 2>&1 >/dev/null) || fail "cut source: exit $? ($message)"
case $message in *"t.avi ended early: the $whole whole frames and the sound it holds were saved."*) ;;
  *) fail "cut source: no word that it ended early with $whole frames: $message" ;; esac
[ -z "$(ffmpeg -v error -i o.avi -f null - 2>&1)" ] || fail "ffmpeg does not decode o.avi silently"
saved=$(ffprobe -v quiet -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 o.avi)
[ "$saved" = "$whole" ] || fail "o.avi holds $saved frames, ffmpeg reads $whole whole ones from t.avi"

mkdir somedir.avi
message=$("$avitool" recompress somedir.avi x.avi 2>&1)
[ $? -eq 1 ] || fail "folder source: exit status"
[ "$message" = "avitool: somedir.avi: Is a directory" ] || fail "folder source: $message"
[ ! -e x.avi ] || fail "folder source: x.avi made"

message=$("$avitool" recompress raw_sound.avi missing/o.avi 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "missing folder: exit status"
case $message in *"Unable to save missing/o.avi: File Open Error. (No such file or directory)"*) ;;
  *) fail "missing folder: $message" ;; esac

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
