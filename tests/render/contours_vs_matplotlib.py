#!/usr/bin/env python3
"""Contour lines against matplotlib's contour at the same levels.

Usage: contours_vs_matplotlib.py QUORIX FOLDER [quorix options...]

Writes a grid (two hills and a valley on x steps that widen, so that closed lines, lines that
leave the data and a saddle all appear, with one missing value) into FOLDER, draws it with
`QUORIX --contours LEVELS` and the options given into a PostScript document, reads the lines
back from it, and compares them with matplotlib's contour of the same grid at the same levels
(without matplotlib's corner masking, so that a quadrangle with a missing corner has no lines),
at the size the graph has on the page: every vertex of either must lie within one pixel at
150 dpi of a line of the other at the same level, and each level must have as many closed and
open lines in both. Exits 0 when they agree, 1 with the differences when not, 77 when matplotlib
cannot be imported.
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
    sys.exit(77)

COLUMNS, ROWS = 46, 37
MISSING = (30, 8)
LEVELS = [-0.6, -0.3, 0.2, 0.328, 0.5, 0.8, 1.1]  # 0.328 meets a saddle between the hills
PIXEL_BP = 72 / 150  # one pixel at 150 dpi, in bp


def grid():
    xs = [-3 + 6 * (i / (COLUMNS - 1)) ** 1.2 for i in range(COLUMNS)]
    ys = [-2.5 + 5 * j / (ROWS - 1) for j in range(ROWS)]

    def surface(x, y):
        return (1.3 * math.exp(-((x + 1.2) ** 2 + (y - 0.5) ** 2))
                + 1.0 * math.exp(-((x - 1.3) ** 2 + (y + 0.4) ** 2) / 0.8)
                - 0.8 * math.exp(-((x - 0.2) ** 2 + (y + 2.0) ** 2) / 0.5) + 0.05 * x)

    z = [[surface(x, y) for x in xs] for y in ys]
    z[MISSING[1]][MISSING[0]] = float("nan")
    return xs, ys, z


def quorix_lines(document):
    """The contour lines of a document: (width, closed, [(x, y) in page units]) each, and the
    clip box (left, bottom, right, top) in page units."""
    clip = re.search(r"establish clipping\n(-?\d+) (-?\d+) M (-?\d+) 0 V 0 (-?\d+) V", document)
    left, bottom = int(clip.group(1)), int(clip.group(2))
    box = (left, bottom, left + int(clip.group(3)), bottom + int(clip.group(4)))
    start = document.index("%quorix_contours\n")
    block = document[start:document.index("\ngrestore\n", start)]
    lines, width = [], None
    words = block.split()
    k, points, stack = 0, None, []
    while k < len(words):
        w = words[k]
        k += 1
        if w in ("qxcw", "qxcW"):
            width = w
        elif w == "N":
            points = [(float(stack[-2]), float(stack[-1]))]
            stack = []
        elif w == "V":
            x, y = points[-1]
            points.append((x + float(stack[-2]), y + float(stack[-1])))
            stack = []
        elif w == "C":
            lines.append((width, True, points))
            points = None
        elif w == "stroke":
            if points is not None:
                lines.append((width, False, points))
            points = None
        else:
            stack.append(w)
    return lines, box


def distance_to_lines(point, segments):
    """The least distance from a point to a set of segments (an array of x0 y0 x1 y1 rows)."""
    px, py = point
    x0, y0, x1, y1 = segments.T
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = np.where(length2 > 0, ((px - x0) * dx + (py - y0) * dy) / np.where(length2 > 0, length2, 1), 0)
    t = np.clip(t, 0, 1)
    return float(np.min(np.hypot(x0 + t * dx - px, y0 + t * dy - py)))


def segments_of(paths):
    rows = []
    for points in paths:
        for a, b in zip(points[:-1], points[1:]):
            rows.append((a[0], a[1], b[0], b[1]))
    return np.array(rows) if rows else np.zeros((0, 4))


def main():
    quorix, folder = sys.argv[1], sys.argv[2]
    options = sys.argv[3:]
    xs, ys, z = grid()
    with open(os.path.join(folder, "grid.dat"), "w") as data:
        data.write("two hills and a valley\nz over x and y\n")  # the notes before the data
        for y, row in zip(ys, z):
            for x, v in zip(xs, row):
                data.write("%.17g %.17g %s\n" % (x, y, "nan" if math.isnan(v) else "%.17g" % v))
            data.write("\n")
    levels = ",".join("%g" % v for v in LEVELS)
    subprocess.run([quorix, "-i", "grid.dat", "-o", "quorix.ps", "-x", "%.17g" % xs[0],
                    "%.17g" % xs[-1], "-y", "%.17g" % ys[0], "%.17g" % ys[-1], "-z", "-1.2", "1.5",
                    "--contours", levels] + options,
                   cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(folder, "quorix.ps"), encoding="latin-1") as document:
        ours, box = quorix_lines(document.read())
    left, bottom, right, top = box

    # Both sets of lines in bp on the page: the data's extent is the clip box.
    def to_page(x, y):
        return ((left + (x - xs[0]) / (xs[-1] - xs[0]) * (right - left)) / 100,
                (bottom + (y - ys[0]) / (ys[-1] - ys[0]) * (top - bottom)) / 100)

    # A quadrangle with a missing corner has no lines in either: matplotlib's corner masking,
    # which would still contour its three other corners, is turned off.
    values = np.ma.masked_invalid(np.array(z))
    figure, axes = plt.subplots()
    contour = axes.contour(np.array(xs), np.array(ys), values, levels=LEVELS, corner_mask=False)
    theirs = {}
    for level, segs in zip(LEVELS, contour.allsegs):
        theirs[level] = [[to_page(x, y) for x, y in seg] for seg in segs]
    plt.close(figure)

    # The document does not name a line's level: the grid's z at its vertices, interpolated
    # bilinearly, tells it (a vertex lies on an edge between two points, where it is the level).
    grid_z = np.array(z)

    def z_at(x, y):
        i = min(max(int(np.searchsorted(xs, x)) - 1, 0), COLUMNS - 2)
        j = min(max(int(np.searchsorted(ys, y)) - 1, 0), ROWS - 2)
        s = (x - xs[i]) / (xs[i + 1] - xs[i])
        t = (y - ys[j]) / (ys[j + 1] - ys[j])
        return ((1 - s) * (1 - t) * grid_z[j, i] + s * (1 - t) * grid_z[j, i + 1]
                + (1 - s) * t * grid_z[j + 1, i] + s * t * grid_z[j + 1, i + 1])

    by_level = {level: [] for level in LEVELS}
    faults = []
    their_segments = {level: segments_of(paths) for level, paths in theirs.items()}
    for width, closed, points in ours:
        page = [(x / 100, y / 100) for x, y in points]
        data_points = [(xs[0] + (x - left) / (right - left) * (xs[-1] - xs[0]),
                        ys[0] + (y - bottom) / (top - bottom) * (ys[-1] - ys[0])) for x, y in points]
        middle = float(np.nanmedian([z_at(x, y) for x, y in data_points]))
        level = min(LEVELS, key=lambda v: abs(v - middle))
        by_level[level].append((closed, page))
        worst = max(distance_to_lines(p, their_segments[level]) for p in page)
        if worst > PIXEL_BP:
            faults.append("a line of level %g lies %.3f bp from matplotlib's" % (level, worst))
    for level in LEVELS:
        our_segments = segments_of([p + ([p[0]] if c else []) for c, p in by_level[level]])
        for path in theirs[level]:
            if not len(our_segments):
                faults.append("level %g: quorix has no line" % level)
                break
            worst = max(distance_to_lines(p, our_segments) for p in path)
            if worst > PIXEL_BP:
                faults.append("a line of matplotlib's at level %g lies %.3f bp from quorix's"
                              % (level, worst))
        closed_ours = sum(1 for c, _ in by_level[level] if c)
        closed_theirs = sum(1 for p in theirs[level] if len(p) > 2 and p[0] == p[-1])
        if (closed_ours, len(by_level[level])) != (closed_theirs, len(theirs[level])):
            faults.append("level %g: quorix %d lines (%d closed), matplotlib %d (%d closed)"
                          % (level, len(by_level[level]), closed_ours, len(theirs[level]),
                             closed_theirs))
    print("%d lines of quorix, %d of matplotlib" % (len(ours), sum(len(p) for p in theirs.values())))
    if faults:
        print("\n".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
