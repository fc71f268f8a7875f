// Contour lines drawn over the map: read back from the document and measured against the surface
// they were found on, and compared with matplotlib's contour of the same grid.
#include <gtest/gtest.h>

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

// A contour line of a document, in page units.
struct DrawnLine {
  bool closed = false;
  bool major = false;
  std::vector<std::array<double, 2>> points;
};

// The document's graph box: left, bottom, right, top in page units.
std::array<double, 4> clip_box(const std::string& document) {
  const std::size_t at = document.find("establish clipping\n");
  std::istringstream in(document.substr(at + 19, 200));
  double left, bottom, width, height;
  std::string word;
  in >> left >> bottom >> word >> width >> word >> word >> word >> height;
  return {left, bottom, left + width, bottom + height};
}

// The lines of the contour block: "x y N dx dy V ... [C] stroke", "qxcw"/"qxcW" setting widths.
std::vector<DrawnLine> contour_lines_of(const std::string& document) {
  std::vector<DrawnLine> lines;
  const std::size_t start = document.find("%quorix_contours\n");
  if (start == std::string::npos) return lines;
  std::istringstream in(document.substr(start, document.find("\ngrestore\n", start) - start));
  std::string word;
  std::vector<double> stack;
  DrawnLine line;
  bool major = false;
  while (in >> word) {
    if (word == "qxcw" || word == "qxcW") {
      major = word == "qxcW";
    } else if (word == "N") {
      line = DrawnLine{false, major, {{stack.end()[-2], stack.end()[-1]}}};
    } else if (word == "V") {
      const auto& last = line.points.back();
      line.points.push_back({last[0] + stack.end()[-2], last[1] + stack.end()[-1]});
    } else if (word == "C") {
      line.closed = true;
    } else if (word == "stroke" && !line.points.empty()) {
      lines.push_back(line);
      line = DrawnLine{};
    } else {
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (*end == '\0') stack.push_back(v);
    }
  }
  return lines;
}

// A cone around the origin on 81 x 81 points from -10 to 10, z = f(r), one point missing where
// asked.
std::string cone(double (*f)(double), std::vector<std::array<int, 2>> missing = {}) {
  test::GridData grid;
  grid.scans = grid.points = 81;
  grid.z = [f](const test::GridPoint& p) { return f(std::hypot(p.x - 5, p.y - 5) * 2); };
  grid.missing = std::move(missing);
  grid.z_format = "%.9g";
  return test::grid_data(grid);
}

class Contours : public test::FolderTest {
 protected:
  // Draws `data` with the options and returns the document.
  std::string draw(const std::string& data, std::vector<std::string> options) {
    write("cone.dat", data);
    std::vector<std::string> args = {"-i", "cone.dat", "-o", "cone.ps", "-x", "0", "10",
                                     "-y", "0", "10"};
    args.insert(args.end(), options.begin(), options.end());
    const test::RunResult run = test::run_quorix(folder, args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return read("cone.ps");
  }
  // The least and greatest distance from the cone's axis of a line's points, in units of the
  // data (the cone's r: twice the grid's x and y).
  static std::array<double, 2> radii(const DrawnLine& line, const std::array<double, 4>& box) {
    double low = 1e300, high = 0;
    for (const auto& p : line.points) {
      const double x = (p[0] - box[0]) / (box[2] - box[0]) * 20 - 10;
      const double y = (p[1] - box[1]) / (box[3] - box[1]) * 20 - 10;
      low = std::min(low, std::hypot(x, y));
      high = std::max(high, std::hypot(x, y));
    }
    return {low, high};
  }
  // One pixel at 150 dpi in the cone's r, on the graph of the document.
  static double pixel(const std::array<double, 4>& box) {
    return 48.0 / std::min(box[2] - box[0], box[3] - box[1]) * 20;
  }
};

// z = r with a step of 1: a closed ring at each radius from 1 to 10 (which touches the sides),
// a single line each (joined across the strips it spans), every point within a pixel at 150 dpi
// of its radius; beyond 10 the lines leave the data at the sides. Vector and image forms alike.
TEST_F(Contours, ConeGivesOneClosedRingAtEachRadius) {
  for (const char* form : {"--vector", "--image=150"}) {
    const std::string document =
        draw(cone([](double r) { return r; }), {"-z", "0", "15", "--contours", "step=1", form});
    const auto box = clip_box(document);
    std::vector<int> rings(15, 0);
    for (const DrawnLine& line : contour_lines_of(document)) {
      const auto [low, high] = radii(line, box);
      const int level = static_cast<int>(std::lround((low + high) / 2));
      if (level > 10) {
        EXPECT_FALSE(line.closed) << form << " level " << level;
        continue;
      }
      EXPECT_TRUE(line.closed) << form << " level " << level;
      EXPECT_LT(high - level, pixel(box)) << form << " level " << level;
      EXPECT_LT(level - low, pixel(box)) << form << " level " << level;
      ++rings[static_cast<std::size_t>(level)];
    }
    for (int level = 1; level <= 10; ++level)
      EXPECT_EQ(rings[static_cast<std::size_t>(level)], 1) << form << " level " << level;
    // The lines come after the map: nothing paints over them.
    EXPECT_GT(document.find("%quorix_map_end"), document.find("%quorix_contours"));
  }
}

// Logarithmic z: the round levels are decades, found in the logarithms the colours use.
// z = 10^(r / 4) from 1 to 10^3.5 has its decades 10, 100 and 1000 at r = 4, 8, 12.
TEST_F(Contours, LogarithmicZHasItsDecadesAtTheirPlace) {
  const std::string document = draw(cone([](double r) { return std::pow(10, r / 4); }),
                                    {"-l", "-z", "1", "3000", "--contours", "3"});
  const auto box = clip_box(document);
  std::vector<double> closed;
  for (const DrawnLine& line : contour_lines_of(document))
    if (line.closed) closed.push_back(radii(line, box)[1]);
  ASSERT_EQ(closed.size(), 2u);
  std::sort(closed.begin(), closed.end());
  EXPECT_NEAR(closed[0], 4, pixel(box));
  EXPECT_NEAR(closed[1], 8, pixel(box));
}

// A missing value on a ring's way opens it there; the rings elsewhere stay closed. Every fifth
// level is drawn thicker with --contour-major 5: the rings at 5 and 10, not the others.
TEST_F(Contours, MissingValueOpensItsRingAndMajorLevelsAreThicker) {
  // Point (46, 40) lies at x = 5.75, y = 5: r = 1.5, on the ring of that level.
  const std::string document =
      draw(cone([](double r) { return r; }, {{{46, 40}}}),
           {"-z", "0", "15", "--contours", "step=0.5", "--contour-major", "4"});
  const auto box = clip_box(document);
  int open_near = 0, closed_near = 0;
  for (const DrawnLine& line : contour_lines_of(document)) {
    const auto [low, high] = radii(line, box);
    const double level = std::round((low + high)) / 2;
    if (level < 10) {
      EXPECT_EQ(line.major, std::fmod(level, 2) == 0) << level;
      if (level == 1.5) (line.closed ? closed_near : open_near)++;
      else EXPECT_TRUE(line.closed) << level;
    }
  }
  EXPECT_EQ(open_near, 1);
  EXPECT_EQ(closed_near, 0);
}

// What cannot be drawn is said: contour lines over rods are refused before anything is written;
// a step that would give more lines than a map draws gives none and a warning.
TEST_F(Contours, RodsAreRefusedAndTooManyLevelsWarned) {
  write("cone.dat", cone([](double r) { return r; }));
  const test::RunResult rods =
      test::run_quorix(folder, {"-i", "cone.dat", "-o", "rods.ps", "-R", "0.5", "--contours", "5"});
  EXPECT_NE(rods.exit_code, 0);
  EXPECT_NE(rods.err.find("Contour lines (--contours) are drawn over the grid map, not over rods"),
            std::string::npos)
      << rods.err;
  EXPECT_FALSE(test::file_exists(path("rods.ps")));
  const test::RunResult many = test::run_quorix(
      folder, {"-i", "cone.dat", "-o", "many.ps", "-z", "0", "15", "--contours", "step=0.001"});
  EXPECT_EQ(many.exit_code, 0);
  EXPECT_NE(many.err.find("Too many contour levels"), std::string::npos) << many.err;
  EXPECT_EQ(read("many.ps").find("%quorix_contours"), std::string::npos);
}

// Labels: each ring of the cone wide enough for one carries its value, centred on the ring and
// turned along it (upright), and its line is broken under it: no point of the ring's pieces lies
// within half the label's length of a label's centre. Labels are written after every line.
TEST_F(Contours, LabelsSitOnTheirRingsInGapsOfTheLine) {
  const std::string document =
      draw(cone([](double r) { return r; }),
           {"-z", "0", "15", "--contours", "step=2", "--contour-labels", "--aspect", "equal"});
  const auto box = clip_box(document);
  const std::size_t procedure = document.find("/qxcl {");
  ASSERT_NE(procedure, std::string::npos);
  EXPECT_GT(procedure, document.rfind(" stroke\n", document.find("%quorix_map_end")));
  struct Label {
    double x, y, angle;
    int value;
  };
  std::vector<Label> labels;
  std::istringstream in(document.substr(procedure, document.find("\ngrestore\n", procedure) -
                                                       procedure));
  std::string line;
  while (std::getline(in, line)) {
    Label l;
    if (std::sscanf(line.c_str(), "%lf %lf %lf (%d) qxcl", &l.x, &l.y, &l.angle, &l.value) == 4)
      labels.push_back(l);
  }
  std::vector<int> labelled(15, 0);
  const double scale = 20 / (box[2] - box[0]);  // the cone's r per page unit (a square graph)
  for (const Label& l : labels) {
    const double x = (l.x - box[0]) * scale - 10, y = (l.y - box[1]) * scale - 10;
    EXPECT_NEAR(std::hypot(x, y), l.value, 0.1) << l.value;
    EXPECT_GT(l.angle, -90);
    EXPECT_LE(l.angle, 90);
    // Along the ring: perpendicular to the radius, within a few degrees.
    const double along = std::atan2(y, x) * 180 / M_PI + 90;
    const double turn = std::remainder(l.angle - along, 180);
    EXPECT_LT(std::abs(turn), 6) << l.value << " at " << l.angle;
    ++labelled[static_cast<std::size_t>(l.value)];
  }
  for (int level = 4; level <= 10; level += 2) EXPECT_GE(labelled[level], 1) << level;
  for (const DrawnLine& drawn : contour_lines_of(document)) {
    const auto [low, high] = radii(drawn, box);
    const int level = static_cast<int>(std::lround((low + high) / 2));
    if (level > 10 || labelled[static_cast<std::size_t>(level)] == 0) continue;
    EXPECT_FALSE(drawn.closed) << level;  // a labelled ring is cut open
    for (const Label& l : labels)
      for (const auto& p : drawn.points)
        EXPECT_GT(std::hypot(p[0] - l.x, p[1] - l.y), 300) << level;  // 3 bp from a centre
  }
}

// The colour bar marks each level across the bar at its place, a major level wider; the
// legend's smooth box does too, at the same places in a negative image (whose box keeps the
// lowest z at its foot and turns its colours over).
TEST_F(Contours, ColourBarAndSmoothBoxMarkTheLevels) {
  struct Case {
    std::vector<std::string> options;
    std::string frame;  // what the bar's outline follows
    std::vector<double> places;
  };
  const std::vector<Case> cases = {
      {{"--colorbar", "--palette", "viridis"}, "%quorix_colorbar", {0.25, 0.5, 0.75}},
      {{"-K", "-8", "1.03", "0.8"}, "Smooth Box", {0.25, 0.5, 0.75}},
      {{"-K", "-8", "1.03", "0.8", "-n"}, "Smooth Box", {0.25, 0.5, 0.75}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = {"-z", "0", "20", "--contours", "5,10,15",
                                        "--contour-major", "2"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const std::string document = draw(cone([](double r) { return r; }), options);
    // The bar's rectangle: "left bottom N width 0 V 0 length V" (the smooth box is drawn in
    // its own units: its rectangle is the translation and scale before them).
    double left = 0, bottom = 0, width = 0, length = 0;
    const std::size_t bar = document.find(c.frame);
    ASSERT_NE(bar, std::string::npos);
    if (c.frame == "Smooth Box") {
      std::istringstream in(document.substr(document.find("gsave\n", bar) + 6, 400));
      std::string line;
      std::getline(in, line);  // the steps
      in >> left >> bottom >> line >> width >> length;
    } else {
      const std::size_t at = document.find("qxlinewidth w ", bar) + 14;
      std::istringstream in(document.substr(at, 200));
      std::string word;
      in >> left >> bottom >> word >> width >> word >> word >> word >> length;
    }
    const std::string heading = "setrgbcolor\t% the contour levels\n";
    const std::size_t marks = document.find(heading, bar) + heading.size();
    ASSERT_GT(marks, bar) << c.frame;
    std::istringstream in(document.substr(marks, document.find("grestore", marks) - marks));
    std::vector<double> places;
    double line_width, x, y, w;
    std::string word;
    while (in >> line_width >> word >> x >> y >> word >> w >> word >> word >> word) {
      EXPECT_EQ(x, std::round(left)) << c.frame;
      EXPECT_EQ(w, std::round(width)) << c.frame;
      // Every second level of the list from the lowest is major: 5 and 15.
      EXPECT_EQ(line_width, std::abs((y - bottom) / length - 0.5) < 0.1 ? 50 : 100)
          << c.frame << ' ' << y;
      places.push_back((y - bottom) / length);
    }
    ASSERT_EQ(places.size(), c.places.size()) << c.frame;
    for (std::size_t k = 0; k < places.size(); ++k)
      EXPECT_NEAR(places[k], c.places[k], 1.0 / length) << c.frame;
  }
}

// matplotlib as the oracle: tests/render/contours_vs_matplotlib.py draws a grid with hills, a
// valley, a saddle and a missing value, and compares the lines of both at the same levels (within
// a pixel at 150 dpi, as many closed and open lines). Skipped without matplotlib, unless
// QUORIX_REQUIRE_MATPLOTLIB is set.
class ContoursLikeMatplotlib : public testing::TestWithParam<const char*> {};

TEST_P(ContoursLikeMatplotlib, AgreeWithinAPixel) {
  const std::string python =
      test::file_exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  if (!test::shell(python + " -c 'import matplotlib, numpy'").ok) {
    if (std::getenv("QUORIX_REQUIRE_MATPLOTLIB") != nullptr) FAIL() << "matplotlib is missing";
    GTEST_SKIP() << "matplotlib is not installed";
  }
  const test::TempFolder folder;
  const test::CommandResult compared = test::shell(
      python + " " +
      test::shell_quote(test::source_dir() + "/tests/render/contours_vs_matplotlib.py") + " " +
      test::shell_quote(test::quorix_binary()) + " " + test::shell_quote(folder.path()) + " " +
      GetParam() + " 2>&1");
  EXPECT_TRUE(compared.ok) << compared.output;
}

INSTANTIATE_TEST_SUITE_P(Forms, ContoursLikeMatplotlib,
                         testing::Values("--vector", "--image=150", "-S -FC"));

}  // namespace
}  // namespace quorix
