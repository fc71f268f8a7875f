// The prolog: header comments, colour formulas and operators, page set-up.
#include "render/prolog.h"

#include <gtest/gtest.h>

#include <string>

#include "config/option_values.h"
#include "config/config.h"
#include "render/layout.h"
#include "test_util.h"

namespace quorix {
namespace {

class Prolog : public testing::Test {
 protected:
  void SetUp() override { test::reset_globals(); }
  void TearDown() override { test::reset_globals(); }
  std::string prolog() {
    test::derive_default_layout();
    test::DocumentCapture document;
    write_prolog();
    return document.text();
  }
};

TEST_F(Prolog, ColourFormulaLinesArePaddedByTheirLength) {
  const std::string text = prolog();
  for (const char* line : {
           "\n/cF0 {pop 0}B\t\t\t% 0\n",
           "\n/cF3 {}B\t\t\t% x\n",
           "\n/cF8 {sqrt sqrt}B\t\t% sqrt(sqrt(x))\n",      // 9 + 16 = 25: one tab
           "\n/cF9 {90 mul sin}B\t\t% sin(90x)\n",          // 10 + 16 = 26
           "\n/cF12 {2 mul 1 sub dup mul}B\t% (2x-1)^2\n",  // 19 + 17 = 36: none
           "\n/cF21 {3 mul}B\t\t\t% 3x\n",                  // 5 + 17 = 22: two tabs
           "\n/cF31 {2 mul 0.84 sub}B\t\t% 2*x-0.84\n",     // 14 + 17 = 31: one tab
           "\n/cF32 {dup 0.42 le {4 mul} {dup 0.92 le {-2 mul 1.84 add} {0.08 div 11.5 sub} "
           "ifelse} ifelse}B\t% 4x;1;-2x+1.84;x/0.08-11.5\n",
           "\n/cF33 {2 mul 0.5 sub abs}B\t% |2*x - 0.5|\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(Prolog, HeaderAndDictionary) {
  settings.command_line = {"quorix"};
  settings.rel_font_size = 1.5;
  EXPECT_EQ(prolog().substr(0, 400).rfind(
                "%!PS-Adobe-2.0\n%%Creator: Program  quorix  by the quorix developers\n"
                "%%BoundingBox: -17 0 585 836\n%%Pages: 1\n%%Orientation: Landscape\n"
                "%%DocumentPaperSizes: A4\n%%DocumentFonts: Helvetica\n%%EndComments\n"
                "%quorixCommandLine: quorix\n/qxdict 100 dict def\nqxdict begin\n"
                "/qxlinewidth 10 def\n/B {bind def} def\n/ScaleFont {1.5 mul scalefont}B\t\t"
                "%adjust your font size here\n/vshift -46 def\n",
                0),
            0u);
}

TEST_F(Prolog, PageSetUpWithBlackBackground) {
  settings.background = true;
  EXPECT_TRUE(prolog().ends_with(
      "end\n%%EndProlog\n\n%%Page: 1 1\nqxdict begin\ngsave\n%0 0 translate\n"
      "0.01 0.01 scale\t\t\t\t\t\t%the unit is 0.01 bp\n"
      "59611.8 0 translate 90 rotate\t\t\t\t%landscape mode\n"
      "0 w\t\t\t\t%black rectangle\n"
      "0 g 9019 6074 N 76788 6074 L 76788 53763 L 9019 53763 L 9019 6074 L X\n"));
}

TEST_F(Prolog, PortraitBoundingBoxKeepsItsOrder) {
  std::string paper = "a4";
  settings.paper_chosen = true;
  parse_paper(paper);
  derive_layout();
  test::DocumentCapture document;
  write_prolog();
  const std::string& text = document.text();
  const std::size_t at = text.find("%%BoundingBox: ");
  ASSERT_NE(at, std::string::npos);
  // x0 y0 x1 y1, each the integer part of value / 100 + 0.5.
  const BoundingBox& box = layout.bounding_box;
  const auto bp = [](double v) { return std::to_string(static_cast<int>(v * 0.01 + 0.5)); };
  EXPECT_EQ(
      text.substr(at, text.find('\n', at) - at),
      "%%BoundingBox: " + bp(box.x0) + " " + bp(box.y0) + " " + bp(box.x1) + " " + bp(box.y1));
  EXPECT_NE(text.find("%%Orientation: Portrait\n"), std::string::npos);
}

}  // namespace
}  // namespace quorix
