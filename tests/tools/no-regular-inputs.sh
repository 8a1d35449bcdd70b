#!/usr/bin/env bash
# The terrain and picture tools over inputs that are no regular file: a FIFO
# nobody writes to, a FIFO whose writer never closes it, /dev/zero, a folder
# and a socket, as the map, the script, every import source and the picture.
# Each command is refused at once: it exits non-zero (never by a signal) with
# the system's reason in its message, and writes nothing.
#
# The cases run side by side, each killed should it still run after $bound
# seconds, so that even when every one of them hangs (an opener that waits)
# all are named well inside the test's time limit. Each case is printed when
# it starts and when it ends, with the time it took (for the log only).
# usage: no-regular-inputs.sh BUILD_DIR     (needs ImageMagick, python3)
. "$(dirname "$0")/harness.sh" "$1"
cd "$work" || exit 1
export XDG_CONFIG_HOME=$work/config
# A refusal takes well under a second; the bound is for a hang, and leaves
# room for a machine with every core busy: all cases start together, so even
# when every one hangs they are all named by a quarter of the time limit.
bound=$((${TOOL_TEST_LIMIT:-240} / 4))

# Good inputs beside the bad one, so that only the bad one can stop a command.
"$bin/lemtool" new metric 21 21 10 good.lem >/dev/null || fail "lemtool new"
printf '[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n' >good.srp
printf '%11.4f,%11.4f,%11.4f,%11.4f,%11.4f\r\n' 900 0 600 0 0 800 100 600 0 0 >>good.srp
printf '[Control Points]\r\n10,20,300\r\n[View Points]\r\n30,40\r\n[Path Parameters]\r\nHeight=300\r\nMinHeight=50\r\nSpeed=Normal\r\n' >>good.srp
printf '1 2\n3 4\n' >good.txt

# The inputs that are no regular file, and the reason each is refused with.
mkfifo fifo fed
exec {writer}<>fed   # a writer that holds the FIFO open to the end
printf '12 13\n' >&"$writer"
mkdir folder
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' socket || fail "socket"
kinds=("fifo|$work/fifo|Is a FIFO" "fed|$work/fed|Is a FIFO" "zero|/dev/zero|Is a device"
       "folder|$work/folder|Is a directory" "socket|$work/socket|Is a socket")

# The commands, IN standing for the input that is no regular file; each runs
# in a folder of its own, which must stay empty.
commands=(
  "lemtool dump|$bin/lemtool dump IN"
  "lemtool copy|$bin/lemtool copy IN out.lem"
  "lemtool export|$bin/lemtool export ascii IN out.txt"
  "lemtool import into it|$bin/lemtool import text $work/good.txt IN out.lem"
  "lemtool import text|$bin/lemtool import text IN $work/good.lem out.lem"
  "lemtool import bmp|$bin/lemtool import bmp IN $work/good.lem out.lem"
  "lemtool import ntf|$bin/lemtool import ntf IN $work/good.lem out.lem"
  "lemtool import usgs|$bin/lemtool import usgs IN $work/good.lem out.lem"
  "lemtool import vistapro|$bin/lemtool import vistapro IN $work/good.lem out.lem"
  "lemtool import xyz|$bin/lemtool import xyz IN $work/good.lem out.lem"
  "landview still|$bin/landview IN out.bmp"
  "landview script's map|$bin/landview IN --script $work/good.srp --frames frames"
  "landview script|$bin/landview $work/good.lem --script IN --frames frames"
  "imgdecode|$bin/imgdecode --decoder bmp -o out.ppm IN"
  "imgconvert|$bin/imgconvert --to bmp IN out.bmp"
  "imgconv|$bin/imgconv IN out.jpg"
)

now_ms() { date +%s%3N; }

# run_case NAME REASON DIR COMMAND...: the command in DIR, bounded; its
# outcome is left in DIR.status and DIR.said.
run_case() {
  local name=$1 dir=$3
  shift 3
  echo "start: $name"
  local start status
  start=$(now_ms)
  (cd "$dir" && exec timeout -s KILL "$bound" "$@") >"$dir.out" 2>"$dir.said"
  status=$?
  echo "$status" >"$dir.status"
  echo "end: $name (exit $status, $(($(now_ms) - start)) ms)"
}

started=$(now_ms)
pids=()
n=0
for kind in "${kinds[@]}"; do
  IFS='|' read -r label input reason <<<"$kind"
  for command in "${commands[@]}"; do
    IFS='|' read -r name line <<<"$command"
    n=$((n + 1))
    mkdir "case$n"
    echo "$name over $label|$reason|$input" >"case$n.what"
    read -ra argv <<<"$line"
    argv=("${argv[@]/#IN/$input}")
    run_case "$name over $label" "$reason" "case$n" "${argv[@]}" &
    pids+=($!)
  done
done
wait "${pids[@]}"
echo "all $n cases ended in $(($(now_ms) - started)) ms"

for ((i = 1; i <= n; i++)); do
  IFS='|' read -r what reason input <"case$i.what"
  status=$(cat "case$i.status")
  said=$(cat "case$i.said")
  if [ "$status" -eq 137 ]; then
    fail "$what: still running after $bound s, killed"
    continue
  fi
  if [ "$status" -eq 0 ] || [ "$status" -ge 126 ]; then fail "$what: exit $status ($said)"; fi
  case $said in
    *"$reason"*) ;;
    *) fail "$what: the reason \"$reason\" not given: $said" ;;
  esac
  case $said in
    *"$input"*) ;;
    *) fail "$what: the input $input not named: $said" ;;
  esac
  [ -z "$(ls -A "case$i")" ] || fail "$what: wrote $(ls -A "case$i")"
done
[ -p fifo ] && [ -p fed ] && [ -d folder ] && [ -S socket ] || fail "an input was changed"

[ $failures -eq 0 ] && echo "no-regular-inputs: $n commands refused their input at once, nothing written"
exit $((failures > 0))
