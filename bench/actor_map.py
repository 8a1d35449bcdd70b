#!/usr/bin/env python3
"""Plants a 3-D actor on every Nth cell of a map, in place.

usage: actor_map.py MAP.lem [EVERY] [FILE]

The cells whose index is a multiple of EVERY (default 60) get terrain 5,
whose actor is FILE (default "tree.pov", read from the actor folder) at a
height of 2500; the map's "draw the actors" switch is turned on. Offsets
are those of the map header: the actor file names (17-byte short strings)
at 1380, the 13-byte actor records at 1788, the switch at 2100; the cells'
terrain codes follow the heights, after a 32-bit count.
"""
import struct
import sys

HEADER_SIZE = 2576
ACTOR_FILES = 1380
ACTOR_RECORDS = 1788
DRAW_ALL_ACTORS = 2100
TERRAIN = 5


def main():
    if not 2 <= len(sys.argv) <= 4:
        sys.exit(__doc__)
    path = sys.argv[1]
    every = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    name = (sys.argv[3] if len(sys.argv) > 3 else "tree.pov").encode("latin-1")
    if every < 1 or len(name) > 16:
        sys.exit(__doc__)
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        (points,) = struct.unpack_from("<i", data, HEADER_SIZE)
        cells_at = HEADER_SIZE + 4 + 2 * points
        (cells,) = struct.unpack_from("<i", data, cells_at)
        for i in range(every, cells + 1, every):  # cells are numbered from 1
            struct.pack_into("<h", data, cells_at + 4 + 2 * (i - 1), TERRAIN)
        file_at = ACTOR_FILES + 17 * TERRAIN
        data[file_at:file_at + 17] = bytes([len(name)]) + name.ljust(16, b"\0")
        record = ACTOR_RECORDS + 13 * TERRAIN
        struct.pack_into("<Bh", data, record, 1, 2500)  # DrawActor, ActorHeight
        data[DRAW_ALL_ACTORS] = 1
        f.seek(0)
        f.write(data)
    print("%s: %d of %d cells carry %s" % (path, cells // every, cells, name.decode("latin-1")))


if __name__ == "__main__":
    main()
