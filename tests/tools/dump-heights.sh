#!/bin/bash
# lemtool dump's null count and height range against the heights the map
# file holds, read here by Python from the file's layout: maps whose points
# do and do not fill whole groups of eight, all null, with the 16-bit
# extremes, -1000 beside the null -1001, and rolling heights with holes.
. "$(dirname "$0")/harness.sh" "$1"
cd "$work" || exit 1

expected() {  # the dump's two lines, from the file
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
(count,) = struct.unpack_from("<i", data, 2576)
heights = struct.unpack_from("<%dh" % count, data, 2580)
real = [h for h in heights if h != -1001]
print("NullHeights: %d" % (count - len(real)))
print("HeightRange: " + ("%d %d" % (min(real), max(real)) if real else "none"))
PY
}

set_heights() {  # MAP FILL-SCRIPT: sets heights in place with Python
    python3 - "$1" "$2" <<'PY'
import struct, sys
path, how = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
(count,) = struct.unpack_from("<i", data, 2576)
height = eval("lambda i: " + how)
for i in range(count):
    h = height(i)
    if h is not None:
        struct.pack_into("<h", data, 2580 + 2 * i, h)
open(path, "wb").write(data)
PY
}

check() {  # NAME MAP: both lines, as the file has them
    local said want
    said=$("$bin/lemtool" dump "$2" | grep -E '^(NullHeights|HeightRange):')
    want=$(expected "$2")
    [[ $want == NullHeights:*$'\n'HeightRange:* ]] || fail "$1: the file's heights could not be read: $want"
    [ "$said" = "$want" ] || fail "$1: dump says $(echo $said), the file $(echo $want)"
}

"$bin/lemtool" new metric 13 7 10 null.lem || fail "lemtool new"
check "all null" null.lem

cp null.lem extremes.lem
set_heights extremes.lem "32767 if i == 90 else -32768 if i == 0 else -1000 if i == 40 else None"
check "extremes in the last and first points" extremes.lem

cp null.lem lanes.lem
set_heights lanes.lem "None if i % 5 == 0 else (i * 37) % 500 - 250"
check "heights in every lane" lanes.lem

"$bin/lemtool" new metric 413 411 10 big.lem || fail "lemtool new big"
set_heights big.lem "-1001 if i % 977 == 3 else (i * 7919) % 4000 - 1500"
check "a large map with holes" big.lem

exit $((failures > 0))
