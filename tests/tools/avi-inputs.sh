#!/usr/bin/env bash
# avitool over the inputs a user can hand it by mistake, and what a save
# keeps of a stream's palette:
# - a true-colour save writes no palette changes; a paletted source keeps
#   every one of its own through save and recompress, frame for frame;
# - a list, sound or frame that is a FIFO, a device, a socket or a folder is
#   refused at once with the system's reason, as is a list too large to be
#   one, and a missing one is said in the builder's words;
# - extract's FIRST and COUNT are checked, and no frame is written over the
#   file it comes from;
# - list lines are named escaped, shortened and by their line number;
#   compressors say what they take; full frames are uncompressed and an empty
#   position at the end of a video is kept;
# - sound cut short is used as far as it goes and said, with how much.
# Every refusal exits non-zero with its message, writes nothing and leaves
# the inputs' bytes as they were. Each command runs under a time bound that
# only a hang can reach: a hang is named, not waited for. The checks run side
# by side, each in a folder of its own.
# usage: avi-inputs.sh BUILD_DIR     (needs ffmpeg, ffprobe, ImageMagick)
. "$(dirname "$0")/harness.sh" "$1"
avitool=$bin/avitool
cd "$work" || exit 1
export XDG_CONFIG_HOME=$work/config

# The inputs, made by ffmpeg and ImageMagick.
ffmpeg -v error -f lavfi -i life=s=320x240:rate=10 -t 1 -c:v rawvideo -pix_fmt bgr24 life.avi || fail "ffmpeg life"
ffmpeg -v error -f lavfi -i testsrc=s=64x48:rate=10 -t 1 -c:v msvideo1 msvc.avi || fail "ffmpeg msvc"
ffmpeg -v error -f lavfi -i testsrc=s=32x32:rate=10 -t 2 -c:v rawvideo -pix_fmt bgr24 src.avi || fail "ffmpeg raw"
ffmpeg -v error -f lavfi -i testsrc=s=66x50:rate=10 -t 1 -c:v rawvideo -pix_fmt bgr24 odd.avi || fail "ffmpeg odd"
# 8 bits with a palette of its own for every frame: four palette changes.
ffmpeg -v error -f lavfi -i testsrc=s=32x24:rate=5 -t 1 \
  -filter_complex "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1" \
  -c:v rawvideo -pix_fmt pal8 pal8.avi || fail "ffmpeg pal8"
ffmpeg -v error -f lavfi -i sine=duration=2 -ac 1 -ar 8000 -c:a pcm_s16le sound.wav || fail "ffmpeg sound"
convert -size 32x24 gradient:red-blue -type TrueColor BMP3:a.bmp || fail "ImageMagick convert"
mkfifo fifo.lst fifo.wav fifo.bmp
mkdir folder.lst folder.wav folder.bmp
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' socket.lst || fail "socket"
printf 'a.bmp\n' >huge.lst
truncate -s $((64 * 1024 * 1024 + 1)) huge.lst
printf 'a.bmp\na.bmp\n' >two.lst
inputs=(life.avi msvc.avi src.avi odd.avi pal8.avi sound.wav a.bmp two.lst)
sums_before=$(md5sum "${inputs[@]}")

palette_changes() { "$avitool" info "$1" | sed -n 's/.*palette changes \([0-9]*\).*/\1/p'; }
frame_sums() { ffmpeg -v error -i "$1" -f framemd5 -pix_fmt bgr24 - | grep -v '^#' | cut -d, -f6; }
palette_packets() { ffprobe -v error -show_packets "$1" | grep -c 'side_data_type=Palette'; }

# 1. Palette changes: none in a true-colour save, every one of a paletted
# source's kept where it was.
# recompress --uncompressed writes full frames that decode as the source's.
video_sums() { ffmpeg -v error -i "$1" -map 0:v -f framemd5 -pix_fmt bgr24 - | grep -v '^#' | cut -d, -f6; }
true_colour() {  # true_colour SOURCE
  local source=$1 codec
  bounded "$avitool" save "$source" "saved-$source" 2>/dev/null || fail "save $source: exit $?"
  [ "$(palette_changes "saved-$source")" = 0 ] || fail "save $source: palette changes $(palette_changes "saved-$source")"
  bounded "$avitool" recompress "$source" "full-$source" --sound sound.wav --uncompressed >/dev/null 2>&1 ||
    fail "recompress $source (full frames): exit $?"
  [ "$(palette_changes "full-$source")" = 0 ] || fail "recompress $source: palette changes $(palette_changes "full-$source")"
  [ "$source" != life.avi ] || [ "$(frame_sums saved-life.avi)" = "$(frame_sums life.avi)" ] || fail "save life.avi: other pictures"
  codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "full-$source")
  [ "$codec" = rawvideo ] || fail "recompress $source --uncompressed: frames in $codec"
  [ "$(video_sums "full-$source")" = "$(video_sums "$source")" ] || fail "recompress $source --uncompressed: other pictures"
}
for source in life.avi msvc.avi src.avi; do
  side "palette changes and full frames, $source" true_colour "$source"
done
paletted() {
  local copy
  [ "$(palette_changes pal8.avi)" = 4 ] || fail "pal8.avi: ffmpeg wrote $(palette_changes pal8.avi) palette changes, not 4"
  bounded "$avitool" save pal8.avi saved-pal8.avi 2>/dev/null || fail "save pal8.avi: exit $?"
  bounded "$avitool" recompress pal8.avi rle-pal8.avi --compressor mrle >/dev/null 2>&1 || fail "recompress pal8.avi: exit $?"
  for copy in saved-pal8.avi rle-pal8.avi; do
    [ "$(palette_changes "$copy")" = 4 ] || fail "$copy: palette changes $(palette_changes "$copy"), not 4"
    [ "$(palette_packets "$copy")" = "$(palette_packets pal8.avi)" ] || fail "$copy: ffprobe sees other palette packets"
    [ "$(frame_sums "$copy")" = "$(frame_sums pal8.avi)" ] || fail "$copy: other pictures than pal8.avi"
  done
}
side "palette changes, pal8.avi" paletted

# refused NAME STATUS MESSAGE COMMAND...: the command exits with STATUS and
# says MESSAGE on standard error (its last line when MESSAGE starts with
# "..."); nothing new is left in the folder. Each is a case of its own;
# check_refused makes the same checks within a case.
refused() { side "$1" check_refused "$@"; }
check_refused() {
  local name=$1 want=$2 said=$3
  shift 3
  local before after message status
  before=$(ls -A)
  message=$(bounded "$@" 2>&1 >/dev/null)
  status=$?
  [ $status -ne 137 ] || fail "$name: still running after the time bound"
  [ $status = "$want" ] || fail "$name: exit $status, not $want ($message)"
  case $said in
    ...*) [ "$(tail -n 1 <<<"$message")" = "${said#...}" ] || fail "$name: said \"$message\", not \"${said#...}\"" ;;
    *) [ "$message" = "$said" ] || fail "$name: said \"$message\", not \"$said\"" ;;
  esac
  after=$(ls -A)
  [ "$after" = "$before" ] || fail "$name: left $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
  rm -rf ex
}

# 2. Lists that are no list.
for list in /dev/zero:"Is a device" fifo.lst:"Is a FIFO" socket.lst:"Is a socket" folder.lst:"Is a directory" \
  huge.lst:"it is larger than the 64 MB a frame list may hold" missing.lst:"No such file or directory"; do
  name=${list%%:*} reason=${list#*:}
  words="Unable to read $name"
  [ "$name" = missing.lst ] && words="$name does not exist."
  refused "build $name" 2 "avitool: $words ($reason)" "$avitool" build "$name" out.avi
done

# 3. Sound files and list lines that exist but are no sound or picture.
no_sound() {  # no_sound NAME REASON
  local name=$1 reason=$2 message
  message=$(bounded "$avitool" build two.lst with-sound.avi --sound "$name" 2>&1 >/dev/null)
  [ $? = 1 ] || fail "build --sound $name: exit status"
  case $message in *"Unable to open $name ($reason)"*) ;; *) fail "build --sound $name: $message" ;; esac
  case $message in *"not Found"*) fail "build --sound $name says it is not there: $message" ;; esac
}
for sound in fifo.wav:"Is a FIFO" folder.wav:"Is a directory" /dev/zero:"Is a device"; do
  side "build --sound ${sound%%:*}" no_sound "${sound%%:*}" "${sound#*:}"
done
odd_lines() {
  local message line
  printf 'a.bmp\nfifo.bmp\nfolder.bmp\n/dev/zero\ngone.bmp\n' >odd.lst
  message=$(bounded "$avitool" build odd.lst odd-list.avi 2>&1 >/dev/null)
  [ $? = 1 ] || fail "build odd.lst: exit status"
  for line in "Unable to load fifo.bmp (Is a FIFO)" "Unable to load folder.bmp (Is a directory)" \
    "Unable to load /dev/zero (Is a device)" "Can't find gone.bmp" "4 images or holds were not written as asked"; do
    case $message in *"$line"*) ;; *) fail "build odd.lst does not say \"$line\": $message" ;; esac
  done
}
side "build odd.lst" odd_lines
# List lines as no terminal should get them: escape bytes, bytes that are not
# UTF-8, a line of 5 MB, a NUL byte. Each is named escaped (a long one by its
# ends and length) with its line number; nothing raw reaches the terminal.
raw_lines() {
  local long message line a120
  long=$(head -c 5100000 /dev/zero | tr '\0' a)
  { printf 'a.bmp\n\033[31mred\033[0m.bmp\n\377\376.bmp\n%s.bmp\n' "$long"; printf '\0nul.bmp\n'; } >raw.lst
  bounded "$avitool" build raw.lst raw-list.avi 2>said.txt >/dev/null
  [ $? = 1 ] || fail "build raw.lst: exit status"
  [ "$(wc -c <said.txt)" -lt 2000 ] || fail "build raw.lst said $(wc -c <said.txt) bytes"
  LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f-\xff]' said.txt && fail "build raw.lst let raw bytes through: $(cat -v said.txt)"
  message=$(cat said.txt)
  a120=$(printf 'a%.0s' {1..120})
  for line in 'Can'"'"'t find \x1b[31mred\x1b[0m.bmp (line 2)' 'Can'"'"'t find \xff\xfe.bmp (line 3)' \
    "Can't find $a120...${a120:4}.bmp (5100004 bytes, line 4)" 'Can'"'"'t find \x00nul.bmp (line 5)'; do
    case $message in *"$line"*) ;; *) fail "build raw.lst does not say \"$line\": $(cat -v said.txt)" ;; esac
  done
}
side "build raw.lst" raw_lines
# A sound file given as the list is said to be no frame list, as the frame
# builder's Open file list says it, not named by one of its "lines".
refused "build sound.wav as its list" 2 "avitool: sound.wav is no frame list: it is not text (it holds NUL bytes), so \
none of its lines names an image file. A frame list holds one image file name a line." "$avitool" build sound.wav out.avi
refused "info socket.lst" 1 "avitool: socket.lst: File Open Error. (Is a socket)" "$avitool" info socket.lst

# 4. extract's FIRST and COUNT (src.avi holds 20 frames).
allowed_first="a whole number of at least 0 (frames count from 0)"
allowed_count="a whole number from 1 to 2147483647"
for row in "abc|FIRST \"abc\": $allowed_first" "-1|FIRST \"-1\": $allowed_first" \
  "100 1|FIRST \"100\": a whole number from 0 to 19 (src.avi holds 20 frames)" \
  "20|FIRST \"20\": a whole number from 0 to 19 (src.avi holds 20 frames)" \
  "5 abc|COUNT \"abc\": $allowed_count" "0 0|COUNT \"0\": $allowed_count" "5 -2|COUNT \"-2\": $allowed_count" \
  "5 3x|COUNT \"3x\": $allowed_count" "0 99999999999999999999|COUNT \"99999999999999999999\": $allowed_count" \
  "5 +3|COUNT \"+3\": $allowed_count" \
  "99999999999999999999|FIRST \"99999999999999999999\": a whole number from 0 to 19 (src.avi holds 20 frames)"; do
  args=${row%%|*}
  # shellcheck disable=SC2086 # the row's arguments are words
  refused "extract $args" 2 "avitool extract: ${row#*|}
(avitool extract -h lists the options)" "$avitool" extract src.avi ex $args
done
# A blank before a number is refused as one after it is, and the refusal
# shows the value quoted, so that the blank can be seen.
for row in " 5|2|FIRST \" 5\": $allowed_first" "5 |2|FIRST \"5 \": $allowed_first" \
  "5| 2|COUNT \" 2\": $allowed_count" "5|2 |COUNT \"2 \": $allowed_count"; do
  IFS='|' read -r first count said <<<"$row"
  refused "extract \"$first\" \"$count\"" 2 "avitool extract: $said
(avitool extract -h lists the options)" "$avitool" extract src.avi ex "$first" "$count"
done
# So is a frame size with a blank or a sign in it.
for size in " 32x32" "32x 32" "+32x32" "32 x32" "32x32 " "32x+32"; do
  refused "build --size \"$size\"" 2 "avitool build: --size \"$size\": WxH, each from 1 to 16384
(avitool build -h lists the options)" "$avitool" build two.lst sized.avi --size "$size"
done
sized() {
  bounded "$avitool" build two.lst sized.avi --size 40x30 >/dev/null 2>&1 || fail "build --size 40x30: exit $?"
  [ "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 sized.avi)" = 40,30 ] ||
    fail "build --size 40x30: ffprobe reads $(ffprobe -v error -show_entries stream=width,height -of csv=p=0 sized.avi)"
}
side "build --size 40x30" sized
last_frame() {
  local message
  message=$(bounded "$avitool" extract src.avi ex 19 5 2>&1) || fail "extract 19 5: exit $?"
  [ "$message" = "1 frame written to ex" ] || fail "extract 19 5 said: $message"
  [ "$(ls ex)" = f0020.bmp ] || fail "extract 19 5 wrote: $(ls ex)"
}
side "extract 19 5" last_frame

# 5. A frame name that is the source itself, under any name: nothing written.
own_source() {
  local source
  mkdir own
  cp src.avi own/f0002.bmp
  ln own/f0002.bmp own/link.avi
  for source in own/f0002.bmp own/link.avi ./own/../own/f0002.bmp; do
    check_refused "extract $source into its own folder" 1 \
      "avitool: Unable to write own/f0002.bmp: it is the source of the extract, $source; nothing was written." \
      "$avitool" extract "$source" own
    [ "$(ls own)" = "$(printf 'f0002.bmp\nlink.avi')" ] || fail "extract $source: own/ now holds $(ls own | tr '\n' ' ')"
  done
  cmp -s own/f0002.bmp src.avi || fail "extract wrote over its own source"
  # Frames that miss the source are written as ever.
  bounded "$avitool" extract own/f0002.bmp own 2 3 >/dev/null || fail "extract of frames 3 to 5 beside the source: exit $?"
  [ "$(ls own | tr '\n' ' ')" = "f0002.bmp f0003.bmp f0004.bmp f0005.bmp link.avi " ] || fail "own/ holds $(ls own | tr '\n' ' ')"
}
side "extract into the source's own folder" own_source

# 6. A compressor that cannot take the picture's size says why.
refused "save odd.avi -c msvc" 1 "...avitool: odd.avi.msvc.avi: BadFormat (Microsoft Video 1 needs a width and a height that are multiples of 4, not 66 x 50)" \
  "$avitool" save odd.avi odd.avi.msvc.avi -c msvc
refused "recompress odd.avi" 1 "...Unable to save odd-msvc.avi: BadFormat (Microsoft Video 1 needs a width and a height that are multiples of 4, not 66 x 50)" \
  "$avitool" recompress odd.avi odd-msvc.avi
# Microsoft RLE takes pictures of 8 bits, and says so of 24 and 4.
rle="BadFormat (Microsoft RLE needs pictures of 8 bits a pixel (256 colours), not"
refused "save src.avi -c MRLE" 1 "...avitool: src-rle.avi: $rle 24 bits)" "$avitool" save src.avi src-rle.avi -c MRLE
four_bits() {
  bounded "$avitool" build two.lst four.avi --bits 4 >/dev/null 2>&1 || fail "build four.avi: exit $?"
  check_refused "save four.avi -c MRLE" 1 "...avitool: four-rle.avi: $rle 4 bits)" "$avitool" save four.avi four-rle.avi -c MRLE
}
side "save four.avi -c MRLE" four_bits
refused "recompress src.avi --compressor mrle" 1 "...Unable to save src-rle.avi: $rle 24 bits)" \
  "$avitool" recompress src.avi src-rle.avi --compressor mrle

# 7. An empty position at the end of the video is kept, as the ones before it
# are: 6 frames and an empty position make 7 positions (0.7 s) again.
python3 - gap.avi <<'EOF'
import struct, sys
# Uncompressed 8 x 8 pictures at 24 bits, 10 a second: 6 frames, then a
# chunk of no bytes (an empty position), 7 positions in all.
w, h, frames, positions = 8, 8, 6, 7
def chunk(fcc, data): return fcc + struct.pack('<I', len(data)) + data + (b'\0' if len(data) % 2 else b'')
def lst(kind, data): return chunk(b'LIST', kind + data)
size = w * h * 3
avih = struct.pack('<14I', 100000, 0, 0, 0x10, positions, 0, 1, size, w, h, 0, 0, 0, 0)
strh = b'vids' + b'DIB ' + struct.pack('<IHHIIIIIIII4h', 0, 0, 0, 0, 1, 10, 0, positions, size, 0xFFFFFFFF, 0, 0, 0, w, h)
strf = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, size, 0, 0, 0, 0)
movi, index, at = b'', b'', 4
for i in range(positions):
    data = bytes((i * 40 + k) % 256 for k in range(size)) if i < frames else b''
    index += b'00db' + struct.pack('<III', 0x10 if data else 0, at, len(data))
    movi += chunk(b'00db', data)
    at += 8 + len(data)
body = b'AVI ' + lst(b'hdrl', chunk(b'avih', avih) + lst(b'strl', chunk(b'strh', strh) + chunk(b'strf', strf)))
open(sys.argv[1], 'wb').write(chunk(b'RIFF', body + lst(b'movi', movi) + chunk(b'idx1', index)))
EOF
length() { ffprobe -v error -show_entries stream=nb_frames,duration -of csv=p=0 "$1"; }
empty_end() {
  [ "$(length gap.avi)" = "0.700000,7" ] || fail "gap.avi: ffprobe reads $(length gap.avi), not 7 positions"
  bounded "$avitool" save gap.avi gap-saved.avi 2>/dev/null || fail "save gap.avi: exit $?"
  [ "$(length gap-saved.avi)" = "0.700000,7" ] || fail "save gap.avi: $(length gap-saved.avi), not 7 positions"
  bounded "$avitool" recompress gap.avi gap-msvc.avi >/dev/null 2>&1 || fail "recompress gap.avi: exit $?"
  [ "$(length gap-msvc.avi)" = "0.700000,7" ] || fail "recompress gap.avi: $(length gap-msvc.avi), not 7 positions"
}
side "an empty position at the end" empty_end

# 8. A WAV cut short is used as far as it goes, and build, save and recompress
# each say how much of the sound its header promised it holds, with exit
# status 1 as after every message shown; a WAV of the wrong kind is named in
# one message that says what is wrong.
data=$(grep -obUaP 'data' sound.wav | head -n 1 | cut -d: -f1)
head -c $((data + 8 + 10880)) sound.wav >cut.wav
printf 'RIFF\x10\x00\x00\x00WAVEnot a sound' >kind.wav
cut_sound() {  # cut_sound NAME WANTED_STATUS DONE COMMAND...
  local name=$1 want=$2 done=$3 message status bytes
  shift 3
  message=$(bounded "$@" 2>&1 >/dev/null)
  status=$?
  [ $status = "$want" ] || fail "$name with cut.wav: exit $status, not $want ($message)"
  case $message in
    *"cut.wav ended early: it holds 0.68 s of the 2.00 s of sound its header promises; the 0.68 s it holds were $done."*) ;;
    *) fail "$name with cut.wav does not say how much sound it used: $message" ;;
  esac
  bytes=$(ffmpeg -v error -i cut-out.avi -map 0:a -f s16le - | wc -c)
  [ "$bytes" = 10880 ] || fail "$name with cut.wav: ffmpeg decodes $bytes bytes of sound, not the 10880 of 0.68 s"
}
side "build with cut.wav" cut_sound build 1 used "$avitool" build two.lst cut-out.avi --sound cut.wav
side "save with cut.wav" cut_sound save 1 saved "$avitool" save src.avi cut-out.avi -s cut.wav
side "recompress with cut.wav" cut_sound recompress 1 saved "$avitool" recompress src.avi cut-out.avi --sound cut.wav
# Each of the three usages says that rule.
exit_rules() {
  local command
  for command in build save recompress; do
    bounded "$avitool" "$command" -h 2>&1 | grep -q 'a message was shown\|with a message shown' ||
      fail "avitool $command -h does not say that a message shown is exit status 1"
  done
}
side "the usages' exit status after a message" exit_rules
wrong_kind() {
  local message
  message=$(bounded "$avitool" build two.lst kind-out.avi --sound kind.wav 2>&1 >/dev/null)
  [ $? = 1 ] || fail "build --sound kind.wav: exit status"
  [ "$(grep -c 'avitool: ' <<<"$message")" = 1 ] || fail "build --sound kind.wav: more than one message: $message"
  case $message in *"kind.wav (not an AVI or WAV file it can read)"*) ;; *) fail "build --sound kind.wav: $message" ;; esac
  case $message in *"location not found"*) fail "build --sound kind.wav: $message" ;; esac
}
side "build with kind.wav" wrong_kind

collect

[ "$(md5sum "${inputs[@]}")" = "$sums_before" ] || fail "an input changed: $(md5sum -c <<<"$sums_before" 2>&1 | grep -v ': OK')"
[ $failures -eq 0 ] && echo "avi-inputs: palettes kept, every input refused with its reason, nothing written"
exit $((failures > 0))
