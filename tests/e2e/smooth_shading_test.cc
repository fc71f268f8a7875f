// Smooth shading (--shading smooth): rendered, each quadrangle's colours run bilinearly between
// the gray values of its corners, in the vector form (patch shadings) and the image form alike,
// with no seams between quadrangles or strips.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

// Three scans of three points on a square grid, z from 0 to 10; drawn with -z 0 10 the gray value
// of a point is z / 10.
constexpr const char* small_grid = "note one\nnote two\n0 0 0\n5 0 5\n10 0 10\n\n"
                                   "0 5 2\n5 5 9\n10 5 8\n\n0 10 1\n5 10 4\n10 10 10\n";
constexpr double small_z[3][3] = {{0, 5, 10}, {2, 9, 8}, {1, 4, 10}};

// A vertex of the vector form's patch data, in page units, and its t (10000 times its gray).
struct Vertex {
  double x = 0, y = 0, t = 0;
};

// One run of quadrangles: its vertices on the earlier scan and on the later one.
struct PatchRun {
  std::vector<Vertex> previous, current;
};

// The runs of a smooth vector document: "[x y t ...] [x y t ...] qxS".
std::vector<PatchRun> runs_of(const std::string& document) {
  const auto vertices = [&](std::size_t open, std::size_t close) {
    std::vector<Vertex> row;
    std::istringstream in(document.substr(open + 1, close - open - 1));
    Vertex v;
    while (in >> v.x >> v.y >> v.t) row.push_back(v);
    return row;
  };
  std::vector<PatchRun> runs;
  for (std::size_t end = document.find(" qxS\n"); end != std::string::npos;
       end = document.find(" qxS\n", end + 1)) {
    const std::size_t close2 = document.rfind(']', end), open2 = document.rfind('[', close2);
    const std::size_t close1 = document.rfind(']', open2), open1 = document.rfind('[', close1);
    runs.push_back({vertices(open1, close1), vertices(open2, close2)});
  }
  return runs;
}

// Page units (1/100 bp) to the pixels of an upright page rendered at `dpi`, and back: the page
// point at the centre of pixel (c, r), rows counted from the top.
struct Pixels {
  int dpi;
  int height;  ///< Of the picture.
  double k() const { return dpi / 7200.0; }
  std::array<int, 2> of(double x, double y) const {
    return {static_cast<int>(x * k()), static_cast<int>(height - y * k())};
  }
  std::array<double, 2> centre(int c, int r) const {
    return {(c + 0.5) / k(), (height - r - 0.5) / k()};
  }
};

// The bilinear blend of corner values at A (u 0, v 0), E (u 1, v 0), D (1, 1) and B (0, 1).
double blend(double a, double e, double d, double b, double u, double v) {
  return (1 - u) * (1 - v) * a + u * (1 - v) * e + u * v * d + (1 - u) * v * b;
}

class SmoothShading : public test::RenderingTest {
 protected:
  void fill_folder() override {
    write("small.dat", small_grid);
    write("surface.dat",
          test::grid_data({.scans = 24, .points = 30,
                           .z = [](const test::GridPoint& p) {
                             return 5 + 4 * std::sin(p.i * 0.21) * std::cos(p.j * 0.17);
                           }}));
  }

  // Draws `data` into `name` on upright A4 with `options`; the document's text.
  std::string draw_map(const std::string& data, const std::string& name,
                       const std::vector<std::string>& options) {
    std::vector<std::string> args = {"-i", data, "-o", name, "-P", "a4"};
    args.insert(args.end(), options.begin(), options.end());
    draw(args);
    return read(name);
  }
};

// The small grid's four quadrangles, sampled near each corner, at the centre and at a quarter:
// the gray is the corners' grays blended bilinearly, within 2/255, in both forms.
TEST_F(SmoothShading, SmallGridTakesTheBilinearGrayInBothForms) {
  const std::string vector =
      draw_map("small.dat", "vector.ps", {"-z", "0", "10", "--shading", "smooth"});
  const std::vector<PatchRun> runs = runs_of(vector);
  ASSERT_EQ(runs.size(), 2u) << "one run a strip";
  ASSERT_EQ(runs[0].previous.size(), 3u);
  draw_map("small.dat", "image.ps", {"-z", "0", "10", "--shading", "smooth", "--image=300"});
  for (const std::string name : {"vector.ps", "image.ps"}) {
    SCOPED_TRACE(name);
    const test::Picture picture = render(name, {.dpi = 300});
    const Pixels pixels{300, picture.height};
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 2; ++i) {
        const PatchRun& run = runs[static_cast<std::size_t>(s)];
        const Vertex& a = run.previous[static_cast<std::size_t>(i)];
        const Vertex& d = run.current[static_cast<std::size_t>(i) + 1];
        const double za = small_z[s][i], ze = small_z[s][i + 1], zd = small_z[s + 1][i + 1],
                     zb = small_z[s + 1][i];
        // Points of the cell (a rectangle: u runs along x, v along y), three pixels clear of
        // its sides near the corners.
        const double w = d.x - a.x, h = d.y - a.y, inset = 3 / pixels.k();
        const std::array<std::array<double, 2>, 7> places{{{inset / w, inset / h},
                                                           {1 - inset / w, inset / h},
                                                           {1 - inset / w, 1 - inset / h},
                                                           {inset / w, 1 - inset / h},
                                                           {0.5, 0.5},
                                                           {0.25, 0.75},
                                                           {0.8, 0.3}}};
        for (const auto& [pu, pv] : places) {
          const auto [c, r] = pixels.of(a.x + pu * w, a.y + pv * h);
          const auto [x, y] = pixels.centre(c, r);
          const double u = (x - a.x) / w, v = (y - a.y) / h;
          const double expected = blend(za, ze, zd, zb, u, v) / 10 * 255;
          EXPECT_NEAR(picture.gray(c, r), expected, 2.0)
              << "strip " << s << " cell " << i << " at u " << u << " v " << v;
        }
      }
  }
}

// The region of the map inside its outermost vertices, `inset` pixels in.
struct Region {
  int c0, c1, r0, r1;
};

Region map_region(const std::vector<PatchRun>& runs, const Pixels& pixels, int inset) {
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const PatchRun& run : runs)
    for (const auto* row : {&run.previous, &run.current})
      for (const Vertex& v : *row) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
      }
  const auto low = pixels.of(x0, y1), high = pixels.of(x1, y0);
  return {low[0] + inset, high[0] - inset, low[1] + inset, high[1] - inset};
}

// A seam: a pixel lighter or darker than both its neighbours across (left and right, or above
// and below) by more than 2, where the surface changes by far less than that from pixel to pixel.
long seams(const test::Picture& p, const Region& m) {
  long count = 0;
  for (int r = m.r0; r < m.r1; ++r)
    for (int c = m.c0; c < m.c1; ++c)
      for (int channel = 0; channel < 3; ++channel) {
        const int v = p.rgb(c, r)[channel];
        const int left = p.rgb(c - 1, r)[channel], right = p.rgb(c + 1, r)[channel];
        const int up = p.rgb(c, r - 1)[channel], down = p.rgb(c, r + 1)[channel];
        const auto apart = [v](int n1, int n2) {
          return v > std::max(n1, n2) + 2 || v < std::min(n1, n2) - 2;
        };
        if (apart(left, right) || apart(up, down)) {
          ++count;
          break;
        }
      }
  return count;
}

// A surface of 24 scans of 30 points drawn at 600 dpi: the cells are over 100 pixels wide and
// no pixel along their sides stands out; and the two forms agree wherever they are sampled.
TEST_F(SmoothShading, NoSeamsAndBothFormsAgree) {
  const std::vector<std::string> smooth = {"--palette", "viridis", "--shading", "smooth"};
  const std::string vector = draw_map("surface.dat", "vector.ps", smooth);
  std::vector<std::string> image_options = smooth;
  image_options.push_back("--image=600");
  draw_map("surface.dat", "image.ps", image_options);
  const test::Picture v = render("vector.ps", {.dpi = 600});
  const test::Picture i = render("image.ps", {.dpi = 600});
  const Pixels pixels{600, v.height};
  const Region region = map_region(runs_of(vector), pixels, 4);
  ASSERT_GT(region.c1 - region.c0, 1000);
  EXPECT_EQ(seams(v, region), 0) << "vector form";
  EXPECT_EQ(seams(i, region), 0) << "image form";
  ASSERT_EQ(v.width, i.width);
  int worst = 0;
  for (int r = region.r0; r < region.r1; r += 7)
    for (int c = region.c0; c < region.c1; c += 7)
      for (int channel = 0; channel < 3; ++channel)
        worst = std::max(worst, std::abs(v.rgb(c, r)[channel] - i.rgb(c, r)[channel]));
  EXPECT_LE(worst, 3) << "the vector and image forms differ";
}

// Made into PDF the map stays a smooth shading (no picture of it), and drawn by Ghostscript and
// by poppler (where at hand) the PDF looks as the PostScript does.
TEST_F(SmoothShading, PdfKeepsTheSmoothShading) {
  const std::vector<std::string> smooth = {"--palette", "viridis", "--shading", "smooth"};
  const std::string vector = draw_map("surface.dat", "map.ps", smooth);
  const std::string pdf = draw_map("surface.dat", "map.pdf", smooth);
  EXPECT_NE(pdf.find("/ShadingType 6"), std::string::npos);
  EXPECT_EQ(pdf.find("/Subtype/Image"), std::string::npos);
  const test::Picture ps = render("map.ps", {.dpi = 100});
  std::vector<test::Renderer> renderers = {test::Renderer::ghostscript};
  if (test::shell("command -v pdftoppm >/dev/null").ok)
    renderers.push_back(test::Renderer::pdftoppm);
  const Region region = map_region(runs_of(vector), Pixels{100, ps.height}, 2);
  for (const test::Renderer renderer : renderers) {
    // The PDF's page is the exact ISO A4 sheet (595.28 by 841.89 bp), a little smaller than the
    // document's A4 paper (596.12 by 847.12 bp), with the drawing centred on it: 0.42 bp to the
    // left and 2.61 bp down, which at 100 dpi is a pixel left and four down.
    const test::Picture p = render("map.pdf", {.dpi = 100, .renderer = renderer});
    const int across = -1, down = 4;
    ASSERT_GE(p.width, region.c1 + across);
    ASSERT_GE(p.height, region.r1 + down);
    int worst = 0;
    for (int r = region.r0; r < region.r1; r += 3)
      for (int c = region.c0; c < region.c1; c += 3)
        for (int channel = 0; channel < 3; ++channel)
          worst = std::max(worst, std::abs(p.rgb(c + across, r + down)[channel] -
                                           ps.rgb(c, r)[channel]));
    // 6/255 for the renderers; 2 more for the part of a pixel left between the two drawings.
    EXPECT_LE(worst, 8) << (renderer == test::Renderer::pdftoppm ? "poppler" : "Ghostscript");
  }
}

// A CPT palette with a hard step at z 5 (blue below, red above): interpolating z keeps the step a
// sharp line across a cell whose corners lie on either side (as sharp as the palette's table of
// 256 colours: mixed over 1/255 of the z range), where mixing the corners' colours would fill
// the cell with purples.
TEST_F(SmoothShading, HardStepOfAPaletteStaysSharp) {
  write("step.cpt", "0 0/0/255 5 0/0/255\n5 255/0/0 10 255/0/0\n");
  write("two.dat", "a\nb\n0 0 0\n10 0 10\n\n0 10 0\n10 10 10\n");
  for (const std::string form : {"", "--image=300"}) {
    SCOPED_TRACE(form);
    std::vector<std::string> options = {"-z", "0", "10", "--palette", "step.cpt", "--shading",
                                        "smooth"};
    if (!form.empty()) options.push_back(form);
    draw_map("two.dat", "step.ps", options);
    const test::Picture p = render("step.ps", {.dpi = 300});
    const Region m = map_region(runs_of(draw_map("two.dat", "vector.ps", {"--shading", "smooth"})),
                                Pixels{300, p.height}, 3);
    long mixed = 0, rows = 0;
    for (int r = m.r0; r < m.r1; ++r, ++rows)
      for (int c = m.c0; c < m.c1; ++c) {
        const test::Rgb x = p.rgb(c, r);
        const bool blue = x[0] < 3 && x[2] > 252, red = x[0] > 252 && x[2] < 3;
        if (!blue && !red) ++mixed;
      }
    ASSERT_GT(rows, 100);
    const long width = m.c1 - m.c0;  // the cell's z runs from 0 to 10 across it
    EXPECT_LE(mixed, (width / 255 + 2) * rows) << "mixed pixels only where z crosses 5";
  }
}

// The runs of the vector form follow the pairing of the flat map: ragged scans paired from the
// left, the right or the centre, a missing z or a point off the page ending one run and starting
// the next. A point's t is 1000 z (drawn with -z 0 10); the rows list the runs' t values, the
// earlier scan's then the later one's.
struct RunCase {
  const char* name;
  const char* data;  ///< The scans after the two note lines.
  std::vector<std::string> options;
  std::vector<std::array<std::vector<int>, 2>> runs;
};

TEST_F(SmoothShading, RunsFollowThePairingOfTheScans) {
  const RunCase cases[] = {
      {"same length", "0 0 1\n1 0 2\n2 0 3\n\n0 1 4\n1 1 5\n2 1 6\n", {},
       {{{{1000, 2000, 3000}, {4000, 5000, 6000}}}}},
      {"longer first, left", "0 0 1\n1 0 2\n2 0 3\n3 0 4\n\n0 1 5\n1 1 6\n", {"-F", "L"},
       {{{{1000, 2000}, {5000, 6000}}}}},
      {"longer first, right", "0 0 1\n1 0 2\n2 0 3\n3 0 4\n\n0 1 5\n1 1 6\n", {"-F", "R"},
       {{{{3000, 4000}, {5000, 6000}}}}},
      {"longer first, centre", "0 0 1\n1 0 2\n2 0 3\n3 0 4\n\n0 1 5\n1 1 6\n", {"-F", "C"},
       {{{{2000, 3000}, {5000, 6000}}}}},
      {"longer second, right", "0 0 1\n1 0 2\n\n0 1 5\n1 1 6\n2 1 7\n", {"-F", "R"},
       {{{{1000, 2000}, {6000, 7000}}}}},
      {"missing z splits the run",
       "0 0 1\n1 0 2\n2 0 nan\n3 0 4\n4 0 5\n5 0 6\n\n0 1 1\n1 1 2\n2 1 3\n3 1 4\n4 1 5\n"
       "5 1 6\n",
       {},
       {{{{1000, 2000}, {1000, 2000}}}, {{{4000, 5000, 6000}, {4000, 5000, 6000}}}}},
      {"point off the page splits the run",
       "0 0 1\n1 0 2\n2 0 3\n3 0 4\n4 0 5\n\n0 1 1\n1 1 2\ninf 1 3\n3 1 4\n4 1 5\n", {},
       {{{{1000, 2000}, {1000, 2000}}}, {{{4000, 5000}, {4000, 5000}}}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    write("runs.dat", std::string("a\nb\n") + c.data);
    std::vector<std::string> options = {"-z", "0", "10", "--shading", "smooth"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const std::vector<PatchRun> runs = runs_of(draw_map("runs.dat", "runs.ps", options));
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k)
      for (std::size_t side = 0; side < 2; ++side) {
        const std::vector<Vertex>& row = side == 0 ? runs[k].previous : runs[k].current;
        std::vector<int> t;
        for (const Vertex& v : row) t.push_back(static_cast<int>(v.t));
        EXPECT_EQ(t, c.runs[k][side]) << "run " << k << (side == 0 ? " earlier" : " later");
      }
  }
}

// A cell with a missing corner: not drawn, or with --missing-color drawn flat in that colour;
// its smooth neighbours as ever.
TEST_F(SmoothShading, CellWithAMissingCornerIsBlankOrTheMissingColour) {
  write("hole.dat", "a\nb\n0 0 0\n1 0 10\n2 0 0\n\n0 1 10\n1 1 nan\n2 1 10\n\n"
                    "0 2 0\n1 2 10\n2 2 0\n");
  for (const std::string form : {"", "--image=300"}) {
    for (const bool coloured : {false, true}) {
      SCOPED_TRACE(form + (coloured ? " with missing colour" : ""));
      std::vector<std::string> options = {"-z", "0", "10", "--shading", "smooth"};
      if (!form.empty()) options.push_back(form);
      if (coloured) options.insert(options.end(), {"--missing-color", "#ff0000"});
      draw_map("hole.dat", "hole.ps", options);
      const test::Picture p = render("hole.ps", {.dpi = 100});
      // Every cell has the missing point as a corner: the map is blank or all red.
      const long red = test::pixels_of(p, {255, 0, 0}, 2);
      const long gray = p.width * p.height - test::pixels_of(p, {255, 255, 255}) -
                        test::pixels_of(p, {0, 0, 0}, 40) - red;
      if (coloured)
        EXPECT_GT(red, 10000);
      else
        EXPECT_EQ(red, 0);
      EXPECT_LT(gray, 3000) << "no smooth cell is drawn";
    }
  }
}

// A categorical palette has no colours between its keys: the map stays flat.
TEST_F(SmoothShading, CategoricalPaletteStaysFlat) {
  write("keys.cpt", "1 red\n2 green\n3 blue\n");
  write("keys.dat", "a\nb\n0 0 1\n1 0 2\n\n0 1 3\n1 1 1\n");
  draw_map("keys.dat", "flat.ps", {"--palette", "keys.cpt"});
  draw_map("keys.dat", "smooth.ps", {"--palette", "keys.cpt", "--shading", "smooth"});
  EXPECT_EQ(test::without_command_line(read("flat.ps")),
            test::without_command_line(read("smooth.ps")));
}

// matplotlib's pcolormesh(shading='gouraud') on the same grid agrees at each cell's corners, the
// midpoints of its sides and its centre (the script says how); skipped without matplotlib.
TEST_F(SmoothShading, AgreesWithMatplotlibGouraud) {
  std::string python;
  for (const std::string candidate : {"python3", "/usr/bin/python3"})
    if (test::shell(candidate + " -c 'import matplotlib' 2>/dev/null").ok) {
      python = candidate;
      break;
    }
  if (python.empty()) GTEST_SKIP() << "python3-matplotlib is missing";
  const test::CommandResult result =
      test::shell(python + " " + test::shell_quote(test::source_dir() +
                                                   "/tests/e2e/gouraud_compare.py") +
                  " " + test::shell_quote(test::quorix_binary()) + " " +
                  test::shell_quote(folder));
  EXPECT_TRUE(result.ok) << result.output;
}

}  // namespace
}  // namespace quorix
