#!/usr/bin/env bash
# End to end under Xvfb: dromlet started in a folder holding an AVI made by
# ffmpeg; xdotool selects the file, presses "Compress + Save", confirms the
# compression dialog and names the new file in the save dialog. The new AVI
# must be readable by ffprobe with every frame, the desktop opener (a fake
# one on PATH) must get it, and a screenshot of the screen must not be blank.
# Usage: dromlet_xvfb.sh PATH/TO/dromlet   (starts its own X server)
set -euo pipefail
dromlet=$(realpath "$1")
if [ -z "${DISPLAY:-}" ] || [ "${DROMLET_XVFB_INNER:-}" != 1 ]; then
  exec env DROMLET_XVFB_INNER=1 "$(dirname "$0")/../with-xvfb.sh" -s '-screen 0 1024x768x24' bash "$0" "$dromlet"
fi
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/cfg"
printf '#!/bin/sh\necho "$@" >> "%s/opened.txt"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 2 -c:v rawvideo -pix_fmt bgr24 "$work/clip.avi"
cd "$work"
export PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/cfg"
unset QT_QPA_PLATFORM  # the real window system of the X server

wait_window() {  # name pattern; prints the window id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}

gone() {  # name pattern: true once no such window shows, within 10 s
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

"$dromlet" &
pid=$!
wid=$(wait_window '^Dromlet$')
# The only AVI is the first line of the file list; the first picture button
# is at the window's top left. Clicks the window did not take yet (it may
# still be laying itself out) are made again until the compression dialog
# shows.
for try in $(seq 10); do
  xdotool mousemove --window "$wid" 30 185 click 1
  xdotool mousemove --window "$wid" 56 22 click 1
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Video Compression$' >/dev/null 2>&1 && break 2
    sleep 0.1
  done
done
wait_window '^Video Compression$' > /dev/null
xdotool key Return
# The name is typed (over whatever the field holds) until the dialog takes it.
for try in $(seq 5); do
  dialog=$(wait_window '^Save New Compressed AVI as')
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type new.avi
  xdotool key Return
  gone '^Save New Compressed AVI as' && break
done
for _ in $(seq 300); do [ -s opened.txt ] && break; sleep 0.1; done
# The screenshot once the screen shows something, within 30 s.
for _ in $(seq 150); do
  import -window root shot.png
  deviation=$(convert shot.png -format '%[fx:standard_deviation]' info:)
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.01) }' && break
  sleep 0.2
done

frames=$(ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames -of csv=p=0 new.avi)
[ "$frames" = 20 ] || { echo "new.avi has $frames frames, not 20"; exit 1; }
grep -q 'new.avi' opened.txt || { echo "the player was not started on new.avi"; exit 1; }
awk -v d="$deviation" 'BEGIN { exit !(d > 0.01) }' || { echo "the screenshot is blank"; exit 1; }
echo "dromlet under Xvfb: new.avi with $frames frames, player started, screenshot not blank"
