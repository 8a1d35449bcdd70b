#!/usr/bin/env python3
"""Compares two cell-index pictures (binary PPM files) cell by cell.

Prints one line "cells=N mean_shift=S interior_mismatch=F" where
  N     cells seen in both pictures with at least 4 pixels each,
  S     mean distance in pixels between a cell's centroid in the two
        pictures,
  F     share of the picture's pixels that lie inside a cell in the
        reference (all eight neighbours the same colour) and carry another
        colour in the candidate.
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


def cell_of(r, g, b):
    """The cell index a colour stands for, 0 for the background."""
    if b < 100:
        return 0
    return round((r - 2) / 4) + 64 * round((g - 2) / 4) + 4096 * round((b - 130) / 4)


def labels(w, h, px):
    return [cell_of(px[3 * i], px[3 * i + 1], px[3 * i + 2]) for i in range(w * h)]


def centroids(w, h, lab):
    sums = {}
    for i, c in enumerate(lab):
        if c:
            s = sums.setdefault(c, [0, 0.0, 0.0])
            s[0] += 1
            s[1] += i % w
            s[2] += i // w
    return {c: (s[0], s[1] / s[0], s[2] / s[0]) for c, s in sums.items()}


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
            if la[i] == c:
                continue
            if all(lb[i + dy * w + dx] == c for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                mismatch += 1
    mean = sum(shifts) / len(shifts) if shifts else float("inf")
    print("cells=%d mean_shift=%.4f interior_mismatch=%.6f" % (len(shifts), mean, mismatch / (w * h)))


if __name__ == "__main__":
    main()
