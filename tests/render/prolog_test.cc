// The prolog: header comments, colour formulas and operators, page set-up.
#include "render/prolog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/config.h"
#include "config/option_values.h"
#include "render/layout.h"
#include "render/layout_of.h"
#include "test_util.h"

namespace quorix {
namespace {

// Builds the layout the config implies, runs write_prolog into a captured document and returns the
// whole text, so each test searches or anchors against the complete prolog.
std::string prolog_of(const Config& config) {
  const Layout layout = test::layout_of(config);
  test::DocumentCapture document;
  write_prolog(document.writer(), config.map, config.page.font_scale, config.run.command_line,
               layout);
  return document.text();
}

// Each expected line is enclosed in newlines, so a match proves the whole line, including the tabs
// that line its trailing comment up to a column, and not just a fragment of it.
TEST(Prolog, ColourFormulaLinesArePaddedByTheirLength) {
  const std::string text = prolog_of(Config{});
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

// With start position 0, rfind can only match at 0, so this asserts that the prolog begins with
// the header; the 400-character prefix only bounds the search. The font scale of 1.5 shows up in
// the ScaleFont definition.
TEST(Prolog, HeaderAndDictionary) {
  Config config;
  config.run.command_line = {"quorix"};
  config.page.font_scale = 1.5;
  EXPECT_EQ(prolog_of(config).substr(0, 400).rfind(
                "%!PS-Adobe-2.0\n%%Creator: Program  quorix  by the quorix developers\n"
                "%%BoundingBox: -17 0 585 836\n%%Pages: 1\n%%Orientation: Landscape\n"
                "%%DocumentPaperSizes: A4\n%%DocumentFonts: Helvetica\n%%EndComments\n"
                "%quorixCommandLine: quorix\n/qxdict 100 dict def\nqxdict begin\n"
                "/qxlinewidth 10 def\n/B {bind def} def\n/ScaleFont {1.5 mul scalefont}B\t\t"
                "%adjust your font size here\n/vshift -46 def\n",
                0),
            0u);
}

// The arguments are joined by single blanks, and each line feed or carriage return becomes a
// blank, so "two\nlines\r" comes out as "two lines " with a trailing blank.
TEST(Prolog, CommandLineLineEndsBecomeBlanks) {
  Config config;
  config.run.command_line = {"quorix", "-i", "data", "-t", "two\nlines\r"};
  EXPECT_NE(prolog_of(config).find("\n%quorixCommandLine: quorix -i data -t two lines \n"),
            std::string::npos);
}

// The colour mode, the three formula numbers for red, green and blue, and the operator text the
// prolog must then contain.
struct ColourCase {
  ColorMode mode;
  std::array<int, 3> rgb;
  const char* operators;
};

// In gray mode both /g lines are live and the later setgray one wins; in RGB mode the gray line is
// commented out. A negative formula number, as -3, inverts the input ("1 exch sub") before
// applying cF3.
const ColourCase colour_cases[] = {
    {ColorMode::gray, {7, 5, 15},
     "/g {dup cF7 exch dup cF5 exch\n\tcF15 setrgbcolor}B\t% uncommented for COLOUR RGB map\n"
     "/g {setgray}B\t\t\t\t% uncommented for GRAY map\n"},
    {ColorMode::rgb, {-3, 0, 33},
     "/g {dup 1 exch sub cF3 exch dup cF0 exch\n\tcF33 setrgbcolor}B\t% uncommented for COLOUR "
     "RGB map\n% /g {setgray}B\t\t\t\t% uncommented for GRAY map\n"},
};

class ColourOperators : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourOperators, DefineTheGrayOrTheColourOperator) {
  Config config;
  config.map.color_mode = GetParam().mode;
  config.map.rgb_formulas = GetParam().rgb;
  EXPECT_NE(prolog_of(config).find(GetParam().operators), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, ColourOperators, testing::ValuesIn(colour_cases));

// The page set-up must end with a black rectangle filled at gray 0, its coordinates in hundredths
// of a bp after the 0.01 scale.
TEST(Prolog, PageSetUpWithBlackBackground) {
  Config config;
  config.map.black_background = true;
  EXPECT_TRUE(prolog_of(config).ends_with(
      "end\n%%EndProlog\n\n%%Page: 1 1\nqxdict begin\ngsave\n%0 0 translate\n"
      "0.01 0.01 scale\t\t\t\t\t\t%the unit is 0.01 bp\n"
      "59611.8 0 translate 90 rotate\t\t\t\t%landscape mode\n"
      "0 w\t\t\t\t%black rectangle\n"
      "0 g 9019 6074 N 76788 6074 L 76788 53763 L 9019 53763 L 9019 6074 L X\n"));
}

// On A4 portrait the orientation header reads Portrait and the landscape translate-and-rotate line
// is written only as a comment.
TEST(Prolog, PortraitPageKeepsTheBoundingBoxInOrderAndDoesNotTurn) {
  Config config;
  config.page.paper = find_paper("a4");
  const std::string text = prolog_of(config);
  EXPECT_NE(text.find("%%BoundingBox: -15 2 585 836\n"), std::string::npos) << text;
  EXPECT_NE(text.find("%%Orientation: Portrait\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\t\t\t%uncomment the line below for landscape mode\n"
                             "%84711.7 0 translate 90 rotate\t\t\t\t%landscape mode\n"))
      << text;
}

}  // namespace
}  // namespace quorix
