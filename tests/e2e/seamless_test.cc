// Seam-free maps: in a renderer that smooths edges (Ghostscript with -dGraphicsAlphaBits=4) a
// plain map shows light seams between cells; with --seamless it shows none, and its document
// grows by no more than 15 %.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

// A smooth surface of 80 x 60 points: neighbouring cells differ little, so a pixel much lighter
// than both its neighbours is a seam, not the data.
std::string smooth_surface() {
  return test::grid_data({.scans = 60, .points = 80, .step = 1,
                          .z = [](const test::GridPoint& p) {
                            return 5 + 4 * std::sin(p.i * 0.13) * std::cos(p.j * 0.09);
                          },
                          .z_format = "%.5g"});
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

class SeamlessDocument : public test::RenderingTest {
 protected:
  void fill_folder() override { write("surface.dat", smooth_surface()); }

  // The gray pixels of the document `name` rendered with smoothed edges; any PostScript error
  // fails.
  test::Picture smoothed(const std::string& name, int dpi) {
    return render(name, {.dpi = dpi, .gray = true, .smooth_edges = true});
  }
};

TEST_F(SeamlessDocument, NoSeamsAtTwoResolutionsAndLittleGrowth) {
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
    ASSERT_NO_FATAL_FAILURE(
        draw_twice("surface.dat", c.options, "plain.ps", "seamless.ps", {"--seamless"}));
    std::string label = "default";
    for (const std::string& option : c.options) label += " " + option;
    for (int resolution : {150, 300}) {
      // The plain map shows the seams the measure looks for.
      EXPECT_GT(seam_fraction(smoothed("plain.ps", resolution)), 0.0005)
          << label << " at " << resolution;
      EXPECT_LT(seam_fraction(smoothed("seamless.ps", resolution)), 0.0005)
          << label << " at " << resolution;
    }
    const double growth = static_cast<double>(test::read_file(folder + "/seamless.ps").size()) /
                          static_cast<double>(test::read_file(folder + "/plain.ps").size());
    EXPECT_LE(growth, 1.15) << label;
  }
}

TEST_F(SeamlessDocument, NoSeamsInAPdfAtScreenResolutions) {
  // A PDF is drawn later by a viewer at a resolution of its own: its cells are stroked a screen
  // pixel wide, and neither Ghostscript nor a PDF viewer shows seams from 72 dpi up.
  const std::vector<std::string> ranges = {"-x", "0", "79", "-y", "0", "59", "-z", "1", "9"};
  for (const bool seamless : {false, true}) {
    std::vector<std::string> args = {"-i", "surface.dat", "-o", "map.pdf"};
    args.insert(args.end(), ranges.begin(), ranges.end());
    if (seamless) args.push_back("--seamless");
    ASSERT_EQ(test::run_quorix(folder, args).exit_code, 0);
    for (int resolution : {72, 96}) {
      const double seams = seam_fraction(smoothed("map.pdf", resolution));
      if (seamless)
        EXPECT_LT(seams, 0.0005) << "at " << resolution;
      else
        EXPECT_GT(seams, 0.0005) << "the plain map at " << resolution;
    }
  }
}

}  // namespace
}  // namespace quorix
