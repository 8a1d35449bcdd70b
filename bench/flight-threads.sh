#!/usr/bin/env bash
# A flight drawn with the default thread count and with one thread, in turn:
#   - bench_animator_flight, Flight/textured:0: 60 frames of 640 x 480 from a
#     62-point path around a 201 x 201 map, each written as a BMP;
#   - landview --script of a 62-point flight (60 frames, 640 x 480) on a
#     201 x 201 map with relief (lemtool new, then relief_map.py).
# Each round runs both forms with the default thread count and with
# RENDER_THREADS=1; the last lines give the median frames per second of each
# and the ratio. With --stress, stress-ng keeps every core busy beside it.
# The load average is printed before and after.
#   bench/flight-threads.sh BUILD_DIR [ROUNDS] [--stress]
# BUILD_DIR is a Release build with SUITE_BENCH=ON (bench_animator_flight,
# landview and lemtool built).
set -u
. "$(dirname "$0")/flight-bench-setup.sh"

bench_fps() {  # frames per second of one bench_animator_flight run
  "$build/bench/bench_animator_flight" --benchmark_filter='textured:0' --benchmark_min_time=2 2>/dev/null |
    grep -o 'frames_per_s=[0-9.]*' | grep -v cpu | tail -n 1 | cut -d= -f2
}
landview_fps() {  # frames per second of one landview --script run
  "$build/tools/landview" "$work/map.lem" --script "$work/flight.srp" --frames "$work/frames" --size 640x480 |
    sed -n 's/.*, \([0-9.]*\) frames per second/\1/p'
}
printf '| round | bench default | bench 1 thread | landview default | landview 1 thread |\n'
printf '|---|---|---|---|---|\n'
: >"$work/bd"; : >"$work/b1"; : >"$work/ld"; : >"$work/l1"
for r in $(seq 1 "$rounds"); do
  bd=$(bench_fps)
  b1=$(RENDER_THREADS=1 bench_fps)
  ld=$(landview_fps)
  l1=$(RENDER_THREADS=1 landview_fps)
  echo "$bd" >>"$work/bd"; echo "$b1" >>"$work/b1"; echo "$ld" >>"$work/ld"; echo "$l1" >>"$work/l1"
  printf '| %s | %s | %s | %s | %s |\n' "$r" "$bd" "$b1" "$ld" "$l1"
done
mbd=$(median "$work/bd"); mb1=$(median "$work/b1"); mld=$(median "$work/ld"); ml1=$(median "$work/l1")
echo "median frames/s: bench default $mbd, 1 thread $mb1 (x$(awk "BEGIN { printf \"%.2f\", $mbd / $mb1 }"));" \
     "landview default $mld, 1 thread $ml1 (x$(awk "BEGIN { printf \"%.2f\", $mld / $ml1 }"))"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
