#!/usr/bin/env python3
"""Seams between map cells, with and without --seamless, by the route a document takes to pixels.

Draws one smooth surface (neighbouring cells differ little) plainly and with --seamless, in gray
and in colour (viridis), renders each document with smoothed edges -- Ghostscript at 150 and
300 dpi with -dGraphicsAlphaBits=4, and through ps2pdf and pdftoppm at the same resolutions, and
through ps2pdf and MuPDF (mutool, Debian package mupdf-tools) at 72, 96 and 150 dpi where it is
installed -- and
prints the share of seam pixels in the middle of the page: pixels lighter than both neighbours
across (left and right, or above and below) by more than 8/255. The sizes of the two documents
are printed as well.

Usage: bench/seams.py [QUORIX]   (default: build/quorix)
Needs gs, ps2pdf and pdftoppm (make deps installs them); mutool is optional. A measurement, not a
test.
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

THRESHOLD = 8
RESOLUTIONS = (150, 300)
# The whole surface on the graph: 79 x 59 cells of about 0.09 inch by 0.08.
RANGES = ["-x", "0", "79", "-y", "0", "59", "-z", "1", "9"]


def surface():
    """80 x 60 points of a gently varying z, scans separated by blank lines."""
    lines = ["note one", "note two"]
    for j in range(60):
        for i in range(80):
            lines.append("%d %d %.5g" % (i, j, 5 + 4 * math.sin(i * 0.13) * math.cos(j * 0.09)))
        lines.append("")
    return "\n".join(lines) + "\n"


def run(args, cwd):
    done = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0 or "Error" in done.stdout or "Error" in done.stderr:
        sys.exit("failed: %s\n%s%s" % (" ".join(args), done.stdout, done.stderr))


def read_pgm(path):
    """Width, height and the gray bytes of a binary graymap."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 2
    while len(fields) < 3:
        while data[at:at + 1].isspace() or data[at:at + 1] == b"#":
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
            at += 1
        start = at
        while data[at:at + 1].isdigit():
            at += 1
        fields.append(int(data[start:at]))
    width, height, _ = fields
    return width, height, data[at + 1:at + 1 + width * height]


def seam_share(path):
    """The share of seam pixels in the middle half of the page, in both directions."""
    width, height, pixels = read_pgm(path)
    seams = count = 0
    for y in range(height // 4, height * 3 // 4):
        row, above, below = y * width, (y - 1) * width, (y + 1) * width
        for x in range(width // 4, width * 3 // 4):
            p = pixels[row + x] - THRESHOLD
            count += 1
            if (p > pixels[row + x - 1] and p > pixels[row + x + 1]) or \
               (p > pixels[above + x] and p > pixels[below + x]):
                seams += 1
    return seams / count if count else 1.0


def render(document, route, resolution, folder):
    """Renders `document` by `route` (gs or pdftoppm) into a graymap; returns its path."""
    base = os.path.join(folder, "%s-%s-%d" % (os.path.basename(document), route, resolution))
    if route == "gs":
        run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dGraphicsAlphaBits=4",
             "-sDEVICE=pgmraw", "-r%d" % resolution, "-sOutputFile=" + base + ".pgm", document],
            folder)
        return base + ".pgm"
    pdf = document + ".pdf"
    if not os.path.exists(pdf):
        run(["ps2pdf", document, pdf], folder)
    if route == "mutool":
        run(["mutool", "draw", "-q", "-r", str(resolution), "-c", "gray", "-o", base + ".pgm", pdf],
            folder)
        return base + ".pgm"
    run(["pdftoppm", "-gray", "-r", str(resolution), "-singlefile", pdf, base], folder)
    return base + ".pgm"


def main():
    quorix = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/quorix")
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "surface.dat"), "w") as f:
            f.write(surface())
        print("%-8s %-9s %5s %10s %10s %8s" % ("colours", "route", "dpi", "plain %", "seamless %",
                                              "growth"))
        for colours, options in (("gray", []), ("viridis", ["--palette", "viridis"])):
            documents = {}
            for form in ("plain", "seamless"):
                name = os.path.join(folder, "%s-%s.ps" % (colours, form))
                args = [quorix, "-i", "surface.dat", "-o", name] + RANGES + options
                if form == "seamless":
                    args.append("--seamless")
                run(args, folder)
                documents[form] = name
            growth = os.path.getsize(documents["seamless"]) / os.path.getsize(documents["plain"])
            routes = [("gs", RESOLUTIONS), ("pdftoppm", RESOLUTIONS)]
            if shutil.which("mutool"):
                routes.append(("mutool", (72, 96, 150)))
            for route, resolutions in routes:
                for resolution in resolutions:
                    shares = [100 * seam_share(render(documents[form], route, resolution, folder))
                              for form in ("plain", "seamless")]
                    print("%-8s %-9s %5d %10.3f %10.3f %7.1f%%" % (
                        colours, route, resolution, shares[0], shares[1], 100 * (growth - 1)))


if __name__ == "__main__":
    main()
