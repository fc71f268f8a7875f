// The gray-scale legend: discrete boxes, the smooth box, and giving up on write failures.
#include "render/legend.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "formula/function_table.h"
#include "render/color_map.h"
#include "render/document_writer.h"
#include "render/layout.h"
#include "render/layout_of.h"
#include "test_reporter.h"
#include "test_util.h"

namespace quorix {
namespace {

// On the default page the discrete boxes lie at x 78821..83904 (1.03 and 1.105 of the graph
// width) with labels centred at 81363; the smooth box's corner is 78821, 44225 and its size
// 3388 x 2384. Font sizes: 1018 for 2800, 1164 for 3200.

// A legend's configuration with the layout and colours derived from it.
class LegendOf {
 public:
  explicit LegendOf(const Config& config)
      : config_(config),
        layout_(test::layout_of(config_)),
        colors_(config_.map, layout_, random_) {}
  // Writes the legend; `after_map` puts the writer into the notation the map leaves behind.
  void write(DocumentWriter& out, bool after_map = true, Reporter& reporter = test::no_reporter()) {
    if (after_map) out.set_fixed(true);
    write_gray_legend(out, config_.legend, config_.map.negative, layout_, colors_, reporter);
  }
  ColorMapping& colors() { return colors_; }
  const Layout& layout() const { return layout_; }

 private:
  Config config_;
  Layout layout_;
  FormulaRandom random_;
  ColorMapping colors_;
};

Config legend_config(int levels) {
  Config config;
  config.legend.levels = levels;
  return config;
}

constexpr const char* boxes_comment = "\t\t\t\t\t\t%now gray boxes with keys\n";

TEST(Legend, WritesFourLabelledBoxesByDefault) {
  LegendOf legend{Config{}};
  test::DocumentCapture document;
  legend.write(document.writer());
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

// The labels of the discrete boxes, top to bottom, and the gray of each box.
struct Boxes {
  std::vector<std::string> labels;
  std::vector<std::string> grays;
};

Boxes boxes_of(const std::string& document) {
  Boxes boxes;
  std::istringstream lines(document);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t box = line.find(" g 78821 ");
    if (box != std::string::npos) boxes.grays.push_back(line.substr(0, box));
    const std::size_t open = line.find(" M (");
    if (open != std::string::npos && line.ends_with(") Cshow"))
      boxes.labels.push_back(line.substr(open + 4, line.size() - 7 - open - 4));
  }
  return boxes;
}

struct BoxCase {
  const char* what;
  Range range_z;
  bool log_z;
  int levels;
  bool after_map;  // fixed notation, else general
  std::vector<std::string> labels;
  std::vector<std::string> grays;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }

const BoxCase box_cases[] = {
    {"one level becomes two", {0, 10}, false, 1, true, {"10.0000", "0.0000"}, {"1", "0"}},
    {"two levels", {0, 10}, false, 2, true, {"10.0000", "0.0000"}, {"1", "0"}},
    // The steps down from the top do not end exactly at the lower end; the last box shows it
    // all the same, in either notation.
    {"steps of 0.1, general notation",
     {0, 0.3},
     false,
     4,
     false,
     {"0.3", "0.2", "0.1", "0"},
     {"1", ".6667", ".3333", "0"}},
    {"steps of 0.1 from 0.1, general notation",
     {0.1, 0.7},
     false,
     7,
     false,
     {"0.7", "0.6", "0.5", "0.4", "0.3", "0.2", "0.1"},
     {"1", ".8333", ".6667", ".5", ".3333", ".1667", "0"}},
    {"steps of 0.1 to 0, general notation",
     {0, 1},
     false,
     11,
     false,
     {"1", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4", "0.3", "0.2", "0.1", "0"},
     {"1", ".9", ".8", ".7", ".6", ".5", ".4", ".3", ".2", ".1", "0"}},
    {"symmetric range", {-1, 1}, false, 3, true, {"1.0000", "0.0000", "-1.0000"},
     {"1", ".5", "0"}},
    {"logarithmic z: powers of ten",
     {1, 1000},
     true,
     4,
     true,
     {"1000.0000", "100.0000", "10.0000", "1.0000"},
     {"1", ".6667", ".3333", "0"}},
    {"logarithmic z, general notation",
     {0.01, 100},
     true,
     5,
     false,
     {"100", "10", "1", "0.1", "0.01"},
     {"1", ".75", ".5", ".25", "0"}},
    {"a single z value: no box", {5, 5}, false, 4, true, {}, {}},
};

class DiscreteBoxes : public testing::TestWithParam<BoxCase> {};

TEST_P(DiscreteBoxes, RunFromTheUpperToTheLowerEndOfZ) {
  const BoxCase& c = GetParam();
  Config config = legend_config(c.levels);
  config.scales.ranges.z = c.range_z;
  config.scales.log_z = c.log_z;
  LegendOf legend(config);
  test::DocumentCapture document;
  legend.write(document.writer(), c.after_map);
  const Boxes boxes = boxes_of(document.text());
  EXPECT_EQ(boxes.labels, c.labels) << document.text();
  EXPECT_EQ(boxes.grays, c.grays) << document.text();
  EXPECT_TRUE(document.text().starts_with(boxes_comment));
}

INSTANTIATE_TEST_SUITE_P(Table, DiscreteBoxes, testing::ValuesIn(box_cases));

// A step too small to change z: still one box per level, no more.
TEST(Legend, WritesOneBoxPerLevelWhenTheStepCannotChangeZ) {
  Config config = legend_config(max_legend_levels);
  config.scales.ranges.z = {1e16, 1e16 + 2};
  LegendOf legend(config);
  test::DocumentCapture document;
  legend.write(document.writer());
  EXPECT_EQ(boxes_of(document.text()).labels.size(), std::size_t(max_legend_levels));
}

TEST(Legend, WritesNothingForZeroLevels) {
  LegendOf legend(legend_config(0));
  test::DocumentCapture document;
  legend.write(document.writer());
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

TEST(Legend, WritesTheSmoothBoxAfterAMap) {
  LegendOf legend(legend_config(-7));
  test::DocumentCapture document;
  legend.colors().write_gray(document.writer(), 0);  // the map's last gray
  legend.write(document.writer());
  EXPECT_EQ(document.text(),
            std::string("0 g ") + smooth_head +
                "78821.000000 44225.000000 translate 3388.000000 2384.000000 scale"
                " % def. left bottom corner\n" +
                smooth_strips + "y0 g % \"y0 g\"  for positive,\"1 y0 sub g\"  for negative\n" +
                smooth_loop +
                "0 G qxlinewidth 2384.000000 div w 0 0 M 1 0 V 0 1 V -1 0 V C stroke\n"
                "0.1 0 M 0 G /Helvetica findfont 1164 ScaleFont setfont\ngsave "
                "0.000295 0.000419 scale 0 -582 R (0) showTopAlign grestore\n0.1 1 M "
                "0.000295 0.000419 scale 0 1163.636364 R (10) show\ngrestore\n"
                "0 g ");
  EXPECT_TRUE(document.writer().fixed());
  // The strips set their grays themselves: the next gray is written whatever it is.
  test::DocumentCapture after;
  legend.colors().write_gray(after.writer(), 0);
  EXPECT_EQ(after.text(), "0 g ");
}

TEST(Legend, WritesTheSmoothBoxInTheWritersNotation) {
  Config config = legend_config(-1);
  config.map.negative = true;
  LegendOf legend(config);
  test::DocumentCapture document;
  legend.write(document.writer(), false);  // the data ended before the map
  const std::string& text = document.text();
  EXPECT_NE(text.find("\n78821 44225 translate 3388 2384 scale"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1 y0 sub g % \"y0 g\"  for positive,\"1 y0 sub g\"  for negative\n"),
            std::string::npos)
      << text;
  // General notation up to the lower label, fixed from the upper one on.
  EXPECT_NE(text.find("gsave 0.000295159 0.000419463 scale 0 -582 R (0) showTopAlign grestore\n"
                      "0.1 1 M 0.000295 0.000419 scale 0 1163.636364 R (10) show\n"),
            std::string::npos)
      << text;
}

TEST(Legend, LabelsTheSmoothBoxOfLogarithmicZWithItsPowersOfTen) {
  Config config = legend_config(-1);
  config.scales.log_z = true;
  config.scales.ranges.z = {1, 1000};
  LegendOf legend(config);
  test::DocumentCapture document;
  legend.write(document.writer());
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

// A writer whose writes have failed; `earlier_checks` output checks have already counted the
// problem.
void break_the_writer(DocumentWriter& out, int earlier_checks) {
  out.attach(std::make_unique<RefusingSink>(), OutputKind::file);
  out << "lost";
  out.flush();
  for (int i = 0; i < earlier_checks; ++i) out.check_output();
}

constexpr const char* problem = "Problem writing to output file.\n";
constexpr const char* give_up =
    "Too much output problems (disk full? disk quota exceeded? pipe closed?) Terminating.\n";

TEST(Legend, ReportsEachProblemAndGoesOn) {
  LegendOf legend{Config{}};
  test::RecordingReporter reporter;
  DocumentWriter out(reporter);
  break_the_writer(out, 0);
  legend.write(out, true, reporter);
  EXPECT_EQ(reporter.of(ReportKind::warning), std::string(problem) + problem + problem + problem);
  // The tenth problem gives up: four were counted.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out.check_output(), OutputState::problem);
  EXPECT_EQ(out.check_output(), OutputState::give_up);
}

TEST(Legend, GivesUpAtOnceAfterTheMapGaveUp) {
  for (int levels : {4, -1}) {
    LegendOf legend(legend_config(levels));
    test::RecordingReporter reporter;
    DocumentWriter out(reporter);
    break_the_writer(out, 10);
    test::DocumentCapture map;
    legend.colors().write_gray(map.writer(), 0.5);  // the map's last gray
    const std::size_t before = reporter.text().size();
    legend.write(out, true, reporter);
    EXPECT_EQ(reporter.text().substr(before), std::string(problem) + give_up) << levels;
    // The smooth box stopped before forgetting the map's gray.
    test::DocumentCapture after;
    legend.colors().write_gray(after.writer(), 0.5);
    EXPECT_EQ(after.text(), levels < 0 ? "" : ".5 g ") << levels;
  }
}

}  // namespace
}  // namespace quorix
