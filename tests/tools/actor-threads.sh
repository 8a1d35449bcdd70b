#!/bin/bash
# A still with 3-D actors drawn with many render threads: no thread count
# ends the program, and every picture is byte for byte the one thread's.
# The map has 201 x 201 points with relief and the fixtures' tree-and-house
# actor on every 60th cell. Mesa's shader cache is off, so every drawing
# compiles its shaders while the other threads draw.
# usage: actor-threads.sh BUILD_DIR [--full]
#   --full: the whole table, RENDER_THREADS 1, 2, 8, 13, 14, 16, 32, 64 and
#   the default, each with the shader cache off and on, 10 runs each.
. "$(dirname "$0")/harness.sh" "$1"
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
unset RENDER_THREADS

"$bin/lemtool" new metric 201 201 100 plain.lem >/dev/null || fail "lemtool new"
python3 "$here/bench/relief_map.py" plain.lem || fail "relief_map.py"
cp plain.lem actors.lem
python3 "$here/bench/actor_map.py" actors.lem 60 >/dev/null || fail "actor_map.py"
mkdir -p actors
cp "$here/tests/fixtures/actors/tree_house.inc" actors/tree.pov

# still THREADS CACHE OUT MAP: one picture; THREADS "default" leaves the
# count to the machine, CACHE "off" turns Mesa's shader cache off.
still() {
  local threads=$1 cache=$2 out=$3 map=${4:-actors.lem} said code
  local -a env=()
  [ "$threads" = default ] || env+=("RENDER_THREADS=$threads")
  [ "$cache" = off ] && env+=("MESA_SHADER_CACHE_DISABLE=true")
  said=$(env "${env[@]}" "$bin/landview" "$map" "$out" --size 640x480 --actors actors 2>&1)
  code=$?
  if [ $code -ne 0 ]; then
    fail "RENDER_THREADS=$threads, shader cache $cache: exit $code: $(tail -n 3 <<<"$said")"
    return 1
  fi
  case $said in *E0024*|*OpenGL*) fail "RENDER_THREADS=$threads, shader cache $cache: $said"; return 1 ;; esac
  return 0
}

still 1 off one.bmp || exit 1
still 1 off plain.bmp plain.lem || exit 1
cmp -s one.bmp plain.bmp && fail "the picture with actors is the picture without them"

if [ "${2:-}" = --full ]; then
  counts="1 2 8 13 14 16 32 64 default" caches="off on" runs=10
else
  counts="16 64" caches="off" runs=1
fi
for threads in $counts; do
  for cache in $caches; do
    for run in $(seq 1 $runs); do
      still "$threads" "$cache" many.bmp || continue
      cmp -s one.bmp many.bmp ||
        fail "RENDER_THREADS=$threads, shader cache $cache, run $run: the picture differs from one thread's"
    done
  done
done

[ $failures -eq 0 ] && echo "actor-threads: $counts threads (shader cache $caches, $runs runs each) draw what one thread draws"
[ $failures -eq 0 ]
