# Sourced by the tool test scripts: $bin is the built tools folder (from the
# build folder given as $1), $work a scratch folder removed on exit, and
# fail() counts a failure with its message. What a tool said reaches the log
# as text: control bytes and bytes above 127 in a message, and in what a case
# printed, are shown escaped (cat -v: ESC as ^[), never raw.
set -u
bin=$(cd "$1" && pwd)/tools
work=$(mktemp -d)
failures=0
fail() { printf 'FAIL: %s\n' "$*" | LC_ALL=C cat -v; failures=$((failures + 1)); }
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

# Cases run side by side
# ----------------------
# `side NAME COMMAND...` starts a case: COMMAND (a program or a function, with
# its arguments: a row of a table) runs in the background, in a folder of its
# own holding a symbolic link to each entry of the current folder (but hidden
# ones and those starting with '~'), so a row names its inputs as before and
# what it writes or leaves is its own. Its standard input is /dev/null, its
# output is kept, and fail() in it counts for the case. At most $side_at_once
# run at a time. `collect` waits for them all, then prints each case's output
# in the order they were started and adds up their failures. For example:
#   expect_failure() { side "$1" check_failure "$@"; }
#   expect_failure "imgconv, empty copy" out.bmp "$bin/imgconv" empty.bmp out.bmp
#   ...
#   collect
# A line is printed as each case starts and as it ends, so a test cut off by
# its time limit still names the cases it had not finished. All cases share
# one deadline, five sixths of the test's limit ($TOOL_TEST_LIMIT seconds,
# set by the test's entry; 600 when the script is run by hand): a case still
# running then is killed with all its processes and named as a failure, with
# what it had printed, so that a fault that hangs every case is named within
# the limit. Within a case, `bounded COMMAND...` kills a command still running
# after a minute (a time only a hang takes) or at the deadline, whichever is
# first.
side_at_once=8
side_deadline=$((${TOOL_TEST_LIMIT:-600} * 5 / 6))
side_root=
side_names=() side_pids=() side_started=() side_took=() side_running=() side_shown=0
side_timer=
trap 'side_stop; rm -rf "$work" ${side_root:+"$side_root"}' EXIT

bounded() {
  local left=$((side_deadline - SECONDS))
  [ $left -le 60 ] || left=60
  [ $left -ge 1 ] || left=1
  timeout -s KILL "$left" "$@"
}

side() {
  local name=$1 n=${#side_names[@]} entries
  shift
  while [ ${#side_running[@]} -ge $side_at_once ]; do side_reap || break; done
  [ -n "$side_timer" ] || {
    sleep $((side_deadline > SECONDS ? side_deadline - SECONDS : 0)) >/dev/null 2>&1 &
    side_timer=$!
  }
  [ -n "$side_root" ] || { side_root=$(mktemp -d) && chmod 755 "$side_root"; }
  mkdir "$side_root/$n"
  entries=("$PWD"/[!~]*)
  if [ -e "${entries[0]}" ] || [ -L "${entries[0]}" ]; then ln -s "${entries[@]}" "$side_root/$n/"; fi
  (
    trap - EXIT
    failures=0
    cd "$side_root/$n" || exit 1
    "$@"
    echo "$failures" >"$side_root/$n.failures"
  ) </dev/null >"$side_root/$n.out" 2>&1 &
  side_names[n]=$name side_pids[n]=$! side_started[n]=$SECONDS
  side_running+=("$n")
  echo "case $((n + 1)) starts: $name"
}

# side_reap: waits for one running case to end and notes it; false once the
# deadline has come (the cases still running are left to side_stop).
side_reap() {
  local pids=() n ended
  for n in "${side_running[@]}"; do pids+=("${side_pids[n]}"); done
  wait -n -p ended "${pids[@]}" "$side_timer" 2>/dev/null
  [ -n "${ended-}" ] && [ "$ended" != "$side_timer" ] || return 1
  local still=()
  for n in "${side_running[@]}"; do
    if [ "${side_pids[n]}" = "$ended" ]; then
      side_took[n]=$((SECONDS - side_started[n]))
      echo "case $((n + 1)) ends after ${side_took[n]} s: ${side_names[n]}"
    else
      still+=("$n")
    fi
  done
  side_running=("${still[@]}")
}

# side_kill PID: stops PID, then every process under it, then kills them all.
side_kill() {
  local child
  kill -STOP "$1" 2>/dev/null
  for child in $(pgrep -P "$1"); do side_kill "$child"; done
  kill -KILL "$1" 2>/dev/null
}

# side_stop: kills every case still running.
side_stop() {
  local n
  for n in "${side_running[@]}"; do
    side_kill "${side_pids[n]}"
    wait "${side_pids[n]}" 2>/dev/null
  done
  side_running=()
  [ -z "$side_timer" ] || kill "$side_timer" 2>/dev/null
}

collect() {
  while [ ${#side_running[@]} -gt 0 ]; do side_reap || break; done
  local late=("${side_running[@]}") n count
  side_stop
  side_timer=
  for ((n = side_shown; n < ${#side_names[@]}; n++)); do
    echo "--- case $((n + 1)): ${side_names[n]}${side_took[n]+ (${side_took[n]} s)}"
    LC_ALL=C cat -v "$side_root/$n.out"
    count=$(cat "$side_root/$n.failures" 2>/dev/null)
    if [[ " ${late[*]} " = *" $n "* ]]; then
      fail "${side_names[n]}: still running at the deadline, ${side_deadline} s after the start; killed"
    elif [ -z "$count" ]; then
      fail "${side_names[n]}: ended before its end"
    else
      failures=$((failures + count))
    fi
  done
  side_shown=${#side_names[@]}
}
