// Seam-free maps: in a renderer that smooths edges (Ghostscript with -dGraphicsAlphaBits=4) a
// plain map shows light seams between cells; with --seamless it shows none, and its document
// grows by no more than 15 %.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorix {
namespace {

// A smooth surface of 80 x 60 points: neighbouring cells differ little, so a pixel much lighter
// than both its neighbours is a seam, not the data.
std::string smooth_surface() {
  std::string text = "note one\nnote two\n";
  char line[64];
  for (int j = 0; j < 60; ++j) {
    for (int i = 0; i < 80; ++i) {
      std::snprintf(line, sizeof line, "%d %d %.5g\n", i, j,
                    5 + 4 * std::sin(i * 0.13) * std::cos(j * 0.09));
      text += line;
    }
    text += '\n';
  }
  return text;
}

// The gray pixels of a document rendered with smoothed edges; any PostScript error fails.
test::Picture render(const std::string& document, int resolution) {
  return test::render_document(document, resolution, "pgmraw", {"-dGraphicsAlphaBits=4"});
}

// The fraction of seam pixels in the middle of the page (inside the graph): pixels lighter by
// more than 8 than both neighbours across, left and right or above and below.
double seam_fraction(const test::Picture& image) {
  long seams = 0, pixels = 0;
  for (int y = image.height / 4; y < image.height * 3 / 4; ++y)
    for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
      const int p = image.gray(x, y);
      ++pixels;
      if ((p > image.gray(x - 1, y) + 8 && p > image.gray(x + 1, y) + 8) ||
          (p > image.gray(x, y - 1) + 8 && p > image.gray(x, y + 1) + 8))
        ++seams;
    }
  return pixels == 0 ? 1 : static_cast<double>(seams) / static_cast<double>(pixels);
}

TEST(SeamlessDocument, NoSeamsAtTwoResolutionsAndLittleGrowth) {
  if (!test::have_ghostscript())
    GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const std::string folder = test::make_temp_folder();
  test::write_file(folder + "/surface.dat", smooth_surface());
  struct Case {
    std::vector<std::string> options;
  };
  // The whole surface on the graph: cells under a tenth of an inch, whose borders fall at every
  // place within a device pixel.
  const Case cases[] = {{{}},
                        {{"-S"}},
                        {{"--palette", "viridis"}},
                        {{"-x", "0", "79", "-y", "0", "59", "-z", "1", "9"}},
                        {{"-x", "0", "79", "-y", "0", "59", "--palette", "viridis"}}};
  for (const Case& c : cases) {
    std::vector<std::string> plain = {"-i", "surface.dat", "-o", "plain.ps"};
    plain.insert(plain.end(), c.options.begin(), c.options.end());
    std::vector<std::string> seamless = plain;
    seamless[3] = "seamless.ps";
    seamless.push_back("--seamless");
    ASSERT_EQ(test::run_quorix(folder, plain).exit_code, 0);
    ASSERT_EQ(test::run_quorix(folder, seamless).exit_code, 0);
    std::string label = "default";
    for (const std::string& option : c.options) label += " " + option;
    for (int resolution : {150, 300}) {
      // The plain map shows the seams the measure looks for.
      EXPECT_GT(seam_fraction(render(folder + "/plain.ps", resolution)), 0.0005)
          << label << " at " << resolution;
      EXPECT_LT(seam_fraction(render(folder + "/seamless.ps", resolution)), 0.0005)
          << label << " at " << resolution;
    }
    const double growth = static_cast<double>(test::read_file(folder + "/seamless.ps").size()) /
                          static_cast<double>(test::read_file(folder + "/plain.ps").size());
    EXPECT_LE(growth, 1.15) << label;
  }
}

TEST(SeamlessDocument, NoSeamsInAPdfAtScreenResolutions) {
  // A PDF is drawn later by a viewer at a resolution of its own: its cells are stroked a screen
  // pixel wide, and neither Ghostscript nor a PDF viewer shows seams from 72 dpi up.
  if (!test::have_ghostscript())
    GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const std::string folder = test::make_temp_folder();
  test::write_file(folder + "/surface.dat", smooth_surface());
  const std::vector<std::string> ranges = {"-x", "0", "79", "-y", "0", "59", "-z", "1", "9"};
  for (const bool seamless : {false, true}) {
    std::vector<std::string> args = {"-i", "surface.dat", "-o", "map.pdf"};
    args.insert(args.end(), ranges.begin(), ranges.end());
    if (seamless) args.push_back("--seamless");
    ASSERT_EQ(test::run_quorix(folder, args).exit_code, 0);
    for (int resolution : {72, 96}) {
      const double seams = seam_fraction(render(folder + "/map.pdf", resolution));
      if (seamless)
        EXPECT_LT(seams, 0.0005) << "at " << resolution;
      else
        EXPECT_GT(seams, 0.0005) << "the plain map at " << resolution;
    }
  }
}

}  // namespace
}  // namespace quorix
