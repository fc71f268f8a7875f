// The gray-scale legend: discrete boxes, the smooth box, and giving up on write failures.
#include "render/legend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/config.h"
#include "render/color_map.h"
#include "render/document_writer.h"
#include "test_util.h"

namespace quorix {
namespace {

// On the default page the discrete boxes lie at x 78821..83904 (1.03 and 1.105 of the graph
// width) with labels centred at 81363; the smooth box's corner is 78821, 44225 and its size
// 3388 x 2384. Font sizes: 1018 for 2800, 1164 for 3200.

class Legend : public testing::Test {
 protected:
  void SetUp() override {
    test::reset_globals();
    test::derive_default_layout();
  }
  // Leaves a working channel behind for the tests that follow.
  void TearDown() override { test::DocumentCapture{}; }
  // The channel as the map leaves it.
  static void after_map() { ps_out.set_fixed(true); }
};

constexpr const char* boxes_comment = "\t\t\t\t\t\t%now gray boxes with keys\n";

TEST_F(Legend, WritesFourLabelledBoxesByDefault) {
  after_map();
  test::DocumentCapture document;
  write_gray_legend();
  EXPECT_EQ(document.text(),
            std::string(boxes_comment) +
                "1 g 78821 44225 N 5083 0 V  0 -953 V -5083 0 s\n"
                "0 G /Helvetica findfont 1018 ScaleFont setfont 81363 41364 M (10.0000) Cshow\n"
                ".6667 g 78821 39457 N 5083 0 V  0 -954 V -5083 0 s\n"
                "0 G /Helvetica findfont 1018 ScaleFont setfont 81363 36595 M (6.6667) Cshow\n"
                ".3333 g 78821 34688 N 5083 0 V  0 -954 V -5083 0 s\n"
                "0 G /Helvetica findfont 1018 ScaleFont setfont 81363 31826 M (3.3333) Cshow\n"
                "0 g 78821 29919 N 5083 0 V  0 -954 V -5083 0 s\n"
                "0 G /Helvetica findfont 1018 ScaleFont setfont 81363 27057 M (0.0000) Cshow\n");
}

TEST_F(Legend, TurnsOneLevelIntoTwo) {
  settings.gray_box_levels = 1;
  after_map();
  test::DocumentCapture document;
  write_gray_legend();
  const std::string& text = document.text();
  EXPECT_EQ(settings.gray_box_levels, 2);
  EXPECT_NE(text.find("1 g 78821 44225 N"), std::string::npos) << text;
  EXPECT_NE(text.find("(10.0000) Cshow\n0 g 78821 39457 N"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("(0.0000) Cshow\n")) << text;
}

TEST_F(Legend, WritesNoBoxForASingleZValue) {
  settings.rangeZ = {5, 5};
  test::derive_default_layout();
  test::DocumentCapture document;
  write_gray_legend();
  EXPECT_EQ(document.text(), boxes_comment);
}

TEST_F(Legend, WritesNothingForZeroLevels) {
  settings.gray_box_levels = 0;
  test::DocumentCapture document;
  write_gray_legend();
  EXPECT_EQ(document.text(), "");
}

constexpr const char* smooth_head =
    "\n% Draw Gray Scale Smooth Box\ngsave\n"
    "/imax 1024 def %nb. of discrete steps; increase it if strips are visible\n";
constexpr const char* smooth_strips =
    "% relative size of the box. Then all coordinates of box are from [0,0] up to [1,1]\n"
    "/ystep 1 imax div def %Now local variables; this one is step\n"
    "0 w /y0 0 def /ii 0 def { %counters\n";
constexpr const char* smooth_loop =
    "0 y0 N 1 0 V 0 ystep V -1 0 f\n"
    "/y0 y0 ystep add def /ii ii 1 add def\n"
    "ii imax gt {exit} if } loop\n";

TEST_F(Legend, WritesTheSmoothBoxAfterAMap) {
  settings.gray_box_levels = -7;
  after_map();
  test::DocumentCapture document;
  write_gray_legend();
  EXPECT_EQ(document.text(),
            std::string(smooth_head) +
                "78821.000000 44225.000000 translate 3388.000000 2384.000000 scale"
                " % def. left bottom corner\n" +
                smooth_strips + "y0 g % \"y0 g\"  for positive,\"1 y0 sub g\"  for negative\n" +
                smooth_loop +
                "0 G qxlinewidth 2384.000000 div w 0 0 M 1 0 V 0 1 V -1 0 V C stroke\n"
                "0.1 0 M 0 G /Helvetica findfont 1164 ScaleFont setfont\ngsave "
                "0.000295 0.000419 scale 0 -582 R (0) showTopAlign grestore\n0.1 1 M "
                "0.000295 0.000419 scale 0 1163.636364 R (10) show\ngrestore\n"
                "0 g ");
  EXPECT_EQ(color_mapping.last_gray, -1);
  EXPECT_TRUE(ps_out.fixed());
}

TEST_F(Legend, WritesTheSmoothBoxInTheChannelsNotation) {
  settings.gray_box_levels = -1;
  settings.picture_photo = true;
  test::DocumentCapture document;
  write_gray_legend();  // the data ended before the map: general notation until the upper label
  const std::string& text = document.text();
  EXPECT_NE(text.find("\n78821 44225 translate 3388 2384 scale"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1 y0 sub g % \"y0 g\"  for positive,\"1 y0 sub g\"  for negative\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("gsave 0.000295159 0.000419463 scale 0 -582 R (0) showTopAlign grestore\n"
                      "0.1 1 M 0.000295 0.000419 scale 0 1163.636364 R (10) show\n"),
            std::string::npos)
      << text;
}

TEST_F(Legend, LabelsLogarithmicZWithItsPowersOfTen) {
  settings.logZ = 1;
  settings.rangeZ = {1, 1000};
  test::derive_default_layout();
  after_map();
  {
    test::DocumentCapture document;
    write_gray_legend();
    const std::string& text = document.text();
    std::size_t at = 0;
    for (const char* label :
         {"(1000.0000) Cshow", "(100.0000) Cshow", "(10.0000) Cshow", "(1.0000) Cshow"}) {
      at = text.find(label, at);
      EXPECT_NE(at, std::string::npos) << label << "\n" << text;
    }
  }
  settings.gray_box_levels = -1;
  test::DocumentCapture document;
  write_gray_legend();
  const std::string& text = document.text();
  EXPECT_NE(text.find(" R (1) showTopAlign grestore\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" R (1000) show\ngrestore\n"), std::string::npos) << text;
}

// A destination that refuses every write.
class RefusingSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return false; }
  bool close() override { return true; }
};

void break_the_channel() {
  ps_out.attach(std::make_unique<RefusingSink>(), OutputKind::file);
  ps_out << "lost";
  ps_out.flush();
}

TEST_F(Legend, ReportsEachProblemAndGoesOn) {
  break_the_channel();
  testing::internal::CaptureStderr();
  write_gray_legend();
  const std::string problem = "Problem writing to output file.\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), problem + problem + problem + problem);
  EXPECT_EQ(ps_out.write_problems, 4);
}

TEST_F(Legend, GivesUpAtOnceAfterTheMapGaveUp) {
  for (int levels : {4, -1}) {
    settings.gray_box_levels = levels;
    break_the_channel();
    ps_out.write_problems = 10;
    color_mapping.last_gray = 0.5;
    testing::internal::CaptureStderr();
    write_gray_legend();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Problem writing to output file.\n"
              "Too much output problems (disk full? disk quota exceeded? pipe closed?) "
              "Terminating.\n")
        << levels;
    EXPECT_EQ(ps_out.write_problems, 11) << levels;  // one box, one check
  }
  EXPECT_EQ(color_mapping.last_gray, 0.5);  // the smooth box stopped before forgetting it
}

}  // namespace
}  // namespace quorix
