#!/bin/bash
# lemtool import usgs of DEMs that GDAL writes, read back by GDAL as the
# oracle: GDAL writes each elevation in a field of six characters, so voids
# (-32767) and other values that fill their field run into the one before
# them ("  -345-32767-32767"). Every point must hold what GDAL reads there,
# voids null. A map smaller than the DEM takes its south-west corner and the
# import says how much of the file that was.
# usage: usgs-import.sh BUILD_DIR
. "$(dirname "$0")/harness.sh" "$1"
cd "$work" || exit 1
if ! command -v gdal_translate >/dev/null; then
  echo "SKIPPED: gdal_translate is not installed, so there is no DEM written by GDAL to import"
  exit 0
fi

# grid NAME N: an ASCII grid of N x N points 90 m apart in UTM zone 16 with
# a void corner of 3 x 3 in the north-west, a void patch in the middle with
# heights below sea level just south of it, then the DEM GDAL writes from it
# and GDAL's own reading of that DEM as x, y, z lines.
grid() {
  python3 - "$1" "$2" <<'PY'
import sys
name, n = sys.argv[1], int(sys.argv[2])
rows = []
for r in range(n):  # from the north
    row = []
    for c in range(n):
        if (r < 3 and c < 3) or (10 <= r <= 12 and 14 <= c <= 16):
            row.append(-9999)
        elif 13 <= r <= 15 and 14 <= c <= 16:
            row.append(-345 + 100 * (r - 13) - c)
        else:
            row.append(200 + 3 * c + r)
    rows.append(" ".join(map(str, row)))
open(name + ".asc", "w").write(
    "ncols %d\nnrows %d\nxllcorner 500000\nyllcorner 4000000\ncellsize 90\nNODATA_value -9999\n%s\n"
    % (n, n, "\n".join(rows)))
PY
  gdal_translate -q -a_srs EPSG:32616 -of USGSDEM "$1.asc" "$1.dem" &&
    gdal_translate -q -of XYZ "$1.dem" "$1.xyz"
}

# same_as_gdal MAP.lem COLUMNS ROWS DEM: every point of the map against
# GDAL's reading of the DEM at the point's place (the DEM's first elevation
# at the map's south-west corner, 90 m between points; GDAL's void -32767 as
# the null -1001), from GDAL's x, y, z lines. With a fifth word "whole", every point where GDAL reads
# data must be in the map. Prints what differs.
same_as_gdal() {
  python3 - "$@" <<'PY'
import struct, sys
lem, columns, rows, dem = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
whole = sys.argv[5:] == ["whole"]
data = open(lem, "rb").read()
(count,) = struct.unpack_from("<i", data, 2576)
heights = struct.unpack_from("<%dh" % count, data, 2580)
# The first profile's record B: four I6 fields, then its first elevation's
# x and y as D24.15.
b = open(dem, "rb").read()[1024:1096].decode()
x0, y0 = (float(b[k:k + 24].replace("D", "E")) for k in (24, 48))
# GDAL's pixel centres, by column and row counted from its south-west one;
# a place takes the nearest centre (GDAL may place its grid a few metres off
# the profiles' own coordinates).
points = [tuple(map(float, line.split())) for line in open(dem[:-4] + ".xyz")]
gx0, gy0 = min(p[0] for p in points), min(p[1] for p in points)
cell = lambda x, y: (round((x - gx0) / 90), round((y - gy0) / 90))
gdal = {cell(x, y): -1001 if z == -32767 else int(z) for x, y, z in points}
if count != columns * rows:
    print("the map has %d points, not %d x %d" % (count, columns, rows))
    sys.exit(1)
wrong = []
for r in range(rows):  # from the north
    for c in range(columns):
        want = gdal.get(cell(x0 + 90 * c, y0 + 90 * (rows - 1 - r)), "nothing")
        if heights[r * columns + c] != want:
            wrong.append((c, r, heights[r * columns + c], want))
for c, r, have, want in wrong[:5]:
    print("point %d,%d from the north-west: %d, GDAL reads %s" % (c, r, have, want))
voids = heights.count(-1001)
print("%d points of %d differ; %d voids" % (len(wrong), count, voids))
data_points = sum(1 for z in gdal.values() if z != -1001)
if whole and data_points != count - voids:
    print("GDAL reads %d points with data, the map holds %d" % (data_points, count - voids))
    sys.exit(1)
sys.exit(1 if wrong or voids == 0 else 0)
PY
}

# The reproduction of the fault: a DEM of 30 x 30 points into a map of its
# size imports whole, says nothing and equals GDAL's reading.
whole() {
  grid tiny 30 || { fail "gdal_translate"; return; }
  grep -Eq -- ' -[0-9]{1,3}-32767' tiny.dem || fail "the DEM holds no negative height run into a void"
  grep -q -- '-32767-32767' tiny.dem || fail "the DEM holds no voids run together"
  "$bin/lemtool" new metric 30 30 90 t.lem >/dev/null || fail "lemtool new"
  bounded "$bin/lemtool" import usgs tiny.dem t.lem o.lem 2>errors.txt || fail "import: $(cat errors.txt)"
  [ -s errors.txt ] && fail "a DEM the map holds whole drew a word: $(cat errors.txt)"
  same_as_gdal o.lem 30 30 tiny.dem whole || fail "the map is not GDAL's reading of the DEM"
}
side "a DEM with voids into a map of its size" whole

# The start map's size, smaller than the DEM: its corner, and the warning.
corner() {
  grid big 60 || { fail "gdal_translate"; return; }
  "$bin/lemtool" new metric 51 51 90 start.lem >/dev/null || fail "lemtool new"
  bounded "$bin/lemtool" import usgs big.dem start.lem o.lem 2>errors.txt || fail "import: $(cat errors.txt)"
  printf 'lemtool: warning: The map has 51 x 51 points: took 51 of 60 profiles and 51 of 60 elevations each; make a map of 60 x 60 points to take all of it.\nFile: big.dem\n' >want.txt
  cmp -s errors.txt want.txt || fail "the warning: $(cat errors.txt)"
  same_as_gdal o.lem 51 51 big.dem || fail "the corner is not GDAL's reading of the DEM"
}
side "a DEM larger than the map" corner

collect
[ $failures -eq 0 ] && echo "usgs-import: GDAL's DEMs with voids import as GDAL reads them"
exit $((failures > 0))
