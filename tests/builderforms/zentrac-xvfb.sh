#!/bin/bash
# End-to-end run of the capture tool under Xvfb, driven by xdotool: an xlogo
# window is picked by dragging from the target icon (framed in navy while
# picking; the caption then names it), captured into the frame list (the
# temporary BMP equals ImageMagick's own reading of the window), and the
# whole screen to the clipboard (read back with xclip, equal to ImageMagick's
# reading of the root window).
#   zentrac-xvfb.sh PLIVEX [SCREENSHOT]
# Run on a private X server (the CTest entry starts one with tests/with-xvfb.sh).
set -euo pipefail
plivex=$1
shot=${2:-}
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
for tool in xdotool import compare identify xlogo xclip; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

export XDG_CONFIG_HOME=$work/config TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
# The real window system (the test runs may ask for the off-screen one).
unset QT_QPA_PLATFORM

source "$(dirname "$0")/find-window.sh"
# Waits until the window's caption is the text given.
wait_caption() {
    local i
    for i in $(seq 1 50); do
        [ "$(xdotool getwindowname "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    echo "caption is \"$(xdotool getwindowname "$1")\", not \"$2\"" >&2
    return 1
}
same_image() {  # same_image A B: ImageMagick counts no differing pixel
    local ae
    ae=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [ "$ae" = 0 ] || { echo "$3: $ae pixels differ" >&2; return 1; }
}

xlogo -geometry 240x180+700+300 & pids+=($!)
logo=$(find_window xlogo) || { echo "no xlogo window" >&2; exit 1; }
"$plivex" & pids+=($!)
main=$(find_window Plivex) || { echo "no main window" >&2; exit 1; }
sleep 0.5
# Tools > Capture an image from another window.
cwnd=""
for try in 1 2 3; do
    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers Escape alt+t
    sleep 0.3
    xdotool key Return
    cwnd=$(find_window Capture 30) && break
done
[ -n "$cwnd" ] || { echo "no capture window" >&2; exit 1; }
xdotool windowmove --sync "$cwnd" 100 650
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$cwnd")"
part=$((WIDTH / 7)) mid=$((Y + HEIGHT / 4))
click_part() { xdotool mousemove $((X + part * $1 + part / 2)) $mid click 1; }

# Pick: press on the target icon, move over the logo, release.
xdotool mousemove $((X + part / 2)) $mid mousedown 1
sleep 0.2
for step in 1 2 3 4; do xdotool mousemove $((X + part / 2 + step * 150)) $((mid - step * 80)); sleep 0.1; done
xdotool mousemove 820 390
sleep 0.3
# The logo is framed in navy while the button is held (the capture below,
# read from the screen, shows the frame is gone after the release).
import -window root "$work/picking.png"
navy=$(convert "$work/picking.png" -fill black +opaque '#000080' -fill white -opaque '#000080' \
       -format "%[fx:round(mean*w*h)]" info:)
[ "$navy" -ge 1000 ] || { echo "no navy frame while picking ($navy pixels)" >&2; exit 1; }
xdotool mouseup 1
wait_caption "$cwnd" "Selected #$logo"

# The target to the frame list through a temporary BMP.
import -window "$logo" "$work/logo.png"
click_part 2
for i in $(seq 1 50); do
    temp=$(find "$TMPDIR" -name '000000t1.BMP' | head -1)
    [ -n "$temp" ] && break
    sleep 0.1
done
[ -n "$temp" ] || { echo "no temporary capture file" >&2; exit 1; }
sleep 0.3
[[ "$(identify -format %m "$temp")" == BMP* ]] || { echo "the capture is not a BMP" >&2; exit 1; }
same_image "$temp" "$work/logo.png" "window capture"

# The whole screen, to the clipboard: roll the drum to "Clipboard".
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 10))
for i in 1 2 3; do xdotool click 1; sleep 0.6; done
click_part 4
wait_caption "$cwnd" "Captured to Clipboard."
# The screen as it was captured: the pointer still rests on the button.
import -window root "$work/root.png"
xclip -selection clipboard -t image/png -o > "$work/clip.png"
same_image "$work/clip.png" "$work/root.png" "screen capture"

import -window root "$work/shot.png"
[ -n "$shot" ] && cp "$work/shot.png" "$shot"
colours=$(identify -format %k "$work/shot.png")
[ "$colours" -ge 50 ] || { echo "the screenshot is (nearly) blank" >&2; exit 1; }
echo "capture tool end-to-end run passed"
