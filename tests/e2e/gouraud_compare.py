#!/usr/bin/env python3
"""Compares quorix --shading smooth with matplotlib's pcolormesh(shading='gouraud') on one grid.

Usage: gouraud_compare.py QUORIX FOLDER. Draws the same grid of 6 scans of 8 points (z from a
smooth surface with a ridge, in a gray palette) with both, renders quorix's document with
Ghostscript, and compares the grays at every cell's corners, side midpoints and centre, where
quorix's bilinear cells and matplotlib's four triangles a cell (meeting at the centre, which takes
the mean of the corners) must agree. Elsewhere in a cell the two differ by design (a twisted cell
is bent in four flat pieces by matplotlib); that difference is printed, not judged.
Exit status: 0 agreement, 1 disagreement, 77 matplotlib missing.
"""
import math
import os
import re
import subprocess
import sys

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy as np
except ImportError:
    print("matplotlib is missing")
    sys.exit(77)

SCANS, POINTS, DPI = 6, 8, 150


def z_of(i, j):
    return 5 + 3 * math.sin(0.9 * i) * math.cos(0.7 * j) + 0.4 * i * j / 7


def read_ppm(path):
    data = open(path, "rb").read()
    fields = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(fields.group(1)), int(fields.group(2))
    pixels = np.frombuffer(data[fields.end():], dtype=np.uint8)
    return pixels.reshape(height, width, 3)


def main():
    quorix, folder = sys.argv[1], sys.argv[2]
    # The values as the data file holds them, so that the z range is exactly theirs.
    z = np.array([[float("%.9g" % z_of(i, j)) for i in range(POINTS)] for j in range(SCANS)])
    low, high = float(z.min()), float(z.max())
    with open(os.path.join(folder, "grid.dat"), "w") as out:
        out.write("a\nb\n")
        for j in range(SCANS):
            for i in range(POINTS):
                out.write("%d %d %.9g\n" % (i, j, z[j, i]))
            out.write("\n")
    subprocess.run([quorix, "-i", "grid.dat", "-o", "q.ps", "-P", "a4", "-z", repr(low),
                    repr(high), "--shading", "smooth"], cwd=folder, check=True,
                   capture_output=True)
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                    "-r%d" % DPI, "-sOutputFile=q.ppm", "q.ps"], cwd=folder, check=True)
    q = read_ppm(os.path.join(folder, "q.ppm"))
    # The map's corners on the page (1/100 bp) from the patch data: the first vertex of the first
    # run is point (0, 0), the last of the last run point (POINTS - 1, SCANS - 1).
    document = open(os.path.join(folder, "q.ps")).read()
    numbers = [float(v) for v in re.findall(r"-?\d+", " ".join(
        re.findall(r"\[([^\]]*)\]", document[document.index("%quorix_map_begin"):])))]
    x0, y0 = numbers[0], numbers[1]
    x1, y1 = numbers[-3], numbers[-2]
    k = DPI / 7200.0
    width, height = int(round((x1 - x0) * k)), int(round((y1 - y0) * k))
    # matplotlib's picture of the same extent, pixel for pixel.
    fig = plt.figure(figsize=(width / DPI, height / DPI), dpi=DPI)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    xs, ys = np.meshgrid(np.arange(POINTS), np.arange(SCANS))
    ax.pcolormesh(xs, ys, z, shading="gouraud", cmap="gray", vmin=low, vmax=high)
    ax.set_xlim(0, POINTS - 1)
    ax.set_ylim(0, SCANS - 1)
    fig.canvas.draw()
    m = np.asarray(fig.canvas.buffer_rgba())[:, :, :3]
    worst_judged, worst_elsewhere = 0, 0
    for j in range(SCANS - 1):
        for i in range(POINTS - 1):
            for (u, v, judged) in [(0.04, 0.04, True), (0.96, 0.04, True), (0.96, 0.96, True),
                                   (0.04, 0.96, True), (0.5, 0.04, True), (0.04, 0.5, True),
                                   (0.5, 0.5, True), (0.25, 0.25, False), (0.75, 0.6, False)]:
                gx, gy = i + u, j + v
                qc = int((x0 + gx / (POINTS - 1) * (x1 - x0)) * k)
                qr = q.shape[0] - 1 - int((y0 + gy / (SCANS - 1) * (y1 - y0)) * k)
                mc = int(gx / (POINTS - 1) * m.shape[1])
                mr = m.shape[0] - 1 - int(gy / (SCANS - 1) * m.shape[0])
                difference = abs(int(q[qr, qc, 0]) - int(m[mr, mc, 0]))
                if judged:
                    worst_judged = max(worst_judged, difference)
                else:
                    worst_elsewhere = max(worst_elsewhere, difference)
    print("largest difference at corners, sides and centres: %d/255; inside the cells: %d/255"
          % (worst_judged, worst_elsewhere))
    return 0 if worst_judged <= 4 else 1


if __name__ == "__main__":
    sys.exit(main())
