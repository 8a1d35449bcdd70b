#!/usr/bin/env python3
"""Whole-process JPEG decoding: imgdecode against djpeg.

usage: jpeg_process.py BUILD_DIR [RUNS]

Makes a 4000 x 3000 JPEG with ImageMagick (plasma, seed 7, quality 90) and an
8 x 8 one, then times `imgdecode --screen 24 FILE` and
`djpeg -dct fast -nosmooth FILE > /dev/null` as whole processes, RUNS runs
each (default 15), alternating; prints the medians of wall time and their
ratio (the goal for the large picture: at most 1.1), and the shared libraries
imgdecode loads that belong to a window toolkit (there should be none).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    imgdecode = os.path.join(build, "tools", "imgdecode")
    with tempfile.TemporaryDirectory() as tmp:
        pictures = {"4000 x 3000": os.path.join(tmp, "p.jpg"), "8 x 8": os.path.join(tmp, "s.jpg")}
        subprocess.run(["convert", "-size", "4000x3000", "plasma:fractal", "-seed", "7", "-quality", "90",
                        pictures["4000 x 3000"]], check=True)
        subprocess.run(["convert", "-size", "8x8", "gradient:red-blue", pictures["8 x 8"]], check=True)
        print("load:", os.getloadavg())
        for name, path in pictures.items():
            ours, theirs = [], []
            for _ in range(runs):
                ours.append(timed([imgdecode, "--screen", "24", path]))
                theirs.append(timed(["djpeg", "-dct", "fast", "-nosmooth", "-outfile", "/dev/null", path]))
            a, b = statistics.median(ours), statistics.median(theirs)
            print(f"{name}: imgdecode {a * 1000:.1f} ms, djpeg {b * 1000:.1f} ms, ratio {a / b:.2f} "
                  f"(medians of {runs})")
    libraries = subprocess.run(["ldd", imgdecode], check=True, capture_output=True, text=True).stdout
    toolkit = [line.split()[0] for line in libraries.splitlines() if "libQt" in line]
    print("toolkit libraries imgdecode loads:", ", ".join(toolkit) if toolkit else "none")


if __name__ == "__main__":
    main()
