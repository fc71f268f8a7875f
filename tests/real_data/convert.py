#!/usr/bin/env python3
"""Writes the real-data fixtures of this folder from the sample data of Debian's
python-matplotlib-data package (see README.md). Run once, by hand:

    apt-get install python-matplotlib-data && python3 tests/real_data/convert.py

Each data set is written twice with the same numbers: as a CSV with a header line and no blank
line (as pandas' to_csv or numpy's savetxt writes a grid), and as blank-separated columns with
the same header line and a blank line after each scan.
"""
import gzip
import os
import struct

import npz

SAMPLES = "/usr/share/matplotlib/mpl-data/sample_data"
HERE = os.path.dirname(os.path.abspath(__file__))


def npz_arrays(name):
    """The arrays of the sample data archive `name`."""
    return npz.npz_arrays(os.path.join(SAMPLES, name))


def write_both(stem, heading, scans):
    """`scans`: lists of (x, y, z) texts, one list a scan."""
    with open(os.path.join(HERE, stem + ".csv"), "w") as csv:
        csv.write(",".join(heading) + "\n")
        for scan in scans:
            for point in scan:
                csv.write(",".join(point) + "\n")
    with open(os.path.join(HERE, stem + ".dat"), "w") as blank:
        blank.write(" ".join(heading) + "\n")
        for scan in scans:
            for point in scan:
                blank.write(" ".join(point) + "\n")
            blank.write("\n")


def number(value):
    return f"{value:.6g}"


# Topography and bathymetry, 91 x 120 cells of 1/30 degree: every second row and column, one
# scan per latitude (y outer, x inner).
topo = npz_arrays("topobathy.npz")
(rows, columns), heights = topo["topo"]
longitude, latitude = topo["longitude"][1], topo["latitude"][1]
write_both("topobathy", ["longitude", "latitude", "height"],
           [[(f"{longitude[c]:.4f}", f"{latitude[r]:.4f}", number(heights[r * columns + c]))
             for c in range(0, columns, 2)]
            for r in range(0, rows, 2)])

# A digital elevation model of 344 x 403 cells of 1/1200 degree, its first row the northern
# edge: every sixth row and column, one scan per latitude.
dem = npz_arrays("jacksboro_fault_dem.npz")
(rows, columns), elevation = dem["elevation"]
x0, y0, step = dem["xmin"][1][0], dem["ymin"][1][0], dem["dx"][1][0]
write_both("jacksboro_dem", ["longitude", "latitude", "elevation"],
           [[(f"{x0 + c * step:.5f}", f"{y0 - r * step:.5f}", str(elevation[r * columns + c]))
             for c in range(0, columns, 6)]
            for r in range(0, rows, 6)])

# A magnetic resonance image of 256 x 256 big-endian 16-bit pixels, its first row the top:
# every fourth row and column, written column after column (x outer, y inner), as a program that
# stores its images by column writes them.
with gzip.open(os.path.join(SAMPLES, "s1045.ima.gz")) as image:
    raw = image.read()
pixels = struct.unpack(f">{len(raw) // 2}H", raw)
write_both("mri_s1045", ["x", "y", "intensity"],
           [[(str(c), str(255 - r), str(pixels[r * 256 + c])) for r in range(0, 256, 4)]
            for c in range(0, 256, 4)])
