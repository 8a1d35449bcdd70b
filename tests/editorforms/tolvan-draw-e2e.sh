#!/bin/bash
# tolvan under Xvfb, driven with xdotool: drag a straight line with the
# object tool and draw a manual contour, and check on screenshots that the
# rubber line shows while it is dragged, the line stays after the release,
# the contour's red path shows while it is drawn and while its height is
# asked, and goes when the dialog is cancelled.
#   tolvan-draw-e2e.sh TOLVAN LEMTOOL [SHOTS-FOLDER]
# The screenshots are kept in SHOTS-FOLDER when one is given. Inside Xvfb it
# runs itself again with --inside.
set -euo pipefail
tolvan=$1 lemtool=$2 shots=${3:-}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

if [ "${4:-}" != --inside ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$lemtool" new metric 61 61 50 "$work/map.lem"
  WORK=$work timeout 120 "$(dirname "$0")/../with-xvfb.sh" -s '-screen 0 1280x1024x24' \
    "$0" "$tolvan" "$lemtool" "$shots" --inside
  echo "tolvan drawing end to end: ok"
  exit 0
fi

. "$(dirname "$0")/tolvan-xvfb.sh"
start_tolvan "$tolvan" "$WORK/map.lem"

shoot() {
  import -window root "$WORK/$1.png"
  if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$WORK/$1.png" "$shots/"; fi
}
# The colour of one screen pixel as R,G,B.
pixel() {
  import -window root -crop "1x1+$1+$2" +repage "$WORK/pixel.png"
  convert "$WORK/pixel.png" -format '%[fx:round(255*r)],%[fx:round(255*g)],%[fx:round(255*b)]' info:
}
# Waits until the pixel has (or, with "not", no longer has) the colour;
# fails after 20 seconds.
wait_pixel() {
  local x=$1 y=$2 want=$3 negate=${4:-}
  for _ in $(seq 100); do
    local got
    got=$(pixel "$x" "$y")
    if [ -z "$negate" ] && [ "$got" = "$want" ]; then return 0; fi
    if [ -n "$negate" ] && [ "$got" != "$want" ]; then return 0; fi
    sleep 0.2
  done
  echo "pixel $x,$y is $(pixel "$x" "$y"), wanted ${negate:+not }$want"
  return 1
}

eval "$(xdotool getwindowgeometry --shell "$main")"
# The view's top-left corner on the screen; the tool buttons above it
# ("C" manual contour, "O" objects); the "Objects" page of the palette
# with its "Line" shape button.
vx=$((X + 174)) vy=$((Y + 61))
tools_y=$((Y + 38)) contour_x=$((X + 268)) object_x=$((X + 491))
objects_page="$((X + 104)) $((Y + 71))" line_shape="$((X + 86)) $((Y + 335))"
black=0,0,0 white=255,255,255 red=255,0,0
# The new map's heights are null: the plan is white.
wait_pixel $((vx + 122)) $((vy + 102)) "$white"

# The object tool, its line shape, then a drag from (22, 52) to (222, 152).
xdotool mousemove $object_x $tools_y click 1
xdotool mousemove $objects_page click 1
xdotool mousemove $line_shape click 1
xdotool mousemove $((vx + 22)) $((vy + 52)) mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((vx + 22 + 20 * step)) $((vy + 52 + 10 * step))
done
# Halfway, (122, 102), the rubber line shows inverted: black on white.
wait_pixel $((vx + 122)) $((vy + 102)) "$black"
shoot line-dragging
xdotool mouseup 1
# The line stays, in the pen colour (black at start).
wait_pixel $((vx + 122)) $((vy + 102)) "$black"
shoot line-done

# The manual contour: clicks at grid points (6, 40), (40, 40), (40, 55).
xdotool mousemove $contour_x $tools_y click 1
at() { echo $((vx + $1 * 504 / 100)) $((vy + $2 * 504 / 100)); }
xdotool mousemove $(at 6 40) click 1
xdotool mousemove $(at 40 40) click 1
xdotool mousemove $(at 40 55) click 1
wait_pixel $((vx + 121)) $((vy + 202)) "$red"
wait_pixel $((vx + 202)) $((vy + 240)) "$red"
shoot contour
xdotool click 3
dialog=$(find_window '^Set Height$')
[ -n "$dialog" ] || { echo "no Set Height dialog"; exit 1; }
# The dialog opens over the path; moved off it, the exposed view shows the
# path again.
timeout 10 xdotool windowmove --sync "$dialog" 800 600 || xdotool windowmove "$dialog" 800 600
wait_pixel $((vx + 121)) $((vy + 202)) "$red"
wait_pixel $((vx + 202)) $((vy + 240)) "$red"
shoot contour-asked
timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Escape
wait_pixel $((vx + 121)) $((vy + 202)) "$red" not
shoot contour-cancelled
[ "$(pixel $((vx + 122)) $((vy + 102)))" = "$black" ] || { echo "the line went with the contour"; exit 1; }

timeout 5 xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key alt+f
xdotool key x
# Closing asks to save the changed map; the answer is No, given again
# (with the focus on the question) until tolvan has ended.
prompt=$(find_window '^Tolvan$')
[ -n "$prompt" ] || { echo "no question to save the map"; exit 1; }
for _ in $(seq 10); do
  timeout 5 xdotool windowfocus --sync "$prompt" 2>/dev/null || true
  xdotool key n
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.2; done
done
tolvan_ended || { echo "tolvan did not close"; exit 1; }
wait $pid || { echo "tolvan failed"; cat "$WORK/tolvan.log"; exit 1; }
