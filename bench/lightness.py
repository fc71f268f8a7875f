#!/usr/bin/env python3
"""The lightness of each built-in palette as the colour bar shows it.

For every built-in palette this draws a tiny map with --colorbar, renders it with Ghostscript,
samples the bar at z = 0, 0.1, ..., 1 and prints CIE L* (sRGB -> XYZ D65 -> L*) with a verdict:
a sequential palette must grow (or fall) strictly in lightness, the diverging one (bluered) must
be symmetric about its middle.

    python3 bench/lightness.py [QUORIX]        (default: build/quorix)
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOLUTION = 150
DIVERGING = {"bluered"}
SYMMETRY_TOLERANCE = 5.0  # L* units between the two sides of a diverging palette
# (ColorBrewer RdBu itself, behind bluered, is up to 4 L* darker on its red side.)


def palette_names():
    """The built-in palettes, as the program's table lists them."""
    with open(os.path.join(ROOT, "src/render/palette_tables.cc")) as f:
        text = f.read()
    table = text[text.index("builtin_palettes[]"):]
    return re.findall(r'\{"([a-z]+)",', table[:table.index("};")])


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 2
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while data[end:end + 1].isdigit():
            end += 1
        fields.append(int(data[at:end]))
        at = end
    width, height, _ = fields
    return width, height, data[at + 1:]


def lightness(rgb):
    """CIE L* of an sRGB colour (components 0..255), D65 white."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    f = y ** (1 / 3) if y > (6 / 29) ** 3 else y / (3 * (6 / 29) ** 2) + 4 / 29
    return 116 * f - 16


def bar_lightness(quorix, palette, folder):
    """L* of the bar at z = 0, 0.1, ..., 1."""
    data = os.path.join(folder, "d.dat")
    with open(data, "w") as f:
        f.write("a\nb\n0 0 0\n1 0 1\n\n0 1 0\n1 1 1\n")
    document = os.path.join(folder, palette + ".ps")
    subprocess.run([quorix, "-i", data, "-o", document, "-P", "a4", "-z", "0", "1",
                    "--palette", palette, "--colorbar"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(document) as f:
        text = f.read()
    bar = text[text.index("%quorix_colorbar"):]
    x, y, width, length = map(float, re.search(
        r"gsave (\S+) (\S+) translate (\S+) (\S+) scale", bar).groups())
    picture = document + ".ppm"
    said = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                           "-r%d" % RESOLUTION, "-sOutputFile=" + picture, document],
                          capture_output=True, text=True)
    if said.returncode != 0 or "Error" in said.stdout + said.stderr:
        sys.exit("Ghostscript failed on %s: %s" % (document, said.stdout + said.stderr))
    w, h, pixels = read_ppm(picture)
    per_unit = RESOLUTION / 7200.0  # pixels per page unit (0.01 bp)
    inset = 1.5 / per_unit          # clear of the frame's hairline
    values = []
    for k in range(11):
        page_y = min(max(y + k / 10 * length, y + inset), y + length - inset)
        column = int((x + width / 2) * per_unit)
        row = int(h - page_y * per_unit)
        at = 3 * (row * w + column)
        values.append(lightness(pixels[at:at + 3]))
    return values


def verdict(name, values):
    steps = [b - a for a, b in zip(values, values[1:])]
    if name in DIVERGING:
        worst = max(abs(values[k] - values[10 - k]) for k in range(6))
        peak = values[5] >= max(values) - 1e-9 or values[5] <= min(values) + 1e-9
        ok = worst <= SYMMETRY_TOLERANCE and peak
        return ok, "diverging: %s within %.1f L* (allowed %.0f)%s" % (
            "symmetric" if ok else "NOT symmetric", worst, SYMMETRY_TOLERANCE,
            "" if peak else ", but the middle is no extreme")
    if all(s > 0 for s in steps):
        return True, "sequential: strictly increasing"
    if all(s < 0 for s in steps):
        return True, "sequential: strictly decreasing"
    return False, "NOT monotonic"


def main():
    quorix = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "quorix")
    print("L* of the colour bar at z = 0, 0.1, ..., 1")
    print("%-8s " % "palette" + " ".join("%5.1f" % (k / 10) for k in range(11)) + "  verdict")
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for name in palette_names():
            values = bar_lightness(quorix, name, folder)
            ok, text = verdict(name, values)
            failed |= not ok
            print("%-8s " % name + " ".join("%5.1f" % v for v in values) + "  " + text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
