#!/usr/bin/env bash
# Pictures with 3-D actors drawn with the default thread count and with one
# thread, in turn, as whole processes (time and peak resident memory):
#   - a still: landview of a 201 x 201 map with relief and the fixtures'
#     tree-and-house actor on every 60th cell (655 cells), 640 x 480; the
#     same map without actors beside it;
#   - a flight: landview --script of a 62-point flight (60 frames,
#     640 x 480) over that map, and its peak memory at 2, 16 and 64 threads.
# The last lines give the medians and the ratios. With --stress, stress-ng
# keeps every core busy beside it. The load average is printed before and
# after.
#   bench/actor-threads.sh BUILD_DIR [ROUNDS] [--stress]
# BUILD_DIR is a Release build (landview and lemtool built).
set -u
. "$(dirname "$0")/flight-bench-setup.sh"
mv "$work/map.lem" "$work/plain.lem"
cp "$work/plain.lem" "$work/actors.lem"
python3 "$here/actor_map.py" "$work/actors.lem" 60 || exit 1
mkdir -p "$work/actors" "$XDG_CONFIG_HOME/Harrowfen/Morrisk"
cp "$here/../tests/fixtures/actors/tree_house.inc" "$work/actors/tree.pov"
# A flight reads its actors from the animator's "ActorDirectory" setting.
printf '[General]\nActorDirectory=%s\n' "$work/actors" >"$XDG_CONFIG_HOME/Harrowfen/Morrisk/2.0.ini"

# measure THREADS COMMAND...: "SECONDS PEAK_MB" of the whole process;
# THREADS "default" leaves the count to the machine.
measure() {
  local threads=$1 out
  shift
  out=$( (if [ "$threads" = default ]; then unset RENDER_THREADS; else export RENDER_THREADS=$threads; fi
          /usr/bin/time -f '%e %M' "$@" >/dev/null 2>"$work/err"); tail -n 1 "$work/err")
  awk '{ printf "%.3f %.0f\n", $1, $2 / 1024 }' <<<"$out"
}
still() { measure "$1" "$build/tools/landview" "$work/$2.lem" "$work/still.bmp" --size 640x480 --actors "$work/actors"; }
flight() {
  rm -f "$work"/frames/*
  measure "$1" "$build/tools/landview" "$work/actors.lem" --script "$work/flight.srp" --frames "$work/frames" --size 640x480
}

printf '| round | still default | still 1 thread | still without actors | flight default | flight 1 thread |\n'
printf '|---|---|---|---|---|---|\n'
for f in sd s1 sp fd f1; do : >"$work/$f"; done
for r in $(seq 1 "$rounds"); do
  sd=$(still default actors); s1=$(still 1 actors); sp=$(still default plain)
  fd=$(flight default); f1=$(flight 1)
  echo "$sd" >>"$work/sd"; echo "$s1" >>"$work/s1"; echo "$sp" >>"$work/sp"
  echo "$fd" >>"$work/fd"; echo "$f1" >>"$work/f1"
  printf '| %s | %s s %s MB | %s s %s MB | %s s %s MB | %s s %s MB | %s s %s MB |\n' "$r" $sd $s1 $sp $fd $f1
done
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
sdt=$(median "$work/sd" 1); s1t=$(median "$work/s1" 1); sdm=$(median "$work/sd" 2); s1m=$(median "$work/s1" 2)
fdt=$(median "$work/fd" 1); f1t=$(median "$work/f1" 1); fdm=$(median "$work/fd" 2); f1m=$(median "$work/f1" 2)
echo "still with actors, medians: default threads $sdt s $sdm MB, 1 thread $s1t s $s1m MB" \
     "(time x$(ratio "$sdt" "$s1t"), memory x$(ratio "$sdm" "$s1m")); without actors $(median "$work/sp" 1) s $(median "$work/sp" 2) MB"
echo "flight with actors (60 frames), medians: default threads $(ratio 60 "$fdt") frames/s $fdm MB," \
     "1 thread $(ratio 60 "$f1t") frames/s $f1m MB (x$(ratio "$f1t" "$fdt"))"
for t in 2 16 64; do echo "flight with actors at $t threads: $(flight $t | awk '{ printf "%.2f frames/s, %s MB", 60 / $1, $2 }')"; done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
