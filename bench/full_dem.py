#!/usr/bin/env python3
"""Writes the whole digital elevation model of Debian's python-matplotlib-data package (344 x 403
cells, of which tests/real_data/jacksboro_dem.dat keeps every sixth row and column) as a quorix
data file, for the route benchmark (run_routes.sh): a heading line, one scan per latitude, a
blank line after each scan. Exits with status 2 when the sample data are not installed.

Usage: bench/full_dem.py OUTPUT
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "real_data"))
from npz import npz_arrays  # noqa: E402

SAMPLE = "/usr/share/matplotlib/mpl-data/sample_data/jacksboro_fault_dem.npz"


def main():
    if not os.path.exists(SAMPLE):
        print(f"{SAMPLE} is missing (Debian package python-matplotlib-data)", file=sys.stderr)
        sys.exit(2)
    dem = npz_arrays(SAMPLE)
    (rows, columns), elevation = dem["elevation"]
    x0, y0, step = dem["xmin"][1][0], dem["ymin"][1][0], dem["dx"][1][0]
    with open(sys.argv[1], "w") as out:
        out.write("longitude latitude elevation\n")
        for r in range(rows):
            for c in range(columns):
                out.write(f"{x0 + c * step:.5f} {y0 - r * step:.5f} {elevation[r * columns + c]}\n")
            out.write("\n")


if __name__ == "__main__":
    main()
