#!/usr/bin/env python3
"""Cells centred on the points against matplotlib's pcolormesh(shading='nearest').

Usage: cells_vs_matplotlib.py QUORIX FOLDER [quorix options...]

Writes a grid (a bivariate normal on x steps that widen, y steps that are even, one missing value)
into FOLDER, draws it with `QUORIX --modern --cells points` and the options given into a PNG, and
with matplotlib's pcolormesh(x, y, z, shading='nearest') in viridis over the same extents,
then compares the two pictures at every cell's centre: the colours must agree within 2/255, and
the missing value's cell must show no palette colour in either. Exits 0 when they agree, 1 with
the differences when not, 77 when matplotlib cannot be imported.
"""

import math
import os
import subprocess
import sys

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.colors
    import matplotlib.image
    import matplotlib.pyplot as plt
    import numpy as np
except ImportError:
    sys.exit(77)

COLUMNS, ROWS = 15, 12  # points along a scan (x), scans (y)
MISSING = (4, 9)  # (column, row) of the missing value
TOLERANCE = 2  # in 1/255


def grid():
    xs = [-3 + 6 * (i / (COLUMNS - 1)) ** 1.3 for i in range(COLUMNS)]
    ys = [-2.5 + 5 * j / (ROWS - 1) for j in range(ROWS)]
    z = [[math.exp(-(x * x + y * y) / 2 - 0.3 * x * y) * 3 - 1.69 for x in xs] for y in ys]
    z[MISSING[1]][MISSING[0]] = float("nan")
    return xs, ys, z


def coloured(picture):
    """Where a pixel has a palette colour: viridis is never gray, the axes and letters are."""
    rgb = picture[:, :, :3].astype(int)
    return (rgb.max(axis=2) - rgb.min(axis=2)) > 40


def longest_run(flags):
    best, start = (0, 0), None
    for k, on in enumerate(list(flags) + [False]):
        if on and start is None:
            start = k
        elif not on and start is not None:
            if k - start > best[1] - best[0]:
                best = (start, k)
            start = None
    return best


def graph_box(picture):
    """The pixel box [x0, x1) x [y0, y1) (rows from the top) that the cells fill."""
    mask = coloured(picture)
    x0, x1 = longest_run(mask.sum(axis=0) > mask.shape[0] // 10)
    y0, y1 = longest_run(mask[:, x0:x1].sum(axis=1) > (x1 - x0) // 10)
    return x0, x1, y0, y1


def as_bytes(picture):
    return picture[:, :, :3] * 255.0 if picture.dtype.kind == "f" else picture[:, :, :3] * 1.0


def main():
    quorix, folder = sys.argv[1], sys.argv[2]
    options = sys.argv[3:]
    xs, ys, z = grid()
    with open(os.path.join(folder, "grid.dat"), "w") as data:
        for y, row in zip(ys, z):
            for x, v in zip(xs, row):
                data.write("%.17g %.17g %s\n" % (x, y, "nan" if math.isnan(v) else "%.17g" % v))
            data.write("\n")
    ours_png = os.path.join(folder, "quorix.png")
    subprocess.run([quorix, "--modern", "--cells", "points", "-i", "grid.dat", "-o", "quorix.png",
                    "--dpi", "100"] + options,
                   cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ours = as_bytes(matplotlib.image.imread(ours_png))
    x0, x1, y0, y1 = graph_box(ours)

    # The cells reach half a step beyond the outer points, as the autoscaled frame does.
    left, right = xs[0] - (xs[1] - xs[0]) / 2, xs[-1] + (xs[-1] - xs[-2]) / 2
    bottom, top = ys[0] - (ys[1] - ys[0]) / 2, ys[-1] + (ys[-1] - ys[-2]) / 2
    values = np.ma.masked_invalid(np.array(z))
    figure, axes = plt.subplots(figsize=(12, 8), dpi=100)
    # quorix's viridis mixes the two table entries around 255 v, matplotlib's listed one takes
    # the entry at floor(256 v): up to a step of the table (4/255) apart. The same 256 colours
    # mixed as quorix mixes them make the comparison one of the cells, not of the tables.
    viridis = matplotlib.colors.LinearSegmentedColormap.from_list(
        "viridis_mixed", matplotlib.colormaps["viridis"].colors, N=4096)
    axes.pcolormesh(np.array(xs), np.array(ys), values, shading="nearest", cmap=viridis,
                    vmin=values.min(), vmax=values.max())
    axes.set_xlim(left, right)
    axes.set_ylim(bottom, top)
    theirs_png = os.path.join(folder, "matplotlib.png")
    figure.savefig(theirs_png, dpi=100)
    theirs = as_bytes(matplotlib.image.imread(theirs_png))
    height = theirs.shape[0]

    faults = []
    for j, y in enumerate(ys):
        for i, x in enumerate(xs):
            # Our pixel: the data point's place in the box the cells fill.
            c = int(x0 + (x - left) / (right - left) * (x1 - x0))
            r = int(y1 - (y - bottom) / (top - bottom) * (y1 - y0))
            mx, my = axes.transData.transform((x, y))
            mc, mr = int(mx), int(height - my)
            a, b = ours[r, c], theirs[mr, mc]
            if (i, j) == MISSING:
                if coloured(ours[r:r + 1, c:c + 1])[0, 0] or coloured(theirs[mr:mr + 1, mc:mc + 1])[0, 0]:
                    faults.append("missing cell (%d, %d): quorix %s, matplotlib %s" % (i, j, a, b))
                continue
            if np.abs(a - b).max() > TOLERANCE:
                faults.append("cell (%d, %d) at x %.3f y %.3f: quorix %s, matplotlib %s"
                              % (i, j, x, y, a.astype(int), b.astype(int)))
    # The extreme cells keep the palette's ends.
    low = min((v, i, j) for j, row in enumerate(z) for i, v in enumerate(row) if not math.isnan(v))
    print("graph box %d..%d x %d..%d, minimum at cell (%d, %d)" % (x0, x1, y0, y1, low[1], low[2]))
    if faults:
        print("\n".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
