#!/usr/bin/env bash
# Runs a command on a private X server, like `xvfb-run -a -s ARGS`, but the
# server picks its own free display (-displayfd), so any number of these can
# start at once without racing for a display number.
#   with-xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
set -euo pipefail
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args=$2
  shift 2
fi
work=$(mktemp -d)
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=""
read -r -t 30 display < "$work/display" || true
if [ -z "$display" ]; then
  echo "with-xvfb: the X server did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
set +e
"$@"
status=$?
set -e
exit "$status"
