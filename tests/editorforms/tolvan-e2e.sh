#!/bin/bash
# tolvan under Xvfb, driven with xdotool: open a map from the command line,
# give one grid point a new height through the Set Height dialog, save,
# close, and check that the saved file holds the edit and that a screenshot
# of the window is not blank.
#   tolvan-e2e.sh TOLVAN LEMTOOL
# Inside Xvfb it runs itself again with --inside.
set -euo pipefail
tolvan=$1 lemtool=$2
for tool in Xvfb xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

if [ "${3:-}" != --inside ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$lemtool" new metric 21 21 50 "$work/map.lem"
  # Heights round point (10, 10), where the click lands.
  for c in 9 10 11; do for r in 9 10 11; do
    "$lemtool" height "$work/map.lem" $c $r 100 "$work/map.lem"
  done; done
  WORK=$work timeout 90 "$(dirname "$0")/../with-xvfb.sh" -s '-screen 0 1280x1024x24' "$0" "$tolvan" "$lemtool" --inside
  "$lemtool" dump "$work/map.lem" > "$work/dump.txt"
  grep -q '^HeightRange: 100 321$' "$work/dump.txt" || { echo "the edit is not in the saved map"; grep HeightRange "$work/dump.txt"; exit 1; }
  echo "tolvan end to end: ok"
  exit 0
fi

. "$(dirname "$0")/tolvan-xvfb.sh"
start_tolvan "$tolvan" "$WORK/map.lem"
# The view starts below the menu and tool bar, right of the palette; at
# zoom 5 grid point (10, 10) lies 51 pixels into it. A click the window did
# not take yet (it may still be laying itself out) is made again until the
# dialog shows.
dialog=
for _ in $(seq 10); do
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + 174 + 51)) $((Y + 61 + 51)) click 1
  dialog=$(timeout 3 xdotool search --sync --onlyvisible --name '^Set Height$' | head -1 || true)
  [ -n "$dialog" ] && break
done
[ -n "$dialog" ] || { echo "no Set Height dialog"; exit 1; }
timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 50 321
xdotool key Return
# The screenshot once the window shows the map, within 30 s.
colours=0
for _ in $(seq 150); do
  import -window root "$WORK/shot.png"
  colours=$(identify -format '%k' "$WORK/shot.png")
  [ "$colours" -gt 20 ] && break
  sleep 0.2
done
[ "$colours" -gt 20 ] || { echo "blank screenshot ($colours colours)"; exit 1; }
# File > Save, and File > Exit, each given again (after Escape closes a menu
# left open) until it has taken effect.
saved() { "$lemtool" dump "$WORK/map.lem" | grep -q '^HeightRange: 100 321$'; }
for _ in $(seq 5); do
  timeout 5 xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key alt+f
  xdotool key s
  for _ in $(seq 50); do saved && break 2; sleep 0.1; done
  xdotool key Escape
done
for _ in $(seq 5); do
  timeout 5 xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key alt+f
  xdotool key x
  for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break 2; sleep 0.2; done
  xdotool key Escape
done
if kill -0 $pid 2>/dev/null; then echo "tolvan did not close"; exit 1; fi
wait $pid || { echo "tolvan failed"; cat "$WORK/tolvan.log"; exit 1; }
