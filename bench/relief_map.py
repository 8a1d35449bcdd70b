#!/usr/bin/env python3
"""Gives a map written by `lemtool new` rolling heights, in place.

usage: relief_map.py MAP.lem

The heights block follows the 2576-byte header: a 32-bit count, then one
16-bit height per point, row by row from the north edge. Heights are
200 + 120 sin(6 c / columns) + 40 cos(9 r / rows), the terrain of the
renderer benchmarks. The header's height range is set to match.
"""
import math
import struct
import sys

HEADER_SIZE = 2576


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        columns, rows = struct.unpack_from("<hh", data, 3)
        (count,) = struct.unpack_from("<i", data, HEADER_SIZE)
        if count != columns * rows:
            sys.exit("%s: %d heights for %d x %d points" % (path, count, columns, rows))
        heights = [int(200 + 120 * math.sin(c * 6.0 / columns) + 40 * math.cos(r * 9.0 / rows))
                   for r in range(rows) for c in range(columns)]
        struct.pack_into("<%dh" % count, data, HEADER_SIZE + 4, *heights)
        struct.pack_into("<hh", data, 23, max(heights), min(heights))  # MaxHeight, MinHeight
        f.seek(0)
        f.write(data)


if __name__ == "__main__":
    main()
