// Relief shading (--shade): rendered, a cone lit from the north-west is bright on that side and
// dark on the other, level ground keeps its colour, and the vector and image forms agree; the
// options that cannot go with it are refused, and data read once are lit as from a file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

// A cone of height 5 and radius 4 at (5, 5) on level ground, 21 scans of 21 points over 0..10.
std::string cone_data() {
  return test::grid_data({.scans = 21, .points = 21, .z = [](const test::GridPoint& p) {
                            return std::max(0.0, 5 - 1.25 * std::hypot(p.x - 5, p.y - 5));
                          }});
}

// Where data 0..10 lie in a picture: the graph's frame as the image form's picture covers it
// ("X Y translate W H scale" in page units after %quorix_image), rendered at `dpi`.
struct GraphPixels {
  double x0 = 0, y0 = 0, width = 0, height = 0;
  int dpi = 0;
  int picture_height = 0;
  std::array<int, 2> of(double x, double y) const {
    const double k = dpi / 7200.0;
    return {static_cast<int>((x0 + x / 10 * width) * k),
            static_cast<int>(picture_height - (y0 + y / 10 * height) * k)};
  }
};

GraphPixels frame_of(const std::string& image_document, int dpi, int picture_height) {
  GraphPixels g;
  g.dpi = dpi;
  g.picture_height = picture_height;
  const std::size_t translate = image_document.find(" translate ", image_document.find("%quorix_image"));
  std::istringstream in(image_document.substr(image_document.rfind('\n', translate) + 1));
  std::string word;
  in >> g.x0 >> g.y0 >> word >> g.width >> g.height;
  return g;
}

int brightness(const test::Rgb& c) { return c[0] + c[1] + c[2]; }

class ReliefShadingDocument : public test::RenderingTest {
 protected:
  void fill_folder() override { write("cone.dat", cone_data()); }

  // Draws the cone into `name` on upright A4 over x and y 0..10 and z 0..5 in viridis.
  void draw_cone(const std::string& name, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"-i", "cone.dat", "-o", name, "-P", "a4", "-x", "0", "10",
                                     "-y", "0", "10", "-z", "0", "5", "--palette", "viridis"};
    args.insert(args.end(), options.begin(), options.end());
    draw(args);
  }
};

// In each form, cell placement and smooth shading the north-western flank is brighter than
// unlit, the south-eastern darker, the level ground keeps its colour, and the vector and image
// forms agree at the cells' centres (smooth shading: at the quadrangles' centres).
TEST_F(ReliefShadingDocument, ConeLitFromTheNorthWestInBothForms) {
  constexpr int dpi = 100;
  struct Way {
    std::vector<std::string> options;
    double first_centre;  ///< x and y of the first cell's centre; the cells are 0.5 apart.
  };
  const Way ways[] = {{{"--cells", "corners"}, 0.25},
                      {{"--cells", "points"}, 0.5},
                      {{"--shading", "smooth"}, 0.25}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.options[1]);
    const std::vector<std::string>& common = way.options;
    std::vector<std::string> lit = common, image = common, lit_image = common;
    lit.insert(lit.end(), {"--shade", "315"});
    image.push_back("--image=" + std::to_string(dpi));
    lit_image.insert(lit_image.end(), {"--shade", "315", "--image=" + std::to_string(dpi)});
    draw_cone("plain.ps", common);
    draw_cone("lit.ps", lit);
    draw_cone("image.ps", image);
    draw_cone("lit_image.ps", lit_image);
    const test::Picture plain = render("plain.ps", {.dpi = dpi});
    const test::Picture vector_lit = render("lit.ps", {.dpi = dpi});
    const test::Picture image_lit = render("lit_image.ps", {.dpi = dpi});
    const GraphPixels graph = frame_of(read("lit_image.ps"), dpi, plain.height);
    for (const test::Picture* picture : {&vector_lit, &image_lit}) {
      SCOPED_TRACE(picture == &vector_lit ? "vector" : "image");
      const auto at = [&](const test::Picture& p, double x, double y) {
        const auto [c, r] = graph.of(x, y);
        return p.rgb(c, r);
      };
      EXPECT_GT(brightness(at(*picture, 3.2, 6.8)), brightness(at(plain, 3.2, 6.8)) + 60)
          << "north-west flank";
      EXPECT_LT(brightness(at(*picture, 6.8, 3.2)), brightness(at(plain, 6.8, 3.2)) - 60)
          << "south-east flank";
      for (const auto& [x, y] : {std::array<double, 2>{0.6, 0.6}, {9.4, 9.4}, {0.6, 9.4}}) {
        const test::Rgb ours = at(*picture, x, y), unlit = at(plain, x, y);
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(ours[k], unlit[k], 1) << "level ground at " << x << " " << y;
      }
      // Across the light (the north-eastern flank) the light grazes it: lit less than the
      // flank that faces it, more than the one turned away.
      const int ne = brightness(at(*picture, 6.8, 6.8));
      EXPECT_LT(ne, brightness(at(*picture, 3.2, 6.8)) - 60) << "north-east flank";
      EXPECT_GT(ne, brightness(at(*picture, 6.8, 3.2)) + 30) << "north-east flank";
    }
    // The cells' centres: the corner cells lie between the points (steps of 0.5), the point
    // cells around them.
    const double first = way.first_centre;
    int worst = 0;
    for (double y = first; y < 10; y += 0.5)
      for (double x = first; x < 10; x += 0.5) {
        const auto [c, r] = graph.of(x, y);
        const test::Rgb v = vector_lit.rgb(c, r), i = image_lit.rgb(c, r);
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(v[k] - i[k]));
      }
    EXPECT_LE(worst, 3) << "vector and image forms at the cells' centres";
  }
}

// The light's direction turns with the azimuth: from the south-east the cone's bright and dark
// sides swap.
TEST_F(ReliefShadingDocument, AzimuthTurnsTheLight) {
  draw_cone("north_west.ps", {"--shade", "315/30"});
  draw_cone("south_east.ps", {"--shade", "135/30"});
  draw_cone("image.ps", {"--image=100"});
  const test::Picture nw = render("north_west.ps", {.dpi = 100});
  const test::Picture se = render("south_east.ps", {.dpi = 100});
  const GraphPixels graph = frame_of(read("image.ps"), 100, nw.height);
  const auto [c1, r1] = graph.of(3.2, 6.8);
  const auto [c2, r2] = graph.of(6.8, 3.2);
  EXPECT_GT(brightness(nw.rgb(c1, r1)), brightness(se.rgb(c1, r1)) + 60);
  EXPECT_LT(brightness(nw.rgb(c2, r2)), brightness(se.rgb(c2, r2)) - 60);
}

// The lit picture leaves what no cell covers to the background, and a cell with a missing value
// takes the missing colour.
TEST_F(ReliefShadingDocument, PictureMasksWhatNoCellCovers) {
  write("holed.dat", test::grid_data({.scans = 21, .points = 21, .z = [](const test::GridPoint& p) {
                                        return std::max(0.0, 5 - 1.25 * std::hypot(p.x - 5, p.y - 5));
                                      },
                                      .missing = {{4, 10}}}));
  draw({"-i", "holed.dat", "-o", "lit.ps", "-P", "a4", "-x", "-5", "15", "-y", "0", "10", "-z",
        "0", "5", "--palette", "viridis", "--cells", "points", "--missing-color", "red",
        "--shade", "315", "--image=100"});
  const test::Picture picture = render("lit.ps", {.dpi = 100});
  // The graph runs over x -5..15: data x maps to a fifth of it less a quarter.
  GraphPixels graph = frame_of(read("lit.ps"), 100, picture.height);
  const auto at = [&](double x, double y) {
    const auto [c, r] = graph.of((x + 5) / 2, y);
    return picture.rgb(c, r);
  };
  EXPECT_EQ(at(-2.5, 5), (test::Rgb{255, 255, 255})) << "left of the data";
  EXPECT_EQ(at(12.5, 5), (test::Rgb{255, 255, 255})) << "right of the data";
  EXPECT_EQ(at(2, 5), (test::Rgb{255, 0, 0})) << "the cell of the missing point";
  EXPECT_NE(at(3, 5), (test::Rgb{255, 0, 0})) << "a cell beside it";
}

// The colour bar shows the unlit colours: what follows the map is the same with and without the
// light, and a document without it has no operator of lit colours.
TEST_F(ReliefShadingDocument, ColourBarKeepsTheUnlitColours) {
  draw_cone("plain.ps", {"--colorbar"});
  draw_cone("lit.ps", {"--colorbar", "--shade", "315"});
  const std::string plain = read("plain.ps"), lit = read("lit.ps");
  const std::size_t plain_end = plain.find("%quorix_map_end"), lit_end = lit.find("%quorix_map_end");
  ASSERT_NE(plain_end, std::string::npos);
  ASSERT_NE(lit_end, std::string::npos);
  // After the map's end each map sets the colour of its last cell once more; the rest is alike.
  EXPECT_EQ(plain.substr(plain.find("%quorix_colorbar")), lit.substr(lit.find("%quorix_colorbar")));
  EXPECT_EQ(plain.find("/k {"), std::string::npos);
  EXPECT_NE(lit.find("/k {"), std::string::npos);
}

// Data read once (standard input) are copied for the pass over the slopes: the document is the
// one the file gives.
TEST_F(ReliefShadingDocument, StandardInputIsLitAsAFile) {
  draw_cone("file.ps", {"--shade", "315"});
  const test::RunResult piped = test::run_quorix(
      folder, {"-i", "-", "-o", "piped.ps", "-P", "a4", "-x", "0", "10", "-y", "0", "10", "-z",
               "0", "5", "--palette", "viridis", "--shade", "315"},
      read("cone.dat"));
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  const auto map_of = [](const std::string& document) {
    const std::size_t begin = document.find("%quorix_map_begin");
    return document.substr(begin, document.find("%quorix_map_end") - begin);
  };
  EXPECT_EQ(map_of(read("file.ps")), map_of(read("piped.ps")));
  EXPECT_NE(map_of(read("piped.ps")).find(" k "), std::string::npos);
}

// The setup file's key gives what the option gives.
TEST_F(ReliefShadingDocument, SetupKeyLightsAsTheOption) {
  write("lit.qrx", "quorix_version: 1\ninput_data_file: cone.dat\noutput_ps_file: key.ps\n"
                   "paper_format: a4\nrangeX: 0 10\nrangeY: 0 10\nrangeZ: 0 5\nshade: 300/35\nEND\n");
  draw({"lit.qrx"});
  draw({"-i", "cone.dat", "-o", "option.ps", "-P", "a4", "-x", "0", "10", "-y", "0", "10", "-z",
        "0", "5", "--shade", "300/35"});
  const auto map_of = [](const std::string& document) {
    const std::size_t begin = document.find("%quorix_map_begin");
    return document.substr(begin, document.find("%quorix_map_end") - begin);
  };
  EXPECT_EQ(map_of(read("key.ps")), map_of(read("option.ps")));
  EXPECT_NE(read("key.ps").find(" k "), std::string::npos);
}

// Rods cannot be lit: refused, naming both options, before anything is written.
TEST_F(ReliefShadingDocument, RefusesRods) {
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {{"-R", "0.5", "--shade", "315"},
       "--shade lights the cells of the map, and rods (-R) have none: drop -R or --shade\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-i", "cone.dat", "-o", "refused.ps"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test::RunResult result = test::run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(test::file_exists(path("refused.ps")));
  }
}

}  // namespace
}  // namespace quorix
