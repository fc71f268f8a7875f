// Ghostscript renders what quorix writes: no PostScript error, and documents meant to look the
// same give the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_util.h"

namespace quorix {
namespace {

using test::CommandResult;
using test::shell;

// A grid whose steps are whole page units with the ranges of `whole_unit_ranges`: 85 x 60 points
// at whole x and y, one data unit being 800 page units.
std::string whole_unit_grid() {
  std::string text = "grid note one\ngrid note two\n";
  char line[64];
  for (int j = 0; j < 60; ++j) {
    for (int i = 0; i < 85; ++i) {
      std::snprintf(line, sizeof line, "%d %d %.6g\n", i, j,
                    5 + 4 * std::sin(i * 0.13) * std::cos(j * 0.09));
      text += line;
    }
    text += "\n";
  }
  return text;
}

// Ranges that make one data unit exactly 800 page units on the default paper.
const std::vector<std::string> whole_unit_ranges = {"-x", "0", "84.71167657893113",
                                                    "-y", "0", "59.61175"};

// A smooth surface with a few irregularities: `scans` scans of `points` points, x and y in 0..10.
std::string surface(int scans, int points, bool ragged = false) {
  std::string text = "surface note one\nsurface note two\n";
  char line[96];
  for (int j = 0; j < scans; ++j) {
    const int count = ragged ? points - (j * 7) % (points / 3) : points;
    const double y = 10.0 * j / (scans - 1);
    for (int i = 0; i < count; ++i) {
      const double x = 10.0 * i / (points - 1) + (ragged ? 0.03 * std::sin(j * 1.7) : 0);
      const double z = 5 + 4 * std::sin(x * 1.3) * std::cos(y * 0.9) + 0.3 * x;
      std::snprintf(line, sizeof line, "%.6g %.6g %.6g\n", x, y, z);
      text += line;
    }
    text += "\n";
  }
  return text;
}

class Render : public testing::Test {
 protected:
  void SetUp() override {
    if (!shell("command -v gs").ok) {
      if (std::getenv("QUORIX_REQUIRE_GS") != nullptr) FAIL() << "Ghostscript (gs) is missing";
      GTEST_SKIP() << "Ghostscript (gs) is not installed";
    }
    folder = test::make_temp_folder();
  }

  // Runs quorix; the document must be written without a failure.
  void draw(const std::vector<std::string>& args) {
    const auto result = test::run_quorix(folder, args);
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }

  // Renders a document to raw pixels and returns them; any PostScript error fails the test.
  std::string pixels(const std::string& document, int resolution = 30) {
    const std::string image = folder + "/" + document + ".ppm";
    const CommandResult gs =
        shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r" + std::to_string(resolution) +
              " -sOutputFile=" + test::shell_quote(image) + " " +
              test::shell_quote(folder + "/" + document));
    EXPECT_TRUE(gs.ok) << document << ": " << gs.output;
    EXPECT_EQ(gs.output.find("Error"), std::string::npos) << document << ": " << gs.output;
    return test::read_file(image);
  }

  std::string folder;
};

TEST_F(Render, SmoothSurfaceInGrayAndColour) {
  test::write_file(folder + "/surface.dat", surface(200, 200));
  draw({"-i", "surface.dat", "-o", "gray.ps"});
  draw({"-i", "surface.dat", "-o", "colour.ps", "-c", "r", "-n", "-B"});
  EXPECT_FALSE(pixels("gray.ps").empty());
  EXPECT_FALSE(pixels("colour.ps").empty());
}

TEST_F(Render, CompactFormLooksLikeThePlainForm) {
  struct Case {
    const char* name;
    std::string data;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"regular", whole_unit_grid(), whole_unit_ranges},
      {"smooth", surface(60, 80), {}},
      {"ragged", surface(50, 60, true), {"-FC"}},
      {"colour, partly out of range",
       surface(40, 50),
       {"-c", "r", "-x", "2", "8", "-y", "-1", "7"}},
      {"right flushed, negative", surface(30, 45, true), {"-FR", "-n", "-z", "3", "8"}},
  };
  for (const Case& c : cases) {
    test::write_file(folder + "/in.dat", c.data);
    std::vector<std::string> plain = {"-i", "in.dat", "-o", "plain.ps"};
    plain.insert(plain.end(), c.options.begin(), c.options.end());
    std::vector<std::string> compact = plain;
    compact[3] = "compact.ps";
    compact.push_back("-S");
    draw(plain);
    draw(compact);
    EXPECT_EQ(pixels("plain.ps", 40), pixels("compact.ps", 40)) << c.name;
    const double ratio = static_cast<double>(test::read_file(folder + "/compact.ps").size()) /
                         static_cast<double>(test::read_file(folder + "/plain.ps").size());
    if (std::string(c.name) == "regular") {
      EXPECT_LT(ratio, 0.6) << "the compact form should be markedly smaller on a regular grid";
      std::printf("compact / plain size on a regular grid: %.3f\n", ratio);
    }
  }
}

TEST_F(Render, RodMaps) {
  test::write_file(folder + "/regular.dat", surface(40, 50));
  test::write_file(folder + "/ragged.dat", surface(40, 50, true));
  draw({"-i", "regular.dat", "-o", "rods.ps", "-R", "1"});
  draw({"-i", "ragged.dat", "-o", "fixed.ps", "-R", "-0.004", "-c", "r"});
  EXPECT_FALSE(pixels("rods.ps").empty());
  EXPECT_FALSE(pixels("fixed.ps").empty());
}

TEST_F(Render, UserTextsCannotBreakTheDocument) {
  // Note lines ending in a backslash or holding one before a parenthesis, a title whose line end
  // would otherwise end the command-line comment early, labels ending in a backslash.
  test::write_file(folder + "/data",
                   "note ends in \\\nsecond (note \\(\n0 0 1\n1 0 2\n\n0 1 3\n1 1 4\n");
  draw({"-i", "data", "-o", "doc.ps", "-T", "Title\n) pop (x", "-L", "x label \\",
        "y {/Symbol a\\}"});
  EXPECT_FALSE(pixels("doc.ps").empty());
}

TEST_F(Render, LatinEncodingIsTheInterpretersOwn) {
  test::write_file(folder + "/data", "a\nb\n0 0 1\n1 0 1\n\n0 1 1\n1 1 1\n");
  draw({"-i", "data", "-o", "doc.ps"});
  const std::string doc = test::read_file(folder + "/doc.ps");
  const std::size_t start = doc.find("/ISOLatin1Encoding [");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = doc.find("] def", start);
  const std::string names = doc.substr(start + 20, end - start - 20);
  test::write_file(folder + "/check.ps",
                   "/ours [" + names +
                       "] def\n"
                       "ours length 256 ne { (WRONG LENGTH) = } if\n"
                       "0 1 255 { dup ours exch get exch ISOLatin1Encoding exch get ne\n"
                       "  { (MISMATCH) = } if } for\n(CHECKED) =\n");
  const CommandResult gs =
      shell("gs -q -dSAFER -dBATCH -dNODISPLAY " + test::shell_quote(folder + "/check.ps"));
  EXPECT_EQ(gs.output, "CHECKED\n");
}

}  // namespace
}  // namespace quorix
