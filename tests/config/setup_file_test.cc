// Tests of the setup file: format detection, the keyword format and the positional format.
#include "config/setup_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fatal_report.h"
#include "config/column_sources.h"
#include "test_util.h"

namespace quorix {
namespace {

using test::capture_only;
using test::exactly;
using test::Stream;

/// Every field of `s` as text, one per line, so that two records compare with a readable diff.
std::string describe(const Settings& s) {
  std::ostringstream out;
  out.precision(17);
  const auto text = [](const std::optional<std::string>& t) { return t ? '"' + *t + '"' : "-"; };
  out << "input_data_file " << text(s.input_data_file) << "\noutput_ps_file "
      << text(s.output_ps_file) << "\nlines " << s.from_line << ' ' << s.from_scan << ' '
      << s.take_nth_point << ' ' << s.average_points << "\nranges " << s.rangeX.from << ' '
      << s.rangeX.to << ' ' << s.rangeY.from << ' ' << s.rangeY.to << ' ' << s.rangeZ.from << ' '
      << s.rangeZ.to << "\nlogZ " << s.logZ << "\nautoscale " << s.autoscale.x << s.autoscale.y
      << s.autoscale.z << "\nalgorithm " << s.algorithm << ' ' << s.algorithm_TR_width << "\nflush "
      << s.flush_scans << " reduce " << s.try_reduce_size << " boundary " << s.draw_graph_boundary
      << " photo " << s.picture_photo << " background " << s.background << "\ncolour "
      << s.color_map << ' ' << s.color_rgb_param[0] << ';' << s.color_rgb_param[1] << ';'
      << s.color_rgb_param[2] << " gray " << text(s.gray_formula) << "\npaper "
      << s.paper_format.width << ' ' << s.paper_format.height << ' ' << s.paper_format.offset_x
      << ' ' << s.paper_format.offset_y << ' ' << s.paper_format.font_divisor << ' '
      << s.paper_format.landscape << " chosen " << s.paper_chosen << "\ngraph "
      << s.graph_rel_size.x << ' ' << s.graph_rel_size.y << ' ' << s.graph_rel_shift.x << ' '
      << s.graph_rel_shift.y << " font " << s.rel_font_size << "\ntitle [" << s.title
      << "]\nlabels [" << s.label_x << "] [" << s.label_y << "]\nnotes " << s.plot_2line_note << ' '
      << s.plot_2line_note_at.x << ' ' << s.plot_2line_note_at.y << "\nlegend " << s.gray_box_levels
      << ' ' << s.gray_box_pos.x << ' ' << s.gray_box_pos.y << ' ' << s.gray_box_size.x << ' '
      << s.gray_box_size.y << "\nticks " << s.user_ticks_x << s.user_ticks_y << ' '
      << s.ticks_x_range.from << ' ' << s.ticks_x_range.step << ' ' << s.ticks_x_range.to << ' '
      << s.ticks_y_range.from << ' ' << s.ticks_y_range.step << ' ' << s.ticks_y_range.to << ' '
      << s.ticks_out << s.vertical_yticks_labels << "\nminor " << s.minor_x_freq << ' '
      << s.minor_y_freq << ' ' << s.where_minorX << ' ' << s.where_minorY << "\ngrid "
      << s.major_gridX << s.major_gridY << ' ' << s.when_gridX << ' ' << s.when_gridY << "\nwait "
      << s.wait_before_close << '\n';
  return out.str();
}

/// The lines of a file, joined with line ends.
std::string lines(const std::vector<std::string>& text) {
  std::string joined;
  for (const std::string& line : text) joined += line + '\n';
  return joined;
}

class SetupFile : public testing::Test {
 protected:
  void SetUp() override {
    test::reset_globals();
    path = test::make_temp_folder() + "/run.qrx";
  }

  /// Writes `text` as the setup file and reads it.
  ArgumentList read(const std::string& text) {
    test::write_file(path, text);
    return read_setup_file(path);
  }

  /// What the error stream shows before the first report of a file in the given format.
  std::string detected(bool keyword) const {
    return "Reading setup file " + path +
           (keyword ? " (new version detected)\n" : " (older version detected)\n");
  }

  std::string path;
};

// --- Keyword format ---

TEST_F(SetupFile, KeywordFileWithOnlyTheDataFileKeepsEveryInitialValue) {
  testing::internal::CaptureStderr();
  const ArgumentList extra = read("quorix_version: 1.0\ninput_data_file: in.dat\nEND\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), detected(true));
  EXPECT_TRUE(extra.empty());
  Settings expected;
  expected.input_data_file = "in.dat";
  EXPECT_EQ(describe(settings), describe(expected));
  EXPECT_EQ(column_spec.columns_to_read, 3);
  EXPECT_EQ(column_spec.x.column, 1);
}

struct KeywordCase {
  const char* what;
  std::string file;  ///< Everything after the version line.
  void (*check)();
};

const KeywordCase keyword_cases[] = {
    {"a value on a later line than its key, and two keys on one line",
     "rangeX: 0\n5 rangeY: -1\n% comment\n  1\n",
     [] {
       EXPECT_EQ(settings.rangeX.from, 0);
       EXPECT_EQ(settings.rangeX.to, 5);
       EXPECT_EQ(settings.rangeY.from, -1);
       EXPECT_EQ(settings.rangeY.to, 1);
     }},
    {"texts are the rest of their lines as they stand",
     "title:\nlabel_x:   A\nlabel_y: # not a comment {/Symbol a}\n",
     [] {
       EXPECT_EQ(settings.title, "");
       EXPECT_EQ(settings.label_x, "   A");
       EXPECT_EQ(settings.label_y, " # not a comment {/Symbol a}");
     }},
    {"a long title is cut to 127 characters", "title: " + std::string(200, 't') + "\n",
     [] { EXPECT_EQ(settings.title, ' ' + std::string(126, 't')); }},
    {"smooth legend, then the level count", "gray_box: SMOOTH\ngray_box_levels: 16\n",
     [] { EXPECT_EQ(settings.gray_box_levels, -16); }},
    {"level count, then the smooth legend", "gray_box_levels: 16\ngray_box: smooth\n",
     [] { EXPECT_EQ(settings.gray_box_levels, -16); }},
    {"no legend stays none whatever the count", "gray_box: NO\ngray_box_levels: 16\n",
     [] { EXPECT_EQ(settings.gray_box_levels, 0); }},
    {"discrete legend after none gets 8 levels; unknown words change nothing",
     "gray_box: no gray_box: Discrete gray_box: round\n",
     [] { EXPECT_EQ(settings.gray_box_levels, 8); }},
    {"autoscale letters in any order", "autoscale: zx\n",
     [] {
       EXPECT_TRUE(settings.autoscale.x);
       EXPECT_FALSE(settings.autoscale.y);
       EXPECT_TRUE(settings.autoscale.z);
     }},
    {"switch words: only y, Y and 1 mean yes",
     "logZ: yes plot_2line_note: on ticks_out: Y try_reduce_size: 1 major_gridX: n\n"
     "draw_graph_boundary: no user_ticks_x: y vertical_yticks_labels: 0\n",
     [] {
       EXPECT_EQ(settings.logZ, 0);
       EXPECT_FALSE(settings.plot_2line_note);
       EXPECT_TRUE(settings.ticks_out);
       EXPECT_TRUE(settings.try_reduce_size);
       EXPECT_FALSE(settings.major_gridX);
       EXPECT_EQ(settings.draw_graph_boundary, 0);
       EXPECT_TRUE(settings.user_ticks_x);
       EXPECT_FALSE(settings.vertical_yticks_labels);
     }},
    {"END in lower case ends the keys; nothing after it is read", "rangeZ: 1 2\nend\nrangeZ: 3 4\n",
     [] {
       EXPECT_EQ(settings.rangeZ.from, 1);
       EXPECT_EQ(settings.rangeZ.to, 2);
     }},
    {"grid times in either case", "when_gridX: B\nwhen_gridY: a\n",
     [] {
       EXPECT_EQ(settings.when_gridX, 1);
       EXPECT_EQ(settings.when_gridY, 2);
     }},
    {"values corrected without a message",
     "rel_font_size: -2 algorithm: tr algorithm_TR_width: 0 where_minorX: 3 where_minorY: -1\n"
     "flush_scans: xyz\n",
     [] {
       EXPECT_EQ(settings.rel_font_size, 1.0);
       EXPECT_TRUE(settings.algorithm);
       EXPECT_EQ(settings.algorithm_TR_width, 0.5);
       EXPECT_EQ(settings.where_minorX, 0);
       EXPECT_EQ(settings.where_minorY, 0);
       EXPECT_EQ(settings.flush_scans, 'L');
     }},
    {"rods chosen without a width keep the width 0.5", "algorithm: TR\n",
     [] {
       EXPECT_TRUE(settings.algorithm);
       EXPECT_EQ(settings.algorithm_TR_width, 0.5);
     }},
    {"files, a quoted name with blanks, and line selection",
     "input_data_file: \"my data.dat\" output_ps_file: |gs qrx_file: x.qrx\n"
     "from_line: 7 from_scan: 2147483647 take_n-th_point: -3\n",
     [] {
       EXPECT_EQ(settings.input_data_file, "my data.dat");
       EXPECT_EQ(settings.output_ps_file, "|gs");
       EXPECT_EQ(settings.from_line, 7);
       EXPECT_EQ(settings.from_scan, 2147483647);
       EXPECT_EQ(settings.take_nth_point, 1);
       EXPECT_EQ(settings.average_points, 3);
     }},
    {"columns on following lines, and the gray formula prepared",
     "columns: x\n$4\n sqrt($2) gray_formula: SQRT(X)\n",
     [] {
       EXPECT_EQ(column_spec.x.column, 1);
       EXPECT_EQ(column_spec.y.column, 4);
       EXPECT_EQ(column_spec.z.column, -1);
       EXPECT_EQ(column_spec.columns_to_read, 4);
       EXPECT_EQ(settings.gray_formula, "sqrt(x)");
     }},
    {"gray formula x means none", "gray_formula: 1-x gray_formula: X\n",
     [] { EXPECT_FALSE(settings.gray_formula.has_value()); }},
    {"image, colour, paper and page",
     "picture_photo: Negative background: BLACK color_map: r color_rgb_param: 2;-1;4\n"
     "paper_format: A4 graph_rel_size: 0.5 0.6 graph_rel_shift: 0.1 -0.1 flush_scans: right\n",
     [] {
       EXPECT_TRUE(settings.picture_photo);
       EXPECT_TRUE(settings.background);
       EXPECT_EQ(settings.color_map, 'r');
       EXPECT_EQ(settings.color_rgb_param, (std::array<int, 3>{2, -1, 4}));
       EXPECT_TRUE(settings.paper_chosen);
       EXPECT_EQ(settings.paper_format.width, 59611.75);
       EXPECT_EQ(settings.paper_format.landscape, 0);
       EXPECT_EQ(settings.graph_rel_size.y, 0.6);
       EXPECT_EQ(settings.graph_rel_shift.y, -0.1);
       EXPECT_EQ(settings.flush_scans, 'R');
     }},
    {"legend, notes and ticks",
     "gray_box_pos: 1.1 0.7 gray_box_size: 0.02 0.03 plot_2line_note_at: 0.5 -0.2\n"
     "ticks_x_range: 0 2 10 ticks_y_range: -1 0.5 1 minor_x_freq: 5 minor_y_freq: 2\n"
     "where_minorY: 2 add_cmd_opts:   % only a comment may follow\n",
     [] {
       EXPECT_EQ(settings.gray_box_pos.x, 1.1);
       EXPECT_EQ(settings.gray_box_size.y, 0.03);
       EXPECT_EQ(settings.plot_2line_note_at.y, -0.2);
       EXPECT_EQ(settings.ticks_x_range.step, 2);
       EXPECT_EQ(settings.ticks_y_range.from, -1);
       EXPECT_EQ(settings.minor_x_freq, 5);
       EXPECT_EQ(settings.minor_y_freq, 2);
       EXPECT_EQ(settings.where_minorY, 2);
     }},
};

void PrintTo(const KeywordCase& c, std::ostream* out) { *out << c.what; }

class KeywordSetup : public SetupFile, public testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordSetup, StoresTheValues) {
  const KeywordCase& c = GetParam();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(read("quorix_version:\n\n  2\n" + c.file + "END\n").empty());
  testing::internal::GetCapturedStderr();
  c.check();
}

INSTANTIATE_TEST_SUITE_P(Table, KeywordSetup, testing::ValuesIn(keyword_cases));

TEST_F(SetupFile, UnknownKeyAndItsValueAreReportedAsLabels) {
  testing::internal::CaptureStderr();
  read("quorix_version: 1\nFoo: 12 rangeX: 1 2\nEND\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            detected(true) + "Unknown label: FOO:\nUnknown label: 12\n");
  EXPECT_EQ(settings.rangeX.to, 2);
}

TEST_F(SetupFile, AddCmdOptsWarns) {
  testing::internal::CaptureStderr();
  read("quorix_version: 1\nadd_cmd_opts:\nEND\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            detected(true) + "WARNING: add_cmd_opts are not supported in new format.\n");
}

struct FatalCase {
  const char* what;
  std::string file;
  Stream stream;
  std::string message;  ///< What follows the detection line on `stream`, exactly.
  bool keyword;
};

/// A positional file: 22 lines up to the notes line (without the optional algorithm line), with
/// the numbered lines replaced as given, then `tail` (the legend line 23, END or option words).
std::string positional(const std::vector<std::pair<int, std::string>>& changes,
                       const std::vector<std::string>& tail) {
  std::vector<std::string> head = {
      "data.dat",  "out.ps",   "5",       "2",         "-3", "x $4 sqrt($2)",
      "1 2",       "3 4",      "5 6",     "1",         "A4", "0.5 0.6",
      "0.1 0.2",   "x",        "N",       "b",         "0",  "% separator",
      "# Results", " x label", "y label", "Y 0.1 -0.2"};
  for (const auto& [number, text] : changes) head[static_cast<std::size_t>(number - 1)] = text;
  return lines(head) + lines(tail);
}

/// Fifty option words on one line.
std::string fifty_words() {
  std::string words = "-l";
  for (int i = 1; i < 50; ++i) words += " -n";
  return words;
}

const FatalCase fatal_cases[] = {
    {"keyword: unknown paper", "quorix_version: 1\n\npaper_format: letter\nEND\n", Stream::err,
     "paper size: DOS or DOSL or A4 or A4L required on line 3 !\n", true},
    {"keyword: colour mode in upper case", "quorix_version: 1\ncolor_map: G\nEND\n", Stream::err,
     "colour modes: g (gray), r (rgb) required on line 2 !\n", true},
    {"keyword: colour parameter with commas", "quorix_version: 1\ncolor_rgb_param: 30,31,32\n",
     Stream::err, "Wrong parameter for colouring: 30,31,32 on line 2\n", true},
    {"keyword: autoscale letters beyond three", "quorix_version: 1\nautoscale: xyzx\nEND\n",
     Stream::err, "Autoscale option requires  xyz  combination\n", true},
    {"keyword: autoscale with another letter", "quorix_version: 1\nautoscale: xw\nEND\n",
     Stream::err, "Autoscale option requires  xyz  combination\n", true},
    {"keyword: grid time as a word", "quorix_version: 1\nwhen_gridY: before\nEND\n", Stream::err,
     "options for grid: n, b, a  (never, before, after)\n", true},
    {"keyword: options after add_cmd_opts", "quorix_version: 1\nadd_cmd_opts: -l\nEND\n",
     Stream::err,
     "WARNING: add_cmd_opts are not supported in new format.\n"
     "Extra parameter given (del it or comment it) [ line 2 ]\n",
     true},
    {"keyword: a number expected", "quorix_version: 1\nrangeX: 0 ten\nEND\n", Stream::err,
     "ERROR on line 2: found string \"ten\" instead of real number\n", true},
    {"keyword: no END", "quorix_version: 1\nrangeX: 0 1\n", Stream::err,
     "There is an ERROR on line 3 !\n", true},
    {"positional: rod width 0", positional({{11, "TR 0\na4"}}, {"4 1 1", "END"}), Stream::err,
     "Non-zero Rod Width required on line 11 !\n", false},
    {"positional: unknown paper", positional({{11, "letter"}}, {}), Stream::err,
     "paper size: DOS or DOSL or A4 or A4L required on line 11 !\n", false},
    {"positional: a word for the image polarity", positional({{15, "Negative"}}, {}), Stream::err,
     "Extra parameter given (del it or comment it) [ line 15 ]\n", false},
    {"positional: a wrong background letter", positional({{16, "G"}}, {}), Stream::err,
     "White or Black background required on line 16 !\n", false},
    {"positional: text on the separator line", positional({{18, "notes"}}, {}), Stream::err,
     "Extra parameter given (del it or comment it) [ line 18 ]\n", false},
    {"positional: smooth legend with a gray formula",
     positional({{14, "1-x"}}, {"-8 1.03 0.8 0.05 0.05", "END"}), Stream::out,
     "Cannot use smooth boxes together with gray formula, sorry.\n", false},
    {"positional: option words over three lines",
     positional({}, {"4 1 1", "-l", "-n", "-b", "END"}), Stream::out, "END required on line 25 !\n",
     false},
    {"positional: fifty option words", positional({}, {"4 1 1", fifty_words(), "END"}), Stream::err,
     "Too many option words in the setup file (at most 49) on line 24 !\n", false},
    {"positional: no END", positional({}, {"4 1 1", "-l"}), Stream::err,
     "There is an ERROR on line 25 !\n", false},
};

void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.what; }

class FatalSetup : public SetupFile, public testing::WithParamInterface<FatalCase> {};

TEST_P(FatalSetup, EndsTheRunWithTheReport) {
  const FatalCase& c = GetParam();
  const std::string expected =
      c.stream == Stream::err ? detected(c.keyword) + c.message : c.message;
  EXPECT_EXIT(
      {
        capture_only(c.stream);
        read(c.file);
      },
      testing::ExitedWithCode(1), exactly(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, FatalSetup, testing::ValuesIn(fatal_cases));

// --- Positional format ---

TEST_F(SetupFile, PositionalFileSetsEveryItem) {
  testing::internal::CaptureStderr();
  const ArgumentList extra = read(positional({}, {"-8 1.1 0.7 0.02 0.03", "END"}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), detected(false));
  EXPECT_TRUE(extra.empty());
  Settings expected;
  expected.input_data_file = "data.dat";
  expected.output_ps_file = "out.ps";
  expected.from_line = 5;
  expected.from_scan = 2;
  expected.take_nth_point = 1;
  expected.average_points = 3;
  expected.rangeX = {1, 2};
  expected.rangeY = {3, 4};
  expected.rangeZ = {5, 6};
  expected.logZ = 1;
  expected.paper_format = {59611.75, 84711.67657893113, 0.0019, 0.00647, 2.2, 0};
  expected.paper_chosen = true;
  expected.graph_rel_size = {0.5, 0.6};
  expected.graph_rel_shift = {0.1, 0.2};
  expected.picture_photo = true;
  expected.background = true;
  expected.draw_graph_boundary = 0;
  expected.title = "# Results";
  expected.label_x = " x label";
  expected.label_y = "y label";
  expected.plot_2line_note_at = {0.1, -0.2};
  expected.gray_box_levels = -8;
  expected.gray_box_pos = {1.1, 0.7};
  expected.gray_box_size = {0.02, 0.03};
  EXPECT_EQ(describe(settings), describe(expected));
  EXPECT_EQ(column_spec.y.column, 4);
  EXPECT_EQ(column_spec.columns_to_read, 4);
}

TEST_F(SetupFile, PositionalAlgorithmLineIsOptional) {
  const std::vector<std::string> tail = {"4 1.2 0.9", "END"};
  testing::internal::CaptureStderr();
  read(positional({}, tail));
  const std::string without = describe(settings);
  test::reset_globals();
  read(positional({{11, "  GRID  % the default\na4"}}, tail));
  EXPECT_EQ(describe(settings), without);
  EXPECT_EQ(settings.gray_box_levels, 4);
  EXPECT_EQ(settings.gray_box_pos.x, 1.2);
  EXPECT_EQ(settings.gray_box_size.x, 0.05);  // a discrete legend line gives no size

  test::reset_globals();
  read(positional({{11, "Tr -0.7\ndosl"}, {14, "sqrt(X)"}}, tail));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(settings.algorithm);
  EXPECT_EQ(settings.algorithm_TR_width, -0.7);
  EXPECT_EQ(settings.paper_format.width, 84000);
  EXPECT_EQ(settings.gray_formula, "sqrt(x)");
}

TEST_F(SetupFile, PositionalNotesOffKeepTheirPosition) {
  testing::internal::CaptureStderr();
  read(positional({{22, "n"}}, {"0 1 1", "END"}));
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(settings.plot_2line_note);
  EXPECT_EQ(settings.plot_2line_note_at.y, -0.15);
  EXPECT_EQ(settings.gray_box_levels, 0);
}

TEST_F(SetupFile, PositionalOptionWordsAreReturnedAfterTheFileName) {
  testing::internal::CaptureStderr();
  const ArgumentList extra = read(
      positional({}, {"4 1 1", "-c r -C 2;-1;4", "-l   % a comment ends the line", "", "end"}));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(extra, (ArgumentList{path, "-c", "r", "-C", "2;-1;4", "-l"}));
}

TEST_F(SetupFile, PositionalTakesFortyNineOptionWords) {
  std::string words = "-l";
  for (int i = 1; i < 49; ++i) words += " -n";
  testing::internal::CaptureStderr();
  const ArgumentList extra = read(positional({}, {"4 1 1", words, "END"}));
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(extra.size(), 50u);
  EXPECT_EQ(extra[0], path);
  EXPECT_EQ(extra[49], "-n");
}

}  // namespace
}  // namespace quorix
