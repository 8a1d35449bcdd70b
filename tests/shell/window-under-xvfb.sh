#!/bin/sh
# Runs the host on the X display given until a window whose title contains
# TITLE shows; when SHOT is not "-", takes screenshots of the whole screen
# into it until CHECK (shell code given the screenshot as $1) is true, then
# sends KEY to that window. A host that does not end within 60 s, or a
# screen that does not pass CHECK within 30 s, fails the run.
#   window-under-xvfb.sh TITLE KEY SHOT CHECK HOST ARGS...
set -eu
title=$1 key=$2 shot=$3 check=$4
shift 4
unset QT_QPA_PLATFORM
timeout 60 "$@" &
pid=$!
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break  # the host has ended without one
  sleep 0.1
done
[ -n "$window" ] || { kill "$pid" 2>/dev/null || true; echo "no window \"$title\" appeared"; exit 1; }
if [ "$shot" != "-" ]; then
  passed=
  for _ in $(seq 1 150); do
    import -window root "$shot"
    if sh -c "$check" check "$shot"; then passed=1; break; fi
    sleep 0.2
  done
  [ -n "$passed" ] || { kill "$pid" 2>/dev/null || true; echo "the screen never passed: $check"; exit 1; }
fi
xdotool windowfocus --sync "$window"
xdotool key "$key"
wait "$pid"
