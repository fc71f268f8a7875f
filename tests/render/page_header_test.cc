// The page header: title, axis labels, notes, positioning of the data and the clip path.
#include "render/page_header.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "render/layout.h"
#include "input/text_reader.h"
#include "test_util.h"
#include "util/number_format.h"

namespace quorix {
namespace {

// A position as the header writes it: a real in general notation.
std::string at(double x, double y) { return general_text(x, 6) + " " + general_text(y, 6); }

class PageHeader : public testing::Test {
 protected:
  void SetUp() override {
    test::reset_globals();
    test::derive_default_layout();
  }
  void TearDown() override { test::reset_globals(); }

  std::string header(const std::string& data, HeaderResult expected = HeaderResult::map_follows) {
    setup_reader.open_text(data);
    test::DocumentCapture document;
    EXPECT_EQ(write_page_header(), expected);
    return document.text();
  }
};

TEST_F(PageHeader, TitleWithASymbolGroupIsLeftAligned) {
  set_short_text(settings.title, "Angle {/Symbol a} in degrees");
  const std::string text = header("n1\nn2\n0 0 0\n");
  EXPECT_EQ(text.rfind("0 G /Helvetica findfont 2182 ScaleFont setfont \t\t%title\n" +
                           at(rel_page_x(0), rel_page_y(1.05)) +
                           " M (Angle ) show /Symbol findfont 2182 ScaleFont setfont (a) show "
                           "/Helvetica findfont 2182 ScaleFont setfont ( in degrees) show\n",
                       0),
            0u)
      << text;
}

TEST_F(PageHeader, PlainTextsAreCentred) {
  set_short_text(settings.title, "Map (raw)");
  set_short_text(settings.label_x, "x [mm]");
  set_short_text(settings.label_y, "y [mm]");
  const std::string text = header("n1\nn2\n0 0 0\n");
  EXPECT_NE(text.find(at(rel_page_x(0.5), rel_page_y(1.05)) + " M (Map \\(raw\\)) Cshow\n"),
            std::string::npos);
  EXPECT_NE(text.find("0 G /Helvetica findfont 1636 ScaleFont setfont \t\t%label X\n" +
                      general_text(rel_page_x(0.5), 6) + " " + general_text(rel_page_y(-0.05), 6) +
                      " (m) stringwidth pop neg add M (x [mm]) CshowTopAlign\n"),
            std::string::npos);
  EXPECT_NE(text.find("%label Y\n" + general_text(rel_page_x(-0.05), 6) +
                      " (m) stringwidth pop neg add " + general_text(rel_page_y(0.5), 6) +
                      " M (y [mm]) RotateCshow\n"),
            std::string::npos);
}

TEST_F(PageHeader, XLabelWithASymbolGroupKeepsAllPiecesOnOneBaseline) {
  set_short_text(settings.label_x, "Position {/Symbol m}m");
  EXPECT_NE(header("n1\nn2\n0 0 0\n")
                .find(at(rel_page_x(0), rel_page_y(-0.05)) +
                      " (m) stringwidth pop neg add M (Position ) show /Symbol findfont 1636 "
                      "ScaleFont setfont (m) show /Helvetica findfont 1636 ScaleFont setfont (m) "
                      "show\n"),
            std::string::npos);
}

TEST_F(PageHeader, LabelPositionsFollowTheTickSettings) {
  settings.ticks_out = false;
  settings.vertical_yticks_labels = false;
  set_short_text(settings.label_x, "x");
  set_short_text(settings.label_y, "{/Symbol+0.25 q}");
  const std::string text = header("n1\nn2\n0 0 0\n");
  EXPECT_NE(text.find(general_text(rel_page_y(-0.03), 6) + " (m) stringwidth"), std::string::npos);
  EXPECT_NE(text.find(general_text(rel_page_x(-0.06), 6) + " (m) stringwidth pop neg add " +
                      general_text(rel_page_y(0.25), 6) +
                      " M () RotateShow /Symbol findfont 1636 ScaleFont setfont (q) RotateShow\n"),
            std::string::npos);
}

TEST_F(PageHeader, NotesComeFromTheFirstTwoLinesAndTheClipPathFollows) {
  const std::string text = header("Run (12)\r\nat 4 K\n0 0 0\n");
  EXPECT_NE(text.find("/Helvetica findfont 1273 ScaleFont setfont \t\t%notes\n0.1 G " +
                      at(rel_page_x(0), rel_page_y(-0.15)) + " M (Run \\(12\\)at 4 K) show\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(
      text.ends_with("\ngsave 1 G 0 w\t\t\t\t%now establish clipping\n"
                     "9019 6074 M 67769 0 V 0 47689 V -67769 0 V closepath clip stroke\n"))
      << text;
  EXPECT_EQ(setup_reader.line_number, 3);
}

TEST_F(PageHeader, DataThatEndBeforeTheMapLeaveOutTheClipPath) {
  const std::string text = header("only\nnotes\n", HeaderResult::data_ended);
  EXPECT_EQ(text.find("clip"), std::string::npos);
  EXPECT_NE(text.find("(onlynotes) show\n"), std::string::npos);
}

TEST_F(PageHeader, NegativeImageStrokesTheClipRectangleBlack) {
  settings.picture_photo = true;
  settings.plot_2line_note = false;
  settings.from_line = 1;
  EXPECT_NE(header("0 0 0\n").find("\ngsave 0 G 0 w\t"), std::string::npos);
}

TEST_F(PageHeader, DataFileOfOneLineWithNotesIsAReadError) {
  setup_reader.open_text("only\n");
  test::DocumentCapture document;
  EXPECT_EXIT(write_page_header(), testing::ExitedWithCode(1), "^There is an ERROR on line 2 !\n$");
}

}  // namespace
}  // namespace quorix
