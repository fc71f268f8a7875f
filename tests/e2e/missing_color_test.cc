// The colour of missing values as Ghostscript paints it: cells with a missing value and, with a
// black background, the area no cell covers take it in every form of the map, while the cells
// around keep the palette's colours; the image and the vector form put it on the same pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "test_util/palette_ends.h"

namespace quorix {
namespace {

using test::Rgb;

constexpr Rgb black{0, 0, 0};
constexpr Rgb mid_gray{128, 128, 128};
constexpr Rgb green{0, 255, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb magma_low = test::palette_ends_of("magma").low;
constexpr Rgb magma_high = test::palette_ends_of("magma").high;
constexpr Rgb gray_low = test::palette_ends_of("gray").low;
constexpr Rgb gray_high = test::palette_ends_of("gray").high;

// Points 0..10 by 0..10; the left half lies at the bottom of the z range (0), the right half at
// its top (10). The points (7, 2) and (7, 3) are missing: the six cells around them, off the
// middle in both directions, have a missing corner.
std::string halves_with_a_hole() {
  return test::grid_data({.scans = 11, .points = 11, .step = 1,
                          .z = [](const test::GridPoint& p) { return p.i < 5 ? 0 : 10; },
                          .missing = {{7, 2}, {7, 3}}});
}

// The ranges reach beyond the data, so that a margin of the graph has no cells.
const std::vector<std::string> wide_ranges = {"-x", "-3", "13", "-y", "-3", "13", "-z", "0", "10"};

constexpr int resolution = 30;

// Whether some pixel sits amid a 7 x 7 square of exactly `colour`: a filled area, not an edge or
// a line of text.
bool has_area(const test::Picture& picture, const Rgb& colour) {
  return test::amid_square(picture, colour, 3).has_value();
}

class MissingColorDocument : public test::RenderingTest {
 protected:
  void fill_folder() override {
    write("hole.dat", halves_with_a_hole());
    write("green.cpt",
          "# magenta to yellow, missing values green\n"
          "0 255 0 255 1 255 255 0\nN 0 255 0\n");
  }

  // Draws the map with `options` into `name` and renders it.
  test::Picture draw(const std::string& name, std::vector<std::string> options) {
    std::vector<std::string> args = {"-i", "hole.dat", "-o", name};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), wide_ranges.begin(), wide_ranges.end());
    const test::RunResult result = test::run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return render(name, {.dpi = resolution});
  }
};

// The share of the picture's pixels that are exactly `colour`.
double share_of(const test::Picture& picture, const Rgb& colour) {
  return static_cast<double>(test::pixels_of(picture, colour)) /
         (static_cast<double>(picture.width) * picture.height);
}

TEST_F(MissingColorDocument, PaintsMissingCellsAndTheUncoveredAreaInTheirColour) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<Rgb> shown;     // colours that fill some area; the first is the missing colour
    std::vector<Rgb> absent;    // colours that fill none
    bool margin = false;        // -B: the first colour also fills the margin the data leave
  };
  const std::string image = "--image=" + std::to_string(resolution);
  const Case cases[] = {
      {"without palette nor colour, as before", {}, {gray_low, gray_high}, {mid_gray}},
      {"-B without palette nor colour, as before", {"-B"}, {black, gray_high}, {mid_gray}, true},
      {"magma grid", {"--palette", "magma"}, {mid_gray, magma_low, magma_high}, {black}},
      {"magma grid, -B", {"--palette", "magma", "-B"}, {mid_gray, magma_low, magma_high}, {black},
       true},
      {"magma compact", {"--palette", "magma", "-S"}, {mid_gray, magma_low, magma_high}, {black}},
      {"magma rods", {"--palette", "magma", "-R", "1"}, {mid_gray, magma_low, magma_high}, {}},
      {"magma seamless", {"--palette", "magma", "--seamless"}, {mid_gray, magma_low}, {}},
      {"magma image, -B", {"--palette", "magma", "-B", image}, {mid_gray, magma_low}, {black},
       true},
      {"magma image rods", {"--palette", "magma", image, "-R", "1"}, {mid_gray, magma_high}, {}},
      {"CPT file with an N line", {"--palette", "green.cpt", "-B"}, {green}, {mid_gray, black},
       true},
      {"CPT file, image", {"--palette", "green.cpt", image}, {green}, {mid_gray}},
      {"the chosen colour over the file's",
       {"--palette", "green.cpt", "--missing-color", "0,0,255"}, {blue}, {green, mid_gray}},
      {"the chosen colour without palette, -B", {"--missing-color", "#00FF00", "-B"},
       {green, gray_low, gray_high}, {mid_gray}, true},
      {"the chosen colour in colour mode", {"-c", "r", "--missing-color", "blue"}, {blue}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const test::Picture picture = draw("case" + std::to_string(n++) + ".ps", c.options);
    for (const Rgb& colour : c.shown)
      EXPECT_TRUE(has_area(picture, colour))
          << c.what << ": no area of " << colour[0] << ',' << colour[1] << ',' << colour[2];
    for (const Rgb& colour : c.absent)
      EXPECT_FALSE(has_area(picture, colour))
          << c.what << ": an area of " << colour[0] << ',' << colour[1] << ',' << colour[2];
    // The margin is more than a third of the graph, itself most of the page; the missing cells
    // are a few hundredths of it.
    const double share = share_of(picture, c.shown[0]);
    if (c.margin) {
      EXPECT_GT(share, 0.2) << c.what;
    } else if (c.shown[0] != gray_low) {
      EXPECT_LT(share, 0.05) << c.what;
    }
  }
}

// The image form paints the missing colour where the vector form does: of the pixels either
// rendering paints in it, only those along cell edges may differ.
TEST_F(MissingColorDocument, ImageAndVectorFormAgreeOnTheMissingCells) {
  const std::string image = "--image=" + std::to_string(resolution);
  for (const bool rods : {false, true}) {
    std::vector<std::string> options = {"--palette", "magma"};
    if (rods) options.insert(options.end(), {"-R", "1"});
    const test::Picture vector = draw("vector.ps", options);
    options.push_back(image);
    const test::Picture picture = draw("image.ps", options);
    ASSERT_EQ(vector.width, picture.width);
    ASSERT_EQ(vector.height, picture.height);
    long painted = 0, differing = 0;
    for (int y = 0; y < vector.height; ++y)
      for (int x = 0; x < vector.width; ++x) {
        const bool in_vector = vector.rgb(x, y) == mid_gray;
        const bool in_image = picture.rgb(x, y) == mid_gray;
        painted += in_vector || in_image;
        differing += in_vector != in_image;
      }
    EXPECT_GT(painted, 300) << (rods ? "rods" : "grid");
    EXPECT_LT(differing * 10, painted) << (rods ? "rods" : "grid");
  }
}

}  // namespace
}  // namespace quorix
