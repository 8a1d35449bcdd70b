#!/bin/sh
# Runs the host for one image on the X display given, waits for its popup
# menu and its preview to be drawn (more than 500 colours where the popup
# opens, the middle of the screen), keeps a screenshot of the whole screen
# and closes the menu with Esc. A host that does not end within 60 s, or a
# preview that is not drawn within 30 s, fails the run.
#   popup-under-xvfb.sh HOST IMAGE SHOT.png
set -eu
host=$1 image=$2 shot=$3
QT_QPA_PLATFORM=xcb timeout 60 "$host" "$image" &
pid=$!
found=
for _ in $(seq 1 300); do
  if xdotool search --onlyvisible --classname oblimar32-host >/dev/null 2>&1; then found=1; break; fi
  kill -0 "$pid" 2>/dev/null || break  # the host has ended without one
  sleep 0.1
done
[ -n "$found" ] || { kill "$pid" 2>/dev/null || true; echo "no popup appeared"; exit 1; }
drawn=
for _ in $(seq 1 150); do
  import -window root "$shot"
  colours=$(convert-im6.q16 "$shot" -crop 200x120+400+300 +repage -format '%k' info:)
  if [ "${colours:-0}" -gt 500 ]; then drawn=1; break; fi
  sleep 0.2
done
[ -n "$drawn" ] || { kill "$pid" 2>/dev/null || true; echo "no preview was drawn in the popup"; exit 1; }
xdotool key Escape
wait "$pid"
