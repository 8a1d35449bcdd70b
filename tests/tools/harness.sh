# Sourced by the tool test scripts: $bin is the built tools folder (from the
# build folder given as $1), $work a scratch folder removed on exit, and
# fail() counts a failure with its message.
set -u
bin=$(cd "$1" && pwd)/tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# while_running PID SECONDS TEST...: true as soon as TEST holds, false when
# process PID ends first or SECONDS have passed on the clock (a bound for a
# busy machine, not a measure: however long each try takes, the wait ends by
# then); TEST is tried at least once, and polled every 10 ms.
while_running() {
  local pid=$1 deadline=$((SECONDS + $2))
  shift 2
  while :; do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    [ $SECONDS -le "$deadline" ] || return 1
    sleep 0.01
  done
}
