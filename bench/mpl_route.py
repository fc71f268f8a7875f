#!/usr/bin/env python3
"""matplotlib's route from a data file to a picture, for the route benchmark (run_routes.sh).

Reads a quorix data file (x y z columns, scans separated by blank lines, lines that are not three
numbers passed over), draws z as a pcolormesh of scans by points with a colour bar on an A4
landscape figure and saves it with savefig: a PNG at DPI dots per inch, or a PDF.

Usage: bench/mpl_route.py DATA OUTPUT [DPI]   (OUTPUT ends in .png or .pdf; DPI default 150)
A measurement, not a test: the whole command is timed, matplotlib's start included, as a user
who runs such a script waits for it.
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def read_scans(name):
    """The scans of the file as lists of (x, y, z)."""
    scans, scan = [], []
    with open(name) as data:
        for line in data:
            words = line.split()
            if not words:
                if scan:
                    scans.append(scan)
                    scan = []
                continue
            try:
                scan.append(tuple(float(w) for w in words[:3]))
            except ValueError:
                continue
    if scan:
        scans.append(scan)
    return scans


def main():
    data, output = sys.argv[1], sys.argv[2]
    dpi = int(sys.argv[3]) if len(sys.argv) > 3 else 150
    scans = read_scans(data)
    points = min(len(s) for s in scans)
    grid = np.array([s[:points] for s in scans])
    x, y, z = grid[:, :, 0], grid[:, :, 1], grid[:, :, 2]
    figure, axes = plt.subplots(figsize=(11.69, 8.27))
    mesh = axes.pcolormesh(x, y, z, shading="nearest", cmap="viridis")
    figure.colorbar(mesh, ax=axes)
    figure.savefig(output, dpi=dpi)


if __name__ == "__main__":
    main()
