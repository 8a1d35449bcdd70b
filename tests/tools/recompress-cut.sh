#!/usr/bin/env bash
# avitool recompress as a user runs it: an AVI cut short is recompressed to
# the frames ffmpeg reads whole from it, with a word that it ended early and
# exit status 1 (avitool save says it so too, extract with 0); one cut
# before the end of its first frame is refused, with nothing written; a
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
# A message shown makes the exit status 1, the file saved or not.
message=$("$avitool" recompress t.avi o.avi 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "cut source: exit status, not 1 ($message)"
case $message in *"t.avi ended early: the $whole whole frames and the sound it holds were saved."*) ;;
  *) fail "cut source: no word that it ended early with $whole frames: $message" ;; esac
[ -z "$(ffmpeg -v error -i o.avi -f null - 2>&1)" ] || fail "ffmpeg does not decode o.avi silently"
saved=$(ffprobe -v quiet -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 o.avi)
[ "$saved" = "$whole" ] || fail "o.avi holds $saved frames, ffmpeg reads $whole whole ones from t.avi"

# avitool save and extract of the same file say what they could take.
message=$("$avitool" save t.avi s.avi 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "save of the cut source: exit status, not 1 ($message)"
case $message in *"avitool: t.avi ended early: the $whole whole frames and the sound it holds were saved."*) ;;
  *) fail "save of the cut source: $message" ;; esac
[ "$(ffprobe -v quiet -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 s.avi)" = "$whole" ] ||
  fail "s.avi does not hold the $whole whole frames"
message=$("$avitool" extract t.avi frames 2>&1 >/dev/null) || fail "extract of the cut source: exit $? ($message)"
[ "$message" = "avitool: t.avi ended early: the $whole whole frames it holds were written." ] ||
  fail "extract of the cut source: $message"
[ "$(find frames -name 'f*.bmp' | wc -l)" = "$whole" ] || fail "extract did not write the $whole whole frames"

# Cut before the end of the first frame (Video 1 at 160 x 120, with and
# without sound): no AVI without video, nothing written, exit status 1.
ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=15 -f lavfi -i sine=sample_rate=22050 -t 2 \
  -c:v msvideo1 -c:a pcm_s16le -ac 1 msvc_sound.avi || fail "ffmpeg"
ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=15 -t 2 -c:v msvideo1 msvc.avi || fail "ffmpeg"
for source in msvc_sound msvc; do
  first=$(ffprobe -v error -select_streams v -read_intervals %+#1 -show_entries packet=pos,size -of csv=p=0 $source.avi)
  head -c $((${first#*,} + ${first%,*} / 2)) $source.avi >c.avi
  message=$("$avitool" recompress c.avi nothing.avi 2>&1 >/dev/null)
  [ $? -eq 1 ] || fail "$source cut inside its first frame: recompress exit status"
  [ "$message" = "c.avi ended early: it holds no whole frame, so nothing was saved." ] || fail "$source recompress: $message"
  message=$("$avitool" save c.avi nothing.avi 2>&1 >/dev/null)
  [ $? -eq 1 ] || fail "$source cut inside its first frame: save exit status"
  [ "$message" = "avitool: c.avi ended early: it holds no whole frame, so nothing was saved." ] || fail "$source save: $message"
  message=$("$avitool" extract c.avi none 2>&1 >/dev/null)
  [ $? -eq 1 ] || fail "$source cut inside its first frame: extract exit status"
  [ "$message" = "avitool: c.avi ended early: it holds no whole frame, so nothing was written." ] ||
    fail "$source extract: $message"
  [ ! -e nothing.avi ] && [ ! -e none ] || fail "$source cut inside its first frame: something was written"
  [ -z "$(find . -name '.*.tmp')" ] || fail "$source: a temporary file was left"
done

mkdir somedir.avi
message=$("$avitool" recompress somedir.avi x.avi 2>&1)
[ $? -eq 1 ] || fail "folder source: exit status"
[ "$message" = " Unable to Open somedir.avi (Is a directory)" ] || fail "folder source: $message"
[ ! -e x.avi ] || fail "folder source: x.avi made"

message=$("$avitool" recompress raw_sound.avi missing/o.avi 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "missing folder: exit status"
case $message in *"Unable to save missing/o.avi: File Open Error. (No such file or directory)"*) ;;
  *) fail "missing folder: $message" ;; esac

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
