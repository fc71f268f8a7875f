// The page header: title, axis labels, notes, positioning of the data and the clip path.
#include "render/page_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "render/layout.h"
#include "render/layout_of.h"
#include "test_util.h"
#include "util/failure.h"
#include "util/number_format.h"

namespace quorix {
namespace {

// A position as the header writes it: a real in general notation.
std::string at(double x, double y) { return general_text(x, 6) + " " + general_text(y, 6); }

// The header of `config` on its layout, with the notes `notes` given line by line.
class PageHeader : public testing::Test {
 protected:
  // Recomputes `layout` from `config` on every call, so a test must change `config` before calling
  // this and must call it before using rel_page_x or rel_page_y, which read that layout. The note
  // supplier hands out the given lines in order and counts how many the writer asked for.
  std::string header(const std::vector<std::string>& notes = {"n1", "n2"}) {
    layout = test::layout_of(config);
    std::size_t next = 0;
    test::DocumentCapture document;
    // Notes are written unless the config hides them. The callback is only a source of lines, so
    // each test controls what a note holds.
    write_page_header(document.writer(), config.texts, config.axes, layout,
                      config.texts.notes != NotesChoice::hidden, [&] {
                        // Fails the test if the writer asks for more lines than the case supplied.
                        // It still returns an empty line so the writer can finish.
                        EXPECT_LT(next, notes.size());
                        return next < notes.size() ? notes[next++] : std::string();
                      });
    notes_taken = next;
    return document.text();
  }
  double rel_page_x(double r) const { return layout.rel_page_x(r); }
  double rel_page_y(double r) const { return layout.rel_page_y(r); }

  Config config;
  Layout layout;
  std::size_t notes_taken = 0;
};

TEST_F(PageHeader, TitleWithASymbolGroupIsLeftAligned) {
  set_short_text(config.texts.title, "Angle {/Symbol a} in degrees");
  const std::string text = header();
  // rfind with start 0 only matches at the beginning, so this asserts the title is the very first
  // text written. The symbol group switches to the Symbol font for its piece and back to Helvetica
  // at the same size.
  EXPECT_EQ(text.rfind("0 G /Helvetica findfont 2182 ScaleFont setfont \t\t%title\n" +
                           at(rel_page_x(0), rel_page_y(1.05)) +
                           " M (Angle ) show /Symbol findfont 2182 ScaleFont setfont (a) show "
                           "/Helvetica findfont 2182 ScaleFont setfont ( in degrees) show\n",
                       0),
            0u)
      << text;
}

TEST_F(PageHeader, PlainTextsAreCentred) {
  set_short_text(config.texts.title, "Map (raw)");
  set_short_text(config.texts.label_x, "x [mm]");
  set_short_text(config.texts.label_y, "y [mm]");
  const std::string text = header();
  // Parentheses are escaped with a backslash inside the PostScript string. A title without a
  // symbol group is centred at 0.5 with Cshow instead of left-aligned at 0.
  EXPECT_NE(text.find(at(rel_page_x(0.5), rel_page_y(1.05)) + " M (Map \\(raw\\)) Cshow\n"),
            std::string::npos);
  EXPECT_NE(text.find("0 G /Helvetica findfont 1636 ScaleFont setfont \t\t%label X\n" +
                      at(rel_page_x(0.5), rel_page_y(-0.05)) +
                      " (m) stringwidth pop neg add M (x [mm]) CshowTopAlign\n"),
            std::string::npos);
  // The Y label's x is shifted by the width of "(m)" before the move, as the X label's y is. It is
  // written rotated with RotateCshow.
  EXPECT_NE(text.find("%label Y\n" + general_text(rel_page_x(-0.05), 6) +
                      " (m) stringwidth pop neg add " + general_text(rel_page_y(0.5), 6) +
                      " M (y [mm]) RotateCshow\n"),
            std::string::npos);
}

TEST_F(PageHeader, XLabelWithASymbolGroupKeepsAllPiecesOnOneBaseline) {
  set_short_text(config.texts.label_x, "Position {/Symbol m}m");
  EXPECT_NE(header().find(at(rel_page_x(0), rel_page_y(-0.05)) +
                          " (m) stringwidth pop neg add M (Position ) show /Symbol findfont 1636 "
                          "ScaleFont setfont (m) show /Helvetica findfont 1636 ScaleFont setfont "
                          "(m) show\n"),
            std::string::npos);
}

// With ticks inward, the X label sits closer to the axis (-0.03 instead of -0.05). Without
// vertical Y labels, the Y label moves to -0.06 and starts at 0.25 instead of being centred at
// 0.5. Its empty leading piece "()" is still shown.
TEST_F(PageHeader, LabelPositionsFollowTheTickSettings) {
  config.axes.ticks_out = false;
  config.axes.vertical_y_labels = false;
  set_short_text(config.texts.label_x, "x");
  set_short_text(config.texts.label_y, "{/Symbol+0.25 q}");
  const std::string text = header();
  EXPECT_NE(text.find(general_text(rel_page_y(-0.03), 6) + " (m) stringwidth"), std::string::npos);
  EXPECT_NE(text.find(general_text(rel_page_x(-0.06), 6) + " (m) stringwidth pop neg add " +
                      general_text(rel_page_y(0.25), 6) +
                      " M () RotateShow /Symbol findfont 1636 ScaleFont setfont (q) RotateShow\n"),
            std::string::npos);
}

TEST_F(PageHeader, WritesTheAxesAndTheGridsBeforeTheMap) {
  config.axes.grid_x = GridTime::before_map;
  const std::string text = header();
  const std::size_t x_axis = text.find("/TicsX {");
  const std::size_t y_axis = text.find("/TicsY {");
  // Only grid X is drawn before the map, so grid Y stays commented out with "% ".
  const std::size_t grids = text.find("MakeGridX\t\t\t\t\t\t\t% draw grid X\n"
                                      "% MakeGridY\t\t\t\t\t\t\t% draw grid Y\n");
  EXPECT_LT(x_axis, y_axis);
  EXPECT_LT(y_axis, grids);
  // Needed because a missing grid line gives npos, which would pass the ordering check above
  // trivially.
  EXPECT_NE(grids, std::string::npos);
}

TEST_F(PageHeader, NotesShowTheTwoLinesOneAfterTheOther) {
  const std::string text = header({"Run (12)", "at 4 K"});
  // The two note lines are joined with no separator, escaped, and shown in gray 0.1 at relative
  // (0, -0.15) as the last thing in the header.
  EXPECT_TRUE(text.ends_with("/Helvetica findfont 1273 ScaleFont setfont \t\t%notes\n0.1 G " +
                             at(rel_page_x(0), rel_page_y(-0.15)) +
                             " M (Run \\(12\\)at 4 K) show\n"))
      << text;
  EXPECT_EQ(notes_taken, 2u);
}

TEST_F(PageHeader, ModernNotesKeepAGapBetweenTheTwoLines) {
  config.texts.notes_fitted = true;
  struct Case {
    std::vector<std::string> notes;
    const char* shown;
  };
  // Fitted notes put three spaces between the lines. The spaces are left out when the first line
  // ends in a blank, when the second starts with whitespace such as a tab, or when either line is
  // empty.
  const Case cases[] = {
      {{"bench 1000", "z = sin x"}, " {0 0 M (bench 1000   z = sin x) show} "},
      {{"ends in a blank ", "b"}, " {0 0 M (ends in a blank b) show} "},
      {{"a", "\tindented"}, " {0 0 M (a\tindented) show} "},
      {{"", "only the second"}, " {0 0 M (only the second) show} "},
      {{"only the first", ""}, " {0 0 M (only the first) show} "},
  };
  for (const Case& c : cases) {
    const std::string text = header(c.notes);
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
  }
}

TEST_F(PageHeader, NotesOffTakeNoLine) {
  config.texts.notes = NotesChoice::hidden;
  // With no lines supplied, any request for a note would trip the check in header(), so this also
  // proves that no line is read.
  EXPECT_EQ(header({}).find("%notes"), std::string::npos);
  EXPECT_EQ(notes_taken, 0u);
}

TEST_F(PageHeader, NotesGoWhereTheyAreAsked) {
  // notes_at replaces the default position; values outside 0..1, such as 1.5, are written as
  // given.
  config.texts.notes_at = {0.25, 1.5};
  EXPECT_NE(header().find("0.1 G " + at(rel_page_x(0.25), rel_page_y(1.5)) + " M (n1n2) show\n"),
            std::string::npos);
}

TEST_F(PageHeader, ClipPathFollowsTheGraphEdges) {
  layout = test::layout_of(config);
  test::DocumentCapture document;
  write_clip_path(document.writer(), config.map.negative, layout);
  // The clip rectangle is traced by an absolute move, then relative V moves around its four sides,
  // stroked in white with zero width.
  EXPECT_EQ(document.text(),
            "\ngsave 1 G 0 w\t\t\t\t%now establish clipping\n"
            "9019 6074 M 67769 0 V 0 47689 V -67769 0 V closepath clip stroke\n");
}

TEST_F(PageHeader, NegativeImageStrokesTheClipRectangleBlack) {
  config.map.negative = true;
  layout = test::layout_of(config);
  test::DocumentCapture document;
  write_clip_path(document.writer(), config.map.negative, layout);
  EXPECT_TRUE(document.text().starts_with("\ngsave 0 G 0 w\t")) << document.text();
}

// --- The notes in a run: the first two lines of the data ---

test::InProcessRun run_of(const std::string& data) {
  // The run's console output is captured and discarded so it stays out of the test log.
  testing::internal::CaptureStderr();
  test::InProcessRun run = test::run_in_process(Config{}, data);
  testing::internal::GetCapturedStderr();
  return run;
}

TEST(NotesOfARun, AreTheFirstTwoDataLinesAndTheClipPathFollows) {
  // The carriage return of a CRLF line end does not reach the note text. The clip path directly
  // follows the notes.
  const test::InProcessRun run = run_of("Run (12)\r\nat 4 K\n0 0 0\n");
  ASSERT_FALSE(run.failed) << run.failure.message;
  EXPECT_NE(run.document.find(" M (Run \\(12\\)at 4 K) show\n\ngsave 1 G 0 w\t\t\t\t%now establish "
                              "clipping\n"),
            std::string::npos)
      << run.document;
}

TEST(NotesOfARun, DataThatEndBeforeTheMapLeaveOutTheClipPath) {
  // Data that stop after the two note lines still give the notes, but no clip path and no map
  // begin marker.
  const test::InProcessRun run = run_of("only\nnotes\n");
  ASSERT_FALSE(run.failed) << run.failure.message;
  EXPECT_EQ(run.document.find("clip stroke"), std::string::npos);
  EXPECT_EQ(run.document.find("%quorix_map_begin"), std::string::npos);
  EXPECT_NE(run.document.find("(onlynotes) show\n"), std::string::npos);
}

TEST(NotesOfARun, DataFileOfOneLineIsAReadError) {
  const test::InProcessRun run = run_of("only\n");
  ASSERT_TRUE(run.failed);
  EXPECT_EQ(run.failure.message, "There is an ERROR on line 2 !\n");
  EXPECT_EQ(run.failure.stream, ConsoleStream::err);
  EXPECT_EQ(run.failure.exit_code, 1);
}

}  // namespace
}  // namespace quorix
