// End to end: the figure's geometry and page. An equal aspect draws a square slice as a square;
// --crop and --size give PDF and PNG pages of the figure's own size; the A4 page is ISO's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/rendering.h"

namespace quorix {
namespace {

using test::Box;

// The rectangle of the clip path ("L B M W 0 V 0 H V"), the graph's, in page units (0.01 bp).
std::optional<Box> graph_box(const std::string& document) {
  const std::size_t at = document.find("%now establish clipping\n");
  if (at == std::string::npos) return std::nullopt;
  double left = 0, bottom = 0, width = 0, height = 0, zero1 = 0, zero2 = 0;
  if (std::sscanf(document.c_str() + at + 24, "%lf %lf M %lf %lf V %lf %lf V", &left, &bottom,
                  &width, &zero1, &zero2, &height) != 6)
    return std::nullopt;
  return Box{left, bottom, left + width, bottom + height};
}

// The size of a PDF's first page in bp, as poppler reads its MediaBox.
std::optional<std::array<double, 2>> pdf_page_size(const std::string& path) {
  const test::CommandResult said = test::shell("pdfinfo " + test::shell_quote(path));
  const std::size_t at = said.output.find("Page size:");
  double width = 0, height = 0;
  if (!said.ok || at == std::string::npos ||
      std::sscanf(said.output.c_str() + at, "Page size: %lf x %lf", &width, &height) != 2)
    return std::nullopt;
  return std::array<double, 2>{width, height};
}

// The ink of a PDF's page, measured on the page itself (nothing beyond it can show).
Box pdf_ink(const std::string& path) {
  const std::string said = test::run_ghostscript("-sDEVICE=bbox " + test::shell_quote(path));
  Box box;
  const std::size_t at = said.find("%%HiResBoundingBox:");
  if (at == std::string::npos ||
      std::sscanf(said.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box.x0, &box.y0,
                  &box.x1, &box.y1) != 4)
    ADD_FAILURE() << "no ink box: " << said;
  return box;
}

class PageSize : public test::RenderingTest {
 protected:
  void SetUp() override {
    if (test::tools_at_hand({"pdfinfo"})) RenderingTest::SetUp();
  }
  std::string mri() const { return test::source_dir() + "/tests/real_data/mri_s1045.dat"; }
  std::string dem() const { return test::source_dir() + "/tests/real_data/jacksboro_dem.dat"; }
};

// The MRI slice is 256 by 256 pixels: with --aspect equal its graph is square in the document's
// own coordinates, where --modern alone draws it wide.
TEST_F(PageSize, EqualAspectDrawsASquareSliceSquare) {
  draw({"--modern", "-i", mri(), "-o", "wide.ps"});
  draw({"--modern", "--aspect", "equal", "-i", mri(), "-o", "square.ps"});
  const std::optional<Box> wide = graph_box(read("wide.ps"));
  const std::optional<Box> square = graph_box(read("square.ps"));
  ASSERT_TRUE(wide && square);
  EXPECT_GT((wide->x1 - wide->x0) / (wide->y1 - wide->y0), 1.4) << *wide;
  EXPECT_NEAR(square->x1 - square->x0, square->y1 - square->y0, 1) << *square;
  // As tall as the room, in its middle.
  EXPECT_NEAR(square->y1 - square->y0, wide->y1 - wide->y0, 1);
  EXPECT_NEAR(square->x0 + square->x1, wide->x0 + wide->x1, 2);
  // The setup key does the same.
  write("setup.qrx",
        "quorix_version: 1\ninput_data_file: " + mri() +
            "\noutput_ps_file: key.ps\naspect: 1\nEND\n");
  draw({"setup.qrx", "--modern"});
  const std::optional<Box> keyed = graph_box(read("key.ps"));
  ASSERT_TRUE(keyed);
  EXPECT_NEAR(keyed->x1 - keyed->x0, keyed->y1 - keyed->y0, 1) << *keyed;
}

// A cropped page is the ink and at most 0.75 bp on each side: measured against the ink of the
// same figure as PostScript (turned upright), and the page's own ink lies inside it.
TEST_F(PageSize, CroppedPdfHasTheInksSize) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool turned;
  };
  const Case cases[] = {
      {"--crop, A4 landscape", {"--crop", "-i", dem(), "-T", "Jacksboro"}, true},
      {"--crop, A4 upright", {"--crop", "-P", "a4", "-i", dem(), "-L", "x", "y"}, false},
      {"--modern crops", {"--modern", "-i", dem()}, true},
      {"--modern, square MRI", {"--modern", "--aspect", "equal", "-i", mri()}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> pdf = c.options, ps = c.options;
    pdf.insert(pdf.end(), {"-o", "map.pdf"});
    ps.insert(ps.end(), {"-o", "map.ps"});
    draw(pdf);
    draw(ps);
    const std::optional<std::array<double, 2>> page = pdf_page_size(path("map.pdf"));
    ASSERT_TRUE(page);
    const Box ink = test::ink_box(path("map.ps"));
    const double ink_width = c.turned ? ink.y1 - ink.y0 : ink.x1 - ink.x0;
    const double ink_height = c.turned ? ink.x1 - ink.x0 : ink.y1 - ink.y0;
    // pdfinfo rounds to hundredths.
    EXPECT_GE((*page)[0] - ink_width, 1.5 - 0.02) << (*page)[0] << " for " << ink;
    EXPECT_LE((*page)[0] - ink_width, 2.0) << (*page)[0] << " for " << ink;
    EXPECT_GE((*page)[1] - ink_height, 1.5 - 0.02) << (*page)[1] << " for " << ink;
    EXPECT_LE((*page)[1] - ink_height, 2.0) << (*page)[1] << " for " << ink;
    const Box on_page = pdf_ink(path("map.pdf"));
    for (const double room : {on_page.x0, on_page.y0, (*page)[0] - on_page.x1,
                              (*page)[1] - on_page.y1}) {
      EXPECT_GE(room, 0.5) << on_page;
      EXPECT_LE(room, 1.0) << on_page;
    }
  }
}

// A cropped PNG has the same page, in pixels at its resolution (read from its IHDR chunk).
TEST_F(PageSize, CroppedPngHasTheInksSize) {
  draw({"--crop", "-i", dem(), "-o", "map.png", "--dpi", "144"});
  draw({"--crop", "-i", dem(), "-o", "map.pdf"});
  const std::string png = read("map.png");
  ASSERT_GE(png.size(), 24u);
  const auto big_endian = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  const std::optional<std::array<double, 2>> page = pdf_page_size(path("map.pdf"));
  ASSERT_TRUE(page);
  EXPECT_NEAR(big_endian(16), (*page)[0] * 2, 1.5);
  EXPECT_NEAR(big_endian(20), (*page)[1] * 2, 1.5);
}

// --size gives the page asked for with the figure scaled to fit it, centred; with "auto" the
// height follows from the figure at its width.
TEST_F(PageSize, SizeGivesThePageAndFitsTheFigure) {
  const double width = 8.5 / 2.54 * 72, height = 6 / 2.54 * 72;
  draw({"--modern", "-i", dem(), "--size", "8.5cm", "6cm", "-o", "both.pdf"});
  draw({"--modern", "-i", dem(), "--size", "8.5cm", "auto", "-o", "auto.pdf"});
  draw({"--modern", "-i", dem(), "-o", "natural.pdf"});
  const auto both = pdf_page_size(path("both.pdf"));
  const auto automatic = pdf_page_size(path("auto.pdf"));
  const auto natural = pdf_page_size(path("natural.pdf"));
  ASSERT_TRUE(both && automatic && natural);
  EXPECT_NEAR((*both)[0], width, 0.01);
  EXPECT_NEAR((*both)[1], height, 0.01);
  EXPECT_NEAR((*automatic)[0], width, 0.01);
  // The natural figure's proportions, its margins aside.
  EXPECT_NEAR(((*automatic)[1] - 1.5) / ((*automatic)[0] - 1.5),
              ((*natural)[1] - 1.5) / ((*natural)[0] - 1.5), 0.01);
  // Fitted: the ink touches the margins on one pair of sides and is centred on the other.
  const Box ink = pdf_ink(path("both.pdf"));
  const double left = ink.x0, right = width - ink.x1, bottom = ink.y0, top = height - ink.y1;
  EXPECT_GE(std::min({left, right, bottom, top}), 0.3) << ink;
  EXPECT_LE(std::min(left + right, bottom + top), 2.5) << ink;
  EXPECT_NEAR(left, right, 0.5) << ink;
  EXPECT_NEAR(bottom, top, 0.5) << ink;
}

// Refused sizes and aspects, on the command line and in the setup file.
TEST_F(PageSize, RefusesWhatIsNoSizeOrAspect) {
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  const Case cases[] = {
      {{"--size", "8.5", "6cm"},
       "Option --size takes a width and a height (or auto) from 10pt to 200in, in cm, mm, in or "
       "pt, not 8.5\n"},
      {{"--size", "8.5cm", "tall"},
       "Option --size takes a width and a height (or auto) from 10pt to 200in, in cm, mm, in or "
       "pt, not tall\n"},
      {{"--aspect", "square"},
       "Option --aspect takes equal or a ratio from 0.001 to 1000, not square\n"},
      {{"--size=8.5cm"}, "Option --size takes two values: --size A B\n"},
      {{"--size", "8.5cm"}, "Option --size requires two values\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-i", dem(), "-o", "map.pdf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::RunResult result = test::run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_TRUE(result.err.ends_with("\n" + c.report)) << result.err;
  }
  write("setup.qrx",
        "quorix_version: 1\ninput_data_file: " + dem() +
            "\noutput_ps_file: map.pdf\nsize: 3in 0in\nEND\n");
  const test::RunResult keyed = test::run_quorix(folder, {"setup.qrx"});
  EXPECT_TRUE(keyed.err.ends_with(
      "\nsize: a width and a height (or auto) from 10pt to 200in, in cm, mm, in or pt "
      "required on line 4 !\n"))
      << keyed.err;
}

}  // namespace
}  // namespace quorix
