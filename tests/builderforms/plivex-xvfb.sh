#!/bin/bash
# End-to-end run of plivex under Xvfb, driven by xdotool: opens a frame list
# file of three images through the Project menu and the file dialog, clicks
# the first frame, takes a screenshot (which must show more than a blank
# screen, and the first frame's preview), and closes the program through the menu (which must write
# "Plivex.ini").
#   plivex-xvfb.sh PLIVEX [SCREENSHOT]
# Run on a private X server (the CTest entry starts one with tests/with-xvfb.sh).
set -euo pipefail
plivex=$1
shot=${2:-}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for tool in xdotool import convert identify; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

convert -size 160x120 gradient:red-blue "$work/f1.bmp"
convert -size 160x120 xc:green -fill white -draw "rectangle 40,30 120,90" "$work/f2.jpg"
convert -size 160x120 xc:yellow -fill black -draw "circle 80,60 80,20" -type TrueColor "$work/f3.tga"
printf '%s\r\n' "$work/f1.bmp" "$work/f2.jpg" "$work/f3.tga" > "$work/three.lst"

export XDG_CONFIG_HOME=$work/config
# The real window system (the test runs may ask for the off-screen one).
export QT_QPA_PLATFORM=xcb
"$plivex" & pid=$!

source "$(dirname "$0")/find-window.sh"

# Chooses an item of the Project menu by its underlined letter; a busy
# machine may swallow the first try.
project_menu() {
    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers Escape alt+p
    sleep 0.3
    xdotool key "$1"
}

main=$(find_window Plivex) || { echo "no main window" >&2; exit 1; }
sleep 0.5
for try in 1 2 3; do
    project_menu o
    dialog=$(find_window " Open File List ..." 30) && break
done
[ -n "${dialog:-}" ] || { echo "no file list dialog" >&2; exit 1; }
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 5 "$work/three.lst"
xdotool key Return
# On a busy machine the first Return may only take the name completer's
# choice (the dialog then shows the folder with "three.lst" typed): once
# more.
sleep 0.5
xdotool search --name "^ Open File List" >/dev/null 2>&1 && xdotool key Return
# The list is read; the caption goes back to "Plivex".
for i in $(seq 1 100); do
    [ "$(xdotool getwindowname "$main")" = Plivex ] && ! xdotool search --name "^ Open File List" >/dev/null 2>&1 && break
    sleep 0.1
done
eval "$(xdotool getwindowgeometry --shell "$main")"
# Clicks the first frame button (near the top of the list on the left) until
# the screenshot shows its preview: the list may still be being filled.
red=0
for try in 1 2 3 4 5 6; do
    sleep 0.5
    xdotool mousemove $((X + 60)) $((Y + 40)) click 1
    sleep 0.5
    import -window root "$work/shot.png"
    red=$(convert "$work/shot.png" -fuzz 10% -fill black +opaque red -fill white -opaque red \
          -format "%[fx:round(mean*w*h)]" info:)
    [ "$red" -ge 1000 ] && break
done
[ -n "$shot" ] && cp "$work/shot.png" "$shot"
colours=$(identify -format %k "$work/shot.png")
echo "screenshot colours: $colours, red preview pixels: $red"
[ "$colours" -ge 50 ] || { echo "the screenshot is (nearly) blank" >&2; exit 1; }
[ "$red" -ge 1000 ] || { echo "no preview of the first frame" >&2; exit 1; }

for try in 1 2 3; do
    project_menu x
    for i in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.1
    done
done
if kill -0 "$pid" 2>/dev/null; then echo "plivex did not end after Exit" >&2; exit 1; fi
wait "$pid" || { echo "plivex ended with an error" >&2; exit 1; }
grep -q '^\[AVIListWnd\]' "$XDG_CONFIG_HOME/Plivex.ini" || { echo "no settings written" >&2; exit 1; }
echo "plivex end-to-end run passed"
