// Palettes in whole documents: the ends of each built-in palette as Ghostscript paints them, the
// negative image reversing them, the map's text unchanged, and palette faults reported.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorix {
namespace {

using Rgb = std::array<int, 3>;

// A map whose left half lies at the bottom of the z range (0) and right half at the top (10).
std::string two_halves() {
  std::string text = "note one\nnote two\n";
  for (int j = 0; j <= 10; ++j) {
    for (int i = 0; i <= 10; ++i)
      text += std::to_string(i) + ' ' + std::to_string(j) + ' ' + (i < 5 ? "0" : "10") + '\n';
    text += '\n';
  }
  return text;
}

const std::vector<std::string> whole_ranges = {"-x", "0", "10", "-y", "0", "10", "-z", "0", "10"};

class PaletteDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::have_ghostscript())
      GTEST_SKIP() << "Ghostscript (gs) is not installed";
    folder = test::make_temp_folder();
    test::write_file(folder + "/halves.dat", two_halves());
  }

  void draw(std::vector<std::string> args) {
    args.insert(args.end(), whole_ranges.begin(), whole_ranges.end());
    const auto result = test::run_quorix(folder, args);
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }

  // The pixels of a document rendered at 20 dpi; any PostScript error fails the test.
  test::Picture render(const std::string& document) {
    return test::render_document(folder + "/" + document, 20);
  }

  std::string folder;
};

// How many pixels lie within 2 of `colour` in each component.
int count_of(const test::Picture& image, const Rgb& colour) {
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = image.rgb(x, y);
      if (std::abs(p[0] - colour[0]) <= 2 && std::abs(p[1] - colour[1]) <= 2 &&
          std::abs(p[2] - colour[2]) <= 2)
        ++count;
    }
  return count;
}

// The first pixel amid a 9 x 9 square of one colour (inside the map, away from text and lines),
// scanning rows from the top.
std::pair<int, int> first_amid(const test::Picture& image, const Rgb& colour) {
  for (int y = 4; y + 4 < image.height; ++y)
    for (int x = 4; x + 4 < image.width; ++x) {
      bool all = true;
      for (int dy = -4; dy <= 4 && all; ++dy)
        for (int dx = -4; dx <= 4 && all; ++dx) all = image.rgb(x + dx, y + dy) == colour;
      if (all) return {x, y};
    }
  return {-1, -1};
}

TEST_F(PaletteDocument, LowestAndHighestCellsTakeThePalettesEnds) {
  struct Case {
    std::string palette;
    Rgb low, high;
  };
  const Case cases[] = {
      {"gray", {0, 0, 0}, {255, 255, 255}},     {"viridis", {68, 1, 84}, {253, 231, 37}},
      {"cividis", {0, 34, 78}, {254, 232, 56}}, {"magma", {0, 0, 4}, {252, 253, 191}},
      {"inferno", {0, 0, 4}, {252, 255, 164}},  {"plasma", {13, 8, 135}, {240, 249, 33}},
      {"bluered", {5, 48, 97}, {103, 0, 31}},
  };
  for (const Case& c : cases) {
    draw({"-i", "halves.dat", "-o", "p.ps", "--palette", c.palette});
    draw({"-i", "halves.dat", "-o", "n.ps", "--palette", c.palette, "-n"});
    const test::Picture plain = render("p.ps");
    const test::Picture negative = render("n.ps");
    // The map covers thousands of pixels at 20 dpi; each half is mostly one colour.
    EXPECT_GT(count_of(plain, c.low), 2000) << c.palette;
    EXPECT_GT(count_of(plain, c.high), 2000) << c.palette;
    // The negative image swaps the ends where they lie.
    const auto [x, y] = first_amid(plain, c.low);
    ASSERT_GE(x, 0) << c.palette;
    const Rgb swapped = negative.rgb(x, y);
    EXPECT_LE(std::abs(swapped[0] - c.high[0]) + std::abs(swapped[1] - c.high[1]) +
                  std::abs(swapped[2] - c.high[2]),
              3)
        << c.palette;
  }
}

TEST_F(PaletteDocument, TheMapsTextStaysAsWithoutAPalette) {
  draw({"-i", "halves.dat", "-o", "map.ps"});
  const std::string gray = test::read_file(folder + "/map.ps");
  draw({"-i", "halves.dat", "-o", "map.ps", "--palette=viridis"});
  std::string viridis = test::read_file(folder + "/map.ps");
  // Only the palette's prolog lines (its table, and the colour of missing values that comes
  // with it) and the command line comment differ.
  const std::size_t start = viridis.find("/qxP <");
  const std::size_t end = viridis.find("% missing values\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  viridis.erase(start, end + 17 - start);
  const std::size_t option = viridis.find(" --palette=viridis");
  ASSERT_NE(option, std::string::npos);
  viridis.erase(option, 18);
  EXPECT_EQ(viridis, gray);
}

TEST_F(PaletteDocument, SetupKeyAndCptFileGiveTheirColours) {
  test::write_file(folder + "/red_blue.cpt", "# red to blue\n0 255 0 0 1 0 0 255\n");
  test::write_file(folder + "/map.qrx",
                   "quorix_version: 1\ninput_data_file: halves.dat\noutput_ps_file: cpt.ps\n"
                   "palette: red_blue.cpt\nEND\n");
  draw({"map.qrx"});
  const test::Picture image = render("cpt.ps");
  EXPECT_GT(count_of(image, {255, 0, 0}), 2000);
  EXPECT_GT(count_of(image, {0, 0, 255}), 2000);
}

TEST_F(PaletteDocument, FaultsEndTheRunWithoutADocument) {
  struct Case {
    std::string palette;
    std::string message;
  };
  test::write_file(folder + "/bad.cpt", "0 0 0 0 1 255 255 255\n1 0 0 0 2 0 0\n");
  const Case cases[] = {
      {"virdis",
       "Palette virdis is neither a built-in palette (bluered, cividis, gray, inferno, magma, "
       "plasma, viridis) nor a readable CPT file\n"},
      {"bad.cpt", "Palette file bad.cpt, line 2: expected \"z0 r g b z1 r g b\"\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-i", "halves.dat", "-o", "out.ps", "--palette", c.palette};
    const auto result = test::run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 1) << c.palette;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(test::file_exists(folder + "/out.ps")) << c.palette;
  }
}

}  // namespace
}  // namespace quorix
