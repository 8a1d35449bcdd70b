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
# process PID ends first or SECONDS pass (a bound for a busy machine, not a
# measure); TEST is polled every 10 ms.
while_running() {
  local pid=$1 tries=$(($2 * 100))
  shift 2
  while [ $tries -gt 0 ]; do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.01
    tries=$((tries - 1))
  done
  return 1
}
