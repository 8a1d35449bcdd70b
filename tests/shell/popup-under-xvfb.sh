#!/bin/sh
# Runs the host for one image on the X display given, waits for its popup
# menu, takes a screenshot of the whole screen and closes the menu with Esc.
# A host that does not end within 30 s is stopped and the run fails.
#   popup-under-xvfb.sh HOST IMAGE SHOT.png
set -eu
host=$1 image=$2 shot=$3
QT_QPA_PLATFORM=xcb timeout 30 "$host" "$image" &
pid=$!
found=
for _ in $(seq 1 100); do
  if xdotool search --onlyvisible --classname oblimar32-host >/dev/null 2>&1; then found=1; break; fi
  sleep 0.1
done
[ -n "$found" ] || { kill "$pid"; echo "no popup appeared"; exit 1; }
sleep 0.3
import -window root "$shot"
xdotool key Escape
wait "$pid"
