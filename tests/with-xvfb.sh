#!/usr/bin/env bash
# Runs a command on a private X server, like `xvfb-run -a -s ARGS`, but the
# server picks its own free display (-displayfd), so any number of these can
# start at once without racing for a display number.
#   with-xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
# The server does not reset when its last client goes (-noreset): a reset
# refuses the clients that come meanwhile, and the scripts' short-lived
# xdotool clients would make one between the program's connections. The
# command starts only once a client has talked to the server; a server that
# cannot be reached is replaced by a new one (three tries in all).
set -euo pipefail
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args=$2
  shift 2
fi
work=$(mktemp -d)
stop_server() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
  return 0
}
cleanup() {
  stop_server
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"

# Starts a server; true when a client could talk to it, with DISPLAY set.
start_server() {
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local display=""
  read -r -t 30 display < "$work/display" || true
  [ -n "$display" ] || return 1
  export DISPLAY=":$display"
  for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

unset XAUTHORITY
started=no
for attempt in 1 2 3; do
  if start_server; then
    started=yes
    break
  fi
  echo "with-xvfb: the X server of try $attempt could not be reached${DISPLAY:+ on $DISPLAY}" >&2
  stop_server
done
if [ $started = no ]; then
  echo "with-xvfb: the X server did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
set +e
"$@"
status=$?
set -e
exit "$status"
