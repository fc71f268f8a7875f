// Ghostscript renders what quorix writes: no PostScript error, and documents meant to look the
// same give the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "util/sanitizer.h"

namespace quorix {
namespace {

using test::CommandResult;
using test::shell;

// A grid whose steps are whole page units with the ranges of `whole_unit_ranges`: 85 x 60 points
// at whole x and y, one data unit being 800 page units.
std::string whole_unit_grid() {
  return test::grid_data({.scans = 60, .points = 85, .notes = "grid note one\ngrid note two\n",
                          .step = 1, .z = [](const test::GridPoint& p) {
                            return 5 + 4 * std::sin(p.i * 0.13) * std::cos(p.j * 0.09);
                          }});
}

// Ranges that make one data unit exactly 800 page units on the default paper.
const std::vector<std::string> whole_unit_ranges = {"-x", "0", "84.71167657893113",
                                                    "-y", "0", "59.61175"};

// A smooth surface with a few irregularities: `scans` scans of `points` points, x and y in 0..10.
// Ragged scans lack up to a third of their points and do not line up.
std::string surface(int scans, int points, bool ragged = false) {
  return test::grid_data(
      {.scans = scans, .points = points, .notes = "surface note one\nsurface note two\n",
       .x_wobble = ragged ? 0.03 : 0, .ragged = {.cycle = ragged ? points / 3 : 0},
       .z = [](const test::GridPoint& p) {
         return 5 + 4 * std::sin(p.x * 1.3) * std::cos(p.y * 0.9) + 0.3 * p.x;
       }});
}

class Render : public test::RenderingTest {};

TEST_F(Render, SmoothSurfaceInGrayAndColour) {
  test::write_file(folder + "/surface.dat", surface(200, 200));
  draw({"-i", "surface.dat", "-o", "gray.ps"});
  draw({"-i", "surface.dat", "-o", "colour.ps", "-c", "r", "-n", "-B"});
  EXPECT_FALSE(render("gray.ps").data.empty());
  EXPECT_FALSE(render("colour.ps").data.empty());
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
    draw_twice("in.dat", c.options, "plain.ps", "compact.ps", {"-S"});
    EXPECT_TRUE(test::same_pixels(render("plain.ps", {.dpi = 40}),
                                  render("compact.ps", {.dpi = 40})))
        << c.name;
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
  EXPECT_FALSE(render("rods.ps").data.empty());
  EXPECT_FALSE(render("fixed.ps").data.empty());
}

TEST_F(Render, UserTextsCannotBreakTheDocument) {
  // Note lines ending in a backslash or holding one before a parenthesis, a title whose line end
  // would otherwise end the command-line comment early, labels ending in a backslash.
  test::write_file(folder + "/data",
                   "note ends in \\\nsecond (note \\(\n0 0 1\n1 0 2\n\n0 1 3\n1 1 4\n");
  draw({"-i", "data", "-o", "doc.ps", "-T", "Title\n) pop (x", "-L", "x label \\",
        "y {/Symbol a\\}"});
  EXPECT_FALSE(render("doc.ps").data.empty());
}

TEST_F(Render, SettingsAtTheEndsOfTheirRangesDrawAPage) {
  // Each number that reaches the page at the far end of what the program accepts: the document
  // renders without a PostScript error, on a coarse device and a fine one (Ghostscript's
  // tolerance of tiny letters depends on the resolution).
  test::write_file(folder + "/data", surface(8, 9));
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"smallest font scale", {"-f", "1e-30"}},
      {"smallest font scale, colour bar", {"-f", "1e-30", "--colorbar", "--colorbar-label", "z"}},
      {"largest font scale", {"-f", "1e6"}},
      // A graph below a page unit still labels itself, in letters of one page unit.
      {"graph of a millionth of the paper", {"-g", "1e-6", "1e-6"}},
      {"graph thinner than any real", {"-g", "0.8", "1e-300"}},
      {"mirrored graph of a millionth", {"-g", "-1e-6", "-1e-6", "-N", "y", "0", "-0.15"}},
      {"tiny graph, eight boxes", {"-g", "1e-6", "1e-6", "-K", "8", "1.03", "0.8"}},
      {"tiny graph, colour bar", {"-g", "1e-6", "1e-6", "--colorbar"}},
      {"largest graph and shift", {"-g", "1e6", "1e6", "-s", "1e6", "-1e6"}},
      // Ends one step of a double apart: no tick of the bar's own steps lies between them.
      {"colour bar over the narrowest z range", {"-z", "1", "1.0000000000000002", "--colorbar"}},
      {"colour bar over a narrow z range far from 0", {"-z", "1e300", "1.0000000000001e300", "--colorbar"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-i", "data", "-o", "doc.ps"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A gigabyte of address space: a run that loops taking memory ends soon instead of taking
    // the machine's.
    const test::RunResult result = built_with_address_sanitizer()
                                       ? test::run_quorix(folder, args)
                                       : test::run_quorix_in_address_space(1'000'000, folder, args);
    ASSERT_EQ(result.exit_code, 0) << c.name << "\n" << result.err;
    SCOPED_TRACE(c.name);
    for (const int dpi : {10, 300}) render("doc.ps", {.dpi = dpi, .gray = true});
  }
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
