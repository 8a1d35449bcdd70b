# Sourced by the flight bench scripts, after `set -u`, with their arguments:
#   BUILD_DIR [ROUNDS] [--stress]
# Sets $here (this folder), $build, $rounds, $work (a scratch folder removed
# on exit, with the settings folders in it), makes $work/map.lem (201 x 201
# points with relief) and $work/flight.srp (a 62-point flight, 60 frames),
# starts stress-ng on every core when asked, and prints the load.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
rounds=${2:-5}
stress=${3:-}
work=$(mktemp -d)
stressor=
cleanup() {
  if [ -n "$stressor" ]; then kill "$stressor" 2>/dev/null; wait "$stressor" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset RENDER_THREADS

"$build/tools/lemtool" new metric 201 201 100 "$work/map.lem" >/dev/null || exit 1
python3 "$here/relief_map.py" "$work/map.lem" || exit 1
python3 - "$work/flight.srp" <<'PY'
import math, sys
points = 62
with open(sys.argv[1], "w", newline="") as f:
    f.write("[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n")
    for i in range(points):
        a = 1.5707963 * i / (points - 1) - 0.8
        f.write("%11.4f,%11.4f,%11.4f,%11.4f,%11.4f\r\n" % (140 * math.cos(a), 140 * math.sin(a), 1200, 0, 0))
    f.write("[Control Points]\r\n10,20,300\r\n")
PY
mkdir -p "$work/frames"

if [ "$stress" = "--stress" ]; then
  stress-ng --cpu "$(nproc)" --quiet &
  stressor=$!
  sleep 2
fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)${stressor:+ (stress-ng --cpu $(nproc) running)}"

# median FILE [FIELD]: the median of a column of numbers.
median() {
  cut -d' ' -f"${2:-1}" "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
