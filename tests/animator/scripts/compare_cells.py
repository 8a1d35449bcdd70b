#!/usr/bin/env python3
"""Compares two cell-index pictures (binary PPM files) cell by cell.

Prints one line "cells=N mean_shift=S interior_mismatch=F holes=H undersides=U"
where
  N     cells seen in both pictures with at least 4 pixels each,
  S     mean distance in pixels between a cell's centroid in the two
        pictures,
  F     share of the picture's pixels that lie inside a cell in the
        reference (all eight neighbours the same colour) and carry another
        colour in the candidate,
  H     background pixels of the candidate that the background around the
        picture's border does not reach (holes in the surface),
  U     share of the picture's pixels where the reference shows the under
        side of the surface (pure red, see pov_scene.py): they are no cell
        and are not counted in F.
Usage: compare_cells.py CANDIDATE.ppm REFERENCE.ppm
"""
import math
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("%s: not an 8-bit binary PPM" % path)
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos:pos + 3 * w * h]


UNDERSIDE = -1


def cell_of(r, g, b):
    """The cell index a colour stands for, 0 for the background, UNDERSIDE
    for pure red."""
    if (r, g, b) == (255, 0, 0):
        return UNDERSIDE
    if b < 100:
        return 0
    return round((r - 2) / 4) + 64 * round((g - 2) / 4) + 4096 * round((b - 130) / 4)


def labels(w, h, px):
    return [cell_of(px[3 * i], px[3 * i + 1], px[3 * i + 2]) for i in range(w * h)]


def centroids(w, h, lab):
    sums = {}
    for i, c in enumerate(lab):
        if c > 0:
            s = sums.setdefault(c, [0, 0.0, 0.0])
            s[0] += 1
            s[1] += i % w
            s[2] += i // w
    return {c: (s[0], s[1] / s[0], s[2] / s[0]) for c, s in sums.items()}


def enclosed_background(w, h, lab):
    """Background pixels not joined to the border through background."""
    seen = bytearray(w * h)
    stack = [i for i in range(w * h)
             if (i % w in (0, w - 1) or i // w in (0, h - 1)) and lab[i] == 0]
    for i in stack:
        seen[i] = 1
    while stack:
        i = stack.pop()
        x, y = i % w, i // w
        for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
            if 0 <= nx < w and 0 <= ny < h:
                j = ny * w + nx
                if not seen[j] and lab[j] == 0:
                    seen[j] = 1
                    stack.append(j)
    return sum(1 for i in range(w * h) if lab[i] == 0 and not seen[i])


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: compare_cells.py CANDIDATE.ppm REFERENCE.ppm")
    w, h, a = read_ppm(sys.argv[1])
    w2, h2, b = read_ppm(sys.argv[2])
    if (w, h) != (w2, h2):
        sys.exit("sizes differ: %dx%d and %dx%d" % (w, h, w2, h2))
    la, lb = labels(w, h, a), labels(w, h, b)
    ca, cb = centroids(w, h, la), centroids(w, h, lb)
    shifts = [math.hypot(ca[c][1] - cb[c][1], ca[c][2] - cb[c][2])
              for c in ca if c in cb and ca[c][0] >= 4 and cb[c][0] >= 4]
    mismatch = 0
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            i = y * w + x
            c = lb[i]
            if la[i] == c or c == UNDERSIDE:
                continue
            if all(lb[i + dy * w + dx] == c for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                mismatch += 1
    mean = sum(shifts) / len(shifts) if shifts else float("inf")
    undersides = sum(1 for c in lb if c == UNDERSIDE)
    print("cells=%d mean_shift=%.4f interior_mismatch=%.6f holes=%d undersides=%.6f"
          % (len(shifts), mean, mismatch / (w * h), enclosed_background(w, h, la), undersides / (w * h)))


if __name__ == "__main__":
    main()
