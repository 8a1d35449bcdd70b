#!/usr/bin/env python3
"""Reference PhotoCD conversion: reads the base-resolution level of a PhotoCD
image pack and writes the picture as a binary PPM, written directly from the
format's luma/chroma layout and the YCC conversion tables.

usage: pcd_reference.py input.pcd level(1|2|3) output.ppm

Level 1 is 192 x 128 at sector 4, 2 is 384 x 256 at sector 23, 3 is 768 x 512
at sector 96. A portrait pack (rotation bits of byte 3586 nonzero) is turned a
quarter turn anticlockwise.
"""
import sys

SECTOR = 2048
LEVELS = {1: (192, 128, 4), 2: (384, 256, 23), 3: (768, 512, 96)}


def tables():
    luma = [int(v * 1.35638) for v in range(256)]
    c1b = [int((v - 156) * 2.21802) for v in range(256)]
    c1g = [int((156 - v) * 0.43018) for v in range(256)]
    c2r = [int((v - 137) * 1.82153) for v in range(256)]
    c2g = [int((137 - v) * 0.92725) for v in range(256)]
    return luma, c1b, c1g, c2r, c2g


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else v


def convert(data, level):
    width, height, sector = LEVELS[level]
    luma, c1b, c1g, c2r, c2g = tables()
    pos = sector * SECTOR
    rows = []
    for _ in range(height // 2):
        y1 = data[pos:pos + width]
        y2 = data[pos + width:pos + 2 * width]
        c1 = data[pos + 2 * width:pos + 2 * width + width // 2]
        c2 = data[pos + 2 * width + width // 2:pos + 3 * width]
        pos += 3 * width
        for y in (y1, y2):
            row = []
            for k in range(width):
                l = luma[y[k]]
                a = c1[k // 2]
                b = c2[k // 2]
                row.append((clamp(l + c2r[b]), clamp(l + c1g[a] + c2g[b]), clamp(l + c1b[a])))
            rows.append(row)
    return width, height, rows


def main():
    src, level, dst = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    data = open(src, 'rb').read()
    if data[2048:2051] != b'PCD':
        sys.exit('not a PhotoCD file')
    width, height, rows = convert(data, level)
    if data[3586] & 3:
        # Stored row r becomes column r, its first pixel at the bottom.
        rows = [[rows[r][width - 1 - x] for r in range(height)] for x in range(width)]
        width, height = height, width
    with open(dst, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (width, height))
        for row in rows:
            f.write(bytes(c for px in row for c in px))


if __name__ == '__main__':
    main()
