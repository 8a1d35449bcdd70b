#!/usr/bin/env bash
# The command-line tools over bad paths, full disks and bad inputs: every
# failure exits non-zero (never by a signal) with a message and leaves no
# partial output; names after "--" are never options.
# The checks run side by side, each in a folder of its own.
# usage: tool-failures.sh BUILD_DIR     (needs root for mknod, ImageMagick, ffmpeg)
. "$(dirname "$0")/harness.sh" "$1"
cd "$work" || exit 1

convert -size 32x24 gradient:red-blue -type TrueColor BMP3:good.bmp || fail "ImageMagick convert"
ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=5 -t 1 -c:v rawvideo -pix_fmt bgr24 src.avi || fail "ffmpeg"
: >empty.bmp
mkdir dir.bmp dir.png
mknod full c 1 7 || fail "mknod needs root"
touch plain-file
long=$work/$(printf 'x%.0s' $(seq 1 5000))

# expect_failure NAME OUTPUT COMMAND...: a non-zero exit below 128 with a
# message on stderr, and OUTPUT (when not "-") neither made nor left as
# anything but what it was. With said=TEXT (and status=N) set for the call,
# the message must be TEXT (and the exit status N). Each is a case of its
# own; check_failure makes the same checks within a case.
expect_failure() { side "$1" check_failure "$@"; }
check_failure() {
  local name=$1 out=$2
  shift 2
  local before=none
  [ "$out" != - ] && [ -e "$out" ] && before=$(stat -c %F "$out")
  local message status
  message=$("$@" 2>&1 >/dev/null)
  status=$?
  [ $status -ne 137 ] || fail "$name: still running after its time bound"
  if [ $status -eq 0 ] || [ $status -ge 126 ]; then fail "$name: exit $status ($message)"; fi
  [ -n "$message" ] || fail "$name: no message"
  case $message in *bad_alloc* | *terminate* | *Aborted*) fail "$name: says only: $message" ;; esac
  [ -z "${said-}" ] || [ "$message" = "$said" ] || fail "$name: said \"$message\", not \"$said\""
  [ -z "${status_wanted-}" ] || [ "$status" = "$status_wanted" ] || fail "$name: exit $status, not $status_wanted"
  if [ "$out" != - ]; then
    local after=none
    [ -e "$out" ] && after=$(stat -c %F "$out")
    [ "$after" = "$before" ] || fail "$name: output was $before, now $after"
  fi
  for f in .*.tmp ~*; do [ -e "$f" ] && fail "$name: left $f"; done
}
# The same with writes refused by the file size limit (SIGXFSZ ignored, so a
# write fails as on a full disk).
no_room() { (trap '' XFSZ; ulimit -f 0; bounded "$@"); }

expect_failure "imgdecode, disk full" out.ppm no_room "$bin/imgdecode" -o out.ppm good.bmp
expect_failure "imgdecode, device full" full "$bin/imgdecode" -o full good.bmp
expect_failure "imgconvert, disk full" out.jpg no_room "$bin/imgconvert" good.bmp out.jpg
expect_failure "imgconvert, device full" full "$bin/imgconvert" --to bmp good.bmp full
expect_failure "imgconv, disk full" out.jpg no_room "$bin/imgconv" good.bmp out.jpg
expect_failure "imgconv, copy to a full disk" copy.bmp no_room "$bin/imgconv" good.bmp copy.bmp
expect_failure "imgconv, empty to JPEG" out.jpg "$bin/imgconv" empty.bmp out.jpg
expect_failure "imgconv, folder to JPEG" out.jpg "$bin/imgconv" dir.bmp out.jpg
expect_failure "imgconv, folder to BMP" out.bmp "$bin/imgconv" dir.bmp out.bmp
expect_failure "imgconv, empty copy" out.bmp "$bin/imgconv" empty.bmp out.bmp
expect_failure "avitool extract, folder is a file" - "$bin/avitool" extract src.avi plain-file
expect_failure "avitool extract, under /proc" - "$bin/avitool" extract src.avi /proc/frames
expect_failure "avitool extract, name too long" - "$bin/avitool" extract src.avi "$long"
expect_failure "avitool extract, disk full" frames/f0001.bmp no_room "$bin/avitool" extract src.avi frames

# An AVI that cannot be read is named with the layer's words and then the
# system's reason, or that the file ends inside its headers; nothing is
# written. An unreadable file is read by a user that may not read it.
as_nobody=()
[ "$(id -u)" -eq 0 ] && as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 755 "$work"
mkdir -m 777 shared
mkdir folder.avi
mkfifo fifo.avi
cp src.avi unreadable.avi
chmod 000 unreadable.avi
head -c 100 src.avi >headers-cut.avi
for input in folder.avi:"File Open Error. (Is a directory)" fifo.avi:"File Open Error. (Is a FIFO)" \
  missing.avi:"File Open Error. (No such file or directory)" unreadable.avi:"File Open Error. (Permission denied)" \
  headers-cut.avi:"File Read Error (the file ends inside its headers)"; do
  name=${input%%:*} words=${input#*:}
  # Each command is bounded: one that opens the FIFO would wait for a writer
  # for ever; it is killed, and named by its exit.
  run=(bounded)
  [ "$name" = unreadable.avi ] && run=(bounded "${as_nobody[@]}")
  said="avitool: $name: $words" status_wanted=1 expect_failure "avitool info $name" - "${run[@]}" "$bin/avitool" info "$name"
  said="avitool: $name: $words" status_wanted=1 expect_failure "avitool save $name" shared/out.avi "${run[@]}" "$bin/avitool" save "$name" shared/out.avi
  said="Reader: Unable to Open $name (${words#*(}" status_wanted=1 \
    expect_failure "avitool extract $name" shared/frames "${run[@]}" "$bin/avitool" extract "$name" shared/frames
  said=" Unable to Open $name (${words#*(}" status_wanted=1 \
    expect_failure "avitool recompress $name" shared/out.avi "${run[@]}" "$bin/avitool" recompress "$name" shared/out.avi
done
# A FIFO as its own target: refused as what it is, nothing written into it.
said=" Unable to Open fifo.avi (Is a FIFO)" status_wanted=1 \
  expect_failure "avitool recompress fifo.avi fifo.avi" fifo.avi bounded "$bin/avitool" recompress fifo.avi fifo.avi

# A missing, a folder and a FIFO input are "file not readable" (101).
mkfifo fifo.png
not_readable() {
  local input message
  for input in missing.png dir.png fifo.png; do
    message=$(bounded "$bin/imgconvert" "$input" out.bmp 2>&1)
    case $message in *"status 101"*) ;; *) fail "imgconvert $input: $message" ;; esac
  done
}
side "imgconvert, inputs not readable" not_readable

# Names that start with '-' after "--".
cp good.bmp ./-in.bmp
after_dashes() {
  bounded "$bin/imgdecode" -o ./-out.ppm -- -in.bmp || fail "imgdecode -- -in.bmp"
  bounded "$bin/imgconvert" -- -in.bmp -out.bmp || fail "imgconvert -- -in.bmp -out.bmp"
  compare -metric AE ./-out.bmp good.bmp null: 2>/dev/null || fail "imgconvert -- wrote another picture"
  compare -metric AE ./-out.ppm good.bmp null: 2>/dev/null || fail "imgdecode -- wrote another picture"
}
side "names after --" after_dashes
expect_failure "imgdecode, unknown option" - bounded "$bin/imgdecode" -in.bmp
expect_failure "imgconvert, unknown option" - bounded "$bin/imgconvert" -in.bmp out.bmp

# landview's settings file as a folder, a FIFO and a huge file: ignored with
# one message, the defaults used (640 x 480).
"$bin/lemtool" new metric 20 20 10 map.lem || fail "lemtool new"
landview_settings() {  # landview_settings KIND
  local kind=$1 config=$PWD/config-$1 ini told status
  ini=$config/Harrowfen/Morrisk/2.0.ini
  mkdir -p "$(dirname "$ini")"
  case $kind in
    folder) mkdir "$ini" ;;
    fifo) mkfifo "$ini" ;;
    large) { printf '[General]\nViewWidth=64\n'; head -c 3000000 /dev/zero | tr '\0' ';'; } >"$ini" ;;
  esac
  told=$(XDG_CONFIG_HOME=$config bounded "$bin/landview" map.lem "view-$kind.bmp" 2>&1 >/dev/null)
  status=$?
  [ $status -eq 0 ] || fail "landview with a $kind settings file: exit $status: $told"
  [ "$(grep -c 'is ignored' <<<"$told")" -eq 1 ] || fail "landview with a $kind settings file said: $told"
  [ "$(identify -format '%wx%h' "view-$kind.bmp" 2>/dev/null)" = 640x480 ] || fail "landview $kind: not the default size"
}
for kind in folder fifo large; do
  side "landview, a $kind settings file" landview_settings $kind
done

# The map tool loads no window-system library (it starts as fast as any
# small program); a message it has to show goes to standard error.
if ldd "$bin/lemtool" | grep -Ei 'libQt|libX11|libxcb|libGL|libEGL|libfontconfig|libfreetype'; then
    fail "lemtool links a window-system library"
fi
# Nor do the image decoders' tools load the toolkit.
for tool in imgdecode imgconvert; do
  ldd "$bin/$tool" | grep -E 'libQt' && fail "$tool links the window toolkit"
done
bounded "$bin/lemtool" new metric 21 21 10 small.lem >/dev/null || fail "lemtool new"
bounded "$bin/lemtool" dump small.lem | grep -q '^Cells: 400$' || fail "lemtool dump"

# lemtool import: the imports that make a map of their own (Vistapro DEM,
# bitmap, auto-sized xyz) never read the current map, so a missing or
# damaged one does not stop them, and when they fail they say only their own
# failure; one that reads into it is refused, naming it first. Bytes of a bad
# value that are not printable text are shown escaped.
bounded "$bin/lemtool" export vistapro small.lem good.dem || fail "lemtool export vistapro"
head -c 300 small.lem >damaged.lem
own_map() {  # own_map CURRENT
  local current=$1 source format file columns told
  for source in "vistapro good.dem 258" "bmp good.bmp 32"; do
    read -r format file columns <<<"$source"
    rm -f own.lem
    told=$(bounded "$bin/lemtool" import "$format" "$file" "$current" own.lem 2>&1) || fail "lemtool import $format over $current: $told"
    bounded "$bin/lemtool" dump own.lem 2>/dev/null | grep -q "^Columns: $columns\$" || fail "lemtool import $format over $current: no map made"
  done
}
for current in missing.lem damaged.lem; do
  side "lemtool import of a map of its own, over $current" own_map "$current"
done
# 10^7 / 10 points square: more than a map may hold.
printf 'M,0,0,99999999,99999999,10,10,\n\n0\n5,5,3\n' >huge.xyz
while IFS='|' read -r format file reason where; do
  for current in missing.lem damaged.lem; do
    said="lemtool: $reason"$'\n'"File: $where" status_wanted=1 \
      expect_failure "lemtool import $format $file over $current" own.lem bounded "$bin/lemtool" import "$format" "$file" "$current" own.lem
  done
done <<'ROWS'
bmp|missing.bmp|The file cannot be opened (No such file or directory)|missing.bmp
xyz|huge.xyz|E0005 Create Map Failed: too many grid points|huge.xyz, line 1
vistapro|good.bmp|Not a Vistapro DEM of 258 x 258 heights, or the file is cut short|good.bmp
ROWS
printf '5 6\n' >heights.txt
no_map() {  # no_map CURRENT
  local current=$1 told
  check_failure "lemtool import text over $current" text.lem bounded "$bin/lemtool" import text heights.txt "$current" text.lem
  told=$(bounded "$bin/lemtool" import text heights.txt "$current" text.lem 2>&1)
  case $told in
    *"$current"*$'\n'"lemtool: There is no map to import into"*) ;;
    *) fail "lemtool import text over $current does not name it, then refuse: $told" ;;
  esac
}
for current in missing.lem damaged.lem; do
  side "lemtool import text over $current" no_map "$current"
done
# The names of the files are shown escaped too: a terminal acts on none of
# their bytes.
escaped_names() {
  local escape told
  escape=$(printf '\033')
  told=$(bounded "$bin/lemtool" import text "n${escape}[31m.txt" "m${escape}.lem" text.lem 2>&1)
  case $told in
    *"$escape"*) fail "lemtool import writes a name's escape byte raw: $told" ;;
    *'m\x1b.lem'*'File: n\x1b[31m.txt'*) ;;
    *) fail "lemtool import does not name its files escaped: $told" ;;
  esac
}
side "lemtool import, names escaped" escaped_names
# A flight script of three path points (one frame).
printf '[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n' >good.srp
printf '%11.4f,%11.4f,%11.4f,%11.4f,%11.4f\r\n' 900 0 600 0 0 850 50 600 0 0 800 100 600 0 0 >>good.srp
printf '[Control Points]\r\n10,20,300\r\n[View Points]\r\n30,40\r\n[Path Parameters]\r\nHeight=300\r\nMinHeight=50\r\nSpeed=Normal\r\n' >>good.srp
# Every message that names a file shows the name escaped: the file that
# cannot be created or opened, and the map a load refused.
names_in_messages() {
  local escape what wanted command told argv
  escape=$(printf '\033')
  local named="e${escape}[31m" shown='e\x1b[31m'
  head -c 300 small.lem >"cut$named.lem"
  head -c 500 good.bmp >"cut$named.bmp"
  printf 'hello\n' >"text$named.jpg"
  bounded "$bin/lemtool" import bmp good.bmp small.lem "full$named.lem" || fail "lemtool import bmp"
  while IFS='|' read -r what wanted command; do
    read -ra argv <<<"${command//NAME/$named}"
    told=$(bounded "$bin/${argv[0]}" "${argv[@]:1}" 2>&1 >/dev/null)
    case $told in
      *"$escape"*) fail "$what writes a name's escape byte raw: $told" ;;
      *"${wanted//NAME/$shown}"*) ;;
      *) fail "$what does not name its file escaped: $told" ;;
    esac
  done <<'ROWS'
lemtool import, Cannot create file|Cannot create file nodir/NAME.lem|lemtool import text heights.txt small.lem nodir/NAME.lem
lemtool copy, Cannot create file|Cannot create file nodir/NAME.lem|lemtool copy small.lem nodir/NAME.lem
lemtool export, Cannot create file|Cannot create file nodir/NAME.txt|lemtool export ascii small.lem nodir/NAME.txt
lemtool dump, Cannot open file|Cannot open file NAME.lem (No such file or directory)|lemtool dump NAME.lem
lemtool export, Cannot open file|Cannot open file NAME.lem (No such file or directory)|lemtool export ascii NAME.lem out.txt
lemtool dump, the refused map|cutNAME.lem: E0049|lemtool dump cutNAME.lem
lemtool import, the refused map|cutNAME.lem: E0049|lemtool import text heights.txt cutNAME.lem text.lem
landview, Cannot open file|Cannot open file NAME.lem (No such file or directory)|landview NAME.lem out.bmp
landview, script|Cannot open file NAME.srp (No such file or directory)|landview small.lem --script NAME.srp --frames frames
landview, the refused map|cutNAME.lem: E0049 Invalid lem file: the header is incomplete|landview cutNAME.lem out.bmp
landview, the refused map of a script|cutNAME.lem: E0049 Invalid lem file: the header is incomplete|landview cutNAME.lem --script good.srp --frames frames
lemtool interpolate, Cannot open file|Cannot open file NAME.lem (No such file or directory)|lemtool interpolate NAME.lem out.lem --rect 0,0,3,3
lemtool interpolate, the refused map|cutNAME.lem: E0049 Invalid lem file: the header is incomplete|lemtool interpolate cutNAME.lem out.lem --rect 0,0,3,3
lemtool interpolate, no null point|fullNAME.lem: the rectangle 0,0,3,3 holds no null height: there is nothing to fill|lemtool interpolate fullNAME.lem out.lem --rect 0,0,3,3
imgconv, a cut picture|cannot read cutNAME.bmp (the file ends before the picture's last row)|imgconv cutNAME.bmp out.jpg
imgconv, no JPEG|cannot read textNAME.jpg (Not a JPEG file: starts with 0x68 0x65)|imgconv textNAME.jpg out.bmp
imgdecode, the picture|decoding NAME.bmp (No such file or directory) failed|imgdecode -o out.ppm NAME.bmp
imgdecode, the output|cannot write nodir/NAME.ppm|imgdecode -o nodir/NAME.ppm good.bmp
imgconvert, the picture|cannot read NAME.bmp (status 101): No such file or directory|imgconvert NAME.bmp out.bmp
imgconvert, the output|Can't write output image nodir/NAME.bmp|imgconvert good.bmp nodir/NAME.bmp
imgconv, the picture|cannot read NAME.bmp (No such file or directory)|imgconv NAME.bmp out.jpg
imgconv, the output|Cannot create file nodir/NAME.bmp|imgconv good.bmp nodir/NAME.bmp
ROWS
}
side "names escaped in every message" names_in_messages
# The names a tool prints when it has done its work are escaped as well: a
# control byte, BEL and a byte that is not UTF-8 in the picture's name, an
# escape in the script's.
names_on_success() {
  local raw told argv
  raw=$(printf 'e\033[31m\007\377')
  cp good.srp "s$raw.srp"
  while IFS='|' read -r what wanted command; do
    read -ra argv <<<"${command//NAME/$raw}"
    told=$(bounded "$bin/landview" small.lem "${argv[@]}" 2>&1)
    case $told in
      *$'\033'* | *$'\007'* | *$'\377'*) fail "$what prints a name's bytes raw: $told" ;;
      "${wanted}: "*) ;;
      *) fail "$what does not name its file escaped: $told" ;;
    esac
  done <<'ROWS'
landview, the picture|oe\x1b[31m\x07\xff.bmp|oNAME.bmp --size 40x30
landview, the script|se\x1b[31m\x07\xff.srp|--script sNAME.srp --frames . --size 20x20
ROWS
}
side "names escaped on success" names_on_success
printf '12 13\n14 \177M\377\\1 15\n' >bytes.txt
escaped_bytes() {
  local told
  check_failure "lemtool import text, bytes" bytes.lem bounded "$bin/lemtool" import text bytes.txt small.lem bytes.lem
  told=$(bounded "$bin/lemtool" import text bytes.txt small.lem bytes.lem 2>&1)
  case $told in *'Invalid numeric input "\x7fM\xff\\1"'*) ;; *) fail "lemtool import text, bytes: $told" ;; esac
}
side "lemtool import text, bytes" escaped_bytes
collect

# Nothing was written over the inputs the cases share.
cmp -s unreadable.avi src.avi || fail "unreadable.avi was changed"
head -c 100 src.avi | cmp -s - headers-cut.avi || fail "headers-cut.avi was changed"
[ -z "$(ls -A shared)" ] || fail "something was written: $(ls -A shared)"
[ -p fifo.avi ] || fail "fifo.avi is no longer a FIFO"

[ $failures -eq 0 ] && echo "tool-failures: every failure reported, nothing partial left"
exit $((failures > 0))
