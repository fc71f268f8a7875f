// Palettes in whole documents: the ends of each built-in palette as Ghostscript paints them, the
// negative image reversing them, the map's text unchanged, and palette faults reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "test_util/palette_ends.h"

namespace quorix {
namespace {

using test::Rgb;

// A map whose left half lies at the bottom of the z range (0) and right half at the top (10).
std::string two_halves() {
  return test::grid_data({.scans = 11, .points = 11, .step = 1,
                          .z = [](const test::GridPoint& p) { return p.i < 5 ? 0 : 10; }});
}

const std::vector<std::string> whole_ranges = {"-x", "0", "10", "-y", "0", "10", "-z", "0", "10"};

class PaletteDocument : public test::RenderingTest {
 protected:
  void fill_folder() override { write("halves.dat", two_halves()); }

  void draw(std::vector<std::string> args) {
    args.insert(args.end(), whole_ranges.begin(), whole_ranges.end());
    RenderingTest::draw(args);
  }

  // The pixels of a document rendered at 20 dpi; any PostScript error fails the test.
  test::Picture render(const std::string& document) {
    return RenderingTest::render(document, {.dpi = 20});
  }
};

TEST_F(PaletteDocument, LowestAndHighestCellsTakeThePalettesEnds) {
  for (const test::PaletteEnds& c : test::palette_ends) {
    const std::string palette(c.name);
    draw({"-i", "halves.dat", "-o", "p.ps", "--palette", palette});
    draw({"-i", "halves.dat", "-o", "n.ps", "--palette", palette, "-n"});
    const test::Picture plain = render("p.ps");
    const test::Picture negative = render("n.ps");
    // The map covers thousands of pixels at 20 dpi; each half is mostly one colour (each component
    // within 2).
    EXPECT_GT(test::pixels_of(plain, c.low, 2), 2000) << palette;
    EXPECT_GT(test::pixels_of(plain, c.high, 2), 2000) << palette;
    // The negative image swaps the ends where they lie: at the first pixel amid a 9 x 9 square
    // of one colour (inside the map, away from text and lines).
    const auto place = test::amid_square(plain, c.low, 4);
    ASSERT_TRUE(place.has_value()) << palette;
    const Rgb swapped = negative.rgb((*place)[0], (*place)[1]);
    EXPECT_LE(std::abs(swapped[0] - c.high[0]) + std::abs(swapped[1] - c.high[1]) +
                  std::abs(swapped[2] - c.high[2]),
              3)
        << palette;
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
  EXPECT_GT(test::pixels_of(image, {255, 0, 0}, 2), 2000);
  EXPECT_GT(test::pixels_of(image, {0, 0, 255}, 2), 2000);
}

// A categorical palette paints each key's own colour and any other z (a fraction, a number
// between keys) its N colour, exactly, in the vector and the image form, in PostScript and in
// PDF; the colour bar and the legend show the keys with their labels.
TEST_F(PaletteDocument, CategoricalPaletteKeepsEachKeysExactColour) {
  write("keys.cpt",
        "0 red ;zero\n1 0/0/255 ;one (b)\n2 #00ff00\n3 white\n7 yellow ;seven\nN 255/0/255\n");
  // Keys in the upper scans, other values (3.5, 5) and keys in the lower ones.
  write("keys.dat", test::grid_data({.scans = 11, .points = 11, .step = 1,
                                     .z = [](const test::GridPoint& p) {
                                       const double lower[] = {0, 3.5, 7, 5, 2, 1};
                                       return p.j < 5 ? lower[(p.i / 2) % 6] : (p.i + p.j) % 4;
                                     }}));
  const std::vector<Rgb> keys = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}};
  const Rgb other{255, 0, 255};
  for (const std::string name : {"k.ps", "k.pdf"}) {
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{}, std::vector<std::string>{"--image=30"}}) {
      std::vector<std::string> args = {"-i", "keys.dat", "-o", name, "--palette", "keys.cpt",
                                       "--colorbar"};
      args.insert(args.end(), form.begin(), form.end());
      draw(args);
      const test::Picture picture = render(name);
      const std::string what = name + (form.empty() ? "" : " " + form[0]);
      for (const Rgb& key : keys) EXPECT_GT(test::pixels_of(picture, key), 300) << what;
      EXPECT_GT(test::pixels_of(picture, other), 1000) << what;
      // No colour mixed from two keys, nor one a step off: every pixel is a key's colour, the
      // N colour, or the black and white of the page.
      long others = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          const Rgb c = picture.rgb(x, y);
          const bool known = c == other || c == Rgb{0, 0, 0} || c == Rgb{255, 255, 255} ||
                             std::find(keys.begin(), keys.end(), c) != keys.end();
          if (!known) ++others;
        }
      EXPECT_EQ(others, 0) << what;
    }
  }
  const std::string bar = test::read_file(folder + "/k.ps");
  for (const std::string label : {"(zero) show", "(one \\(b\\)) show", "(2) show", "(seven) show"})
    EXPECT_NE(bar.find(label), std::string::npos) << label;
  draw({"-i", "keys.dat", "-o", "legend.ps", "--palette", "keys.cpt", "-K", "5", "0.1", "0.9"});
  const std::string legend = test::read_file(folder + "/legend.ps");
  for (const std::string label : {"(zero) Cshow", "(3) Cshow", "(seven) Cshow"})
    EXPECT_NE(legend.find(label), std::string::npos) << label;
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
      {"bad.cpt",
       "Palette file bad.cpt, line 2: the line ends after word 7, where a component from 0 to "
       "255 was expected\n"},
      // Refused before they are read, where they would fill the memory or wait for a writer.
      {"/dev/zero", "Palette file /dev/zero is a device, not a regular file\n"},
      {"fifo.cpt", "Palette file fifo.cpt is a FIFO, not a regular file\n"},
  };
  ASSERT_EQ(mkfifo((folder + "/fifo.cpt").c_str(), 0600), 0);
  for (const Case& c : cases) {
    // The palette as an option, and as the key of a setup file received with the data.
    const std::string setup = "quorix_version: 1\ninput_data_file: halves.dat\npalette: ";
    test::write_file(folder + "/run.qrx", setup + c.palette + "\nEND\n");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"-i", "halves.dat", "--palette", c.palette}, {"run.qrx"}}) {
      args.insert(args.end(), {"-o", "out.ps"});
      const auto result = test::run_quorix(folder, args);
      EXPECT_EQ(result.exit_code, 1) << c.palette;
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
      EXPECT_FALSE(test::file_exists(folder + "/out.ps")) << c.palette;
    }
  }
}

}  // namespace
}  // namespace quorix
