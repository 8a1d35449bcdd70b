#!/bin/sh
# Runs the host on the X display given until a window whose title contains
# TITLE shows, lets it settle, takes a screenshot of the whole screen (SHOT may
# be "-" for none) and sends KEY to that window. A host that does not end
# within 30 s is stopped and the run fails.
#   window-under-xvfb.sh TITLE KEY SETTLE SHOT HOST ARGS...
set -eu
title=$1 key=$2 settle=$3 shot=$4
shift 4
unset QT_QPA_PLATFORM
timeout 30 "$@" &
pid=$!
window=
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { kill "$pid"; echo "no window \"$title\" appeared"; exit 1; }
sleep "$settle"
[ "$shot" = "-" ] || import -window root "$shot"
xdotool windowfocus --sync "$window"
xdotool key "$key"
wait "$pid"
