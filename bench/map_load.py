#!/usr/bin/env python3
"""Map load and render memory against reading the file.

usage: map_load.py BUILD_DIR [RUNS]

1. Load: `lemtool dump` of a 413 x 411 map with rolling heights (whole
   process, output to /dev/null) against `cat` of the same file, RUNS runs
   each (default 21), alternating; medians of wall and CPU time.
2. Memory: the peak resident size of `landview` drawing a 2049 x 2049 map at
   640 x 480, less that of drawing a 51 x 51 map at the same size, per cell.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def make_map(build, path, columns, rows):
    subprocess.run([os.path.join(build, "tools", "lemtool"), "new", "metric", str(columns), str(rows), "10", path],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(HERE, "relief_map.py"), path], check=True)


def timed(command):
    """Wall and CPU seconds (user + system of the child) of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def peak_kib(command):
    """Peak resident size of one run, in KiB (through a fresh child)."""
    probe = ("import resource, subprocess, sys\n"
             "subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    out = subprocess.run([sys.executable, "-c", probe] + command, check=True, capture_output=True, text=True)
    return int(out.stdout.strip())


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 21
    lemtool = os.path.join(build, "tools", "lemtool")
    landview = os.path.join(build, "tools", "landview")
    with tempfile.TemporaryDirectory(prefix="map-load-") as tmp:
        big = os.path.join(tmp, "m413.lem")
        make_map(build, big, 413, 411)
        ours, cat = [], []
        for _ in range(runs):
            ours.append(timed([lemtool, "dump", big]))
            cat.append(timed(["cat", big]))
        wall_ours = statistics.median(w for w, _ in ours)
        wall_cat = statistics.median(w for w, _ in cat)
        cpu_ours = statistics.median(c for _, c in ours)
        cpu_cat = statistics.median(c for _, c in cat)
        print("load of a 413 x 411 map (%d bytes), medians of %d runs" % (os.path.getsize(big), runs))
        print("%-22s %12s %12s %8s" % ("", "lemtool ms", "cat ms", "ratio"))
        print("%-22s %12.2f %12.2f %8.2f" % ("wall", wall_ours * 1e3, wall_cat * 1e3, wall_ours / wall_cat))
        if cpu_cat > 0:
            print("%-22s %12.2f %12.2f %8.2f" % ("cpu", cpu_ours * 1e3, cpu_cat * 1e3, cpu_ours / cpu_cat))

        huge = os.path.join(tmp, "m2049.lem")
        small = os.path.join(tmp, "m51.lem")
        make_map(build, huge, 2049, 2049)
        make_map(build, small, 51, 51)
        out = os.path.join(tmp, "view.bmp")
        view = ["--size", "640x480"]
        kib_huge = peak_kib([landview, huge, out] + view)
        kib_small = peak_kib([landview, small, out] + view)
        cells = 2048 * 2048 - 50 * 50
        print("\n2049 x 2049 map at 640 x 480: peak %d KiB, a 51 x 51 map %d KiB: %.1f bytes a cell"
              % (kib_huge, kib_small, (kib_huge - kib_small) * 1024.0 / cells))


if __name__ == "__main__":
    main()
