// Tests of the setup file: format detection, the keyword format and the positional format.
#include "config/setup_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/column_sources.h"
#include "config/option_values.h"
#include "config_description.h"
#include "test_reporter.h"
#include "test_util.h"
#include "util/failure.h"

namespace quorix {
namespace {

using test::describe;
using test::failure_of;

/// The lines of a file, joined with line ends.
std::string lines(const std::vector<std::string>& text) {
  // Each line gets its own line end, the last one included; an empty vector gives an empty string.
  std::string joined;
  for (const std::string& line : text) joined += line + '\n';
  return joined;
}

// Each test writes its text to run.qrx in a fresh temporary folder and reads it into the fixture's
// config. What the reporter recorded is kept in errors so it can be compared with the format
// announcement.
class SetupFile : public testing::Test {
 protected:
  /// Writes `text` as the setup file and reads it into `config`; what the run told is kept in
  /// `errors`.
  ArgumentList read(const std::string& text) {
    test::write_file(path, text);
    test::RecordingReporter reporter;
    try {
      // The returned list holds extra option words. Keyword files return it empty, and positional
      // files return the file's path followed by the words found after the legend line.
      ArgumentList extra = read_setup_file(path, config, reporter);
      errors = reporter.text();
      return extra;
    } catch (...) {
      errors = reporter.text();
      throw;
    }
  }

  /// What the error stream shows first for a file in the given format.
  std::string detected(bool keyword) const {
    // The announcement names the keyword format "new version" and the positional format "older
    // version".
    return "Reading setup file " + path +
           (keyword ? " (new version detected)\n" : " (older version detected)\n");
  }

  test::TempFolder temp;
  // path is built from temp in its initializer; this relies on temp being declared, and so
  // constructed, before path.
  std::string path = temp.path() + "/run.qrx";
  Config config;
  std::string errors;
};

// --- Keyword format ---

TEST_F(SetupFile, KeywordFileWithOnlyTheDataFileKeepsEveryInitialValue) {
  // The smallest keyword file: a version, the data file and END.
  const ArgumentList extra = read("quorix_version: 1.0\ninput_data_file: in.dat\nEND\n");
  EXPECT_EQ(errors, detected(true));
  EXPECT_TRUE(extra.empty());
  // A default Config with only the data file set; equal descriptions show that no other field was
  // touched.
  Config expected;
  expected.data.input_file = "in.dat";
  EXPECT_EQ(describe(config), describe(expected));
  // The initial column setup is checked directly: three columns are read, with x taken from column
  // 1.
  EXPECT_EQ(config.data.columns.columns_to_read, 3);
  EXPECT_EQ(config.data.columns.x.column, 1);
}

// what names the case, file is the text between the version line and END, and check is a
// captureless lambda that converts to this function pointer.
struct KeywordCase {
  const char* what;
  std::string file;  ///< Everything after the version line.
  void (*check)(const Config& c);
};

// Keys and values are read as words that may cross lines, so a value can stand lines after its
// key, several keys can share a line, and a % comment line between them is passed over.
const KeywordCase keyword_cases[] = {
    {"a value on a later line than its key, and two keys on one line",
     "rangeX: 0\n5 rangeY: -1\n% comment\n  1\n",
     [](const Config& c) {
       // The first case shows this: rangeX takes 0 from its own line and 5 from the next, and
       // rangeY's second number 1 comes after the comment line.
       EXPECT_EQ(c.scales.ranges.x.from, 0);
       EXPECT_EQ(c.scales.ranges.x.to, 5);
       EXPECT_EQ(c.scales.ranges.y.from, -1);
       EXPECT_EQ(c.scales.ranges.y.to, 1);
     }},
    {"texts are the rest of their lines as they stand",
     "title:\nlabel_x:   A\nlabel_y: # not a comment {/Symbol a}\n",
     [](const Config& c) {
       EXPECT_EQ(c.texts.title, "");
       EXPECT_EQ(c.texts.label_x, "   A");
       // A text keeps everything after the colon, its leading blank included, and a # inside it is
       // no comment.
       EXPECT_EQ(c.texts.label_y, " # not a comment {/Symbol a}");
     }},
    {"a long title is cut to 127 characters", "title: " + std::string(200, 't') + "\n",
     [](const Config& c) { EXPECT_EQ(c.texts.title, ' ' + std::string(126, 't')); }},
    {"smooth legend, then the level count", "gray_box: SMOOTH\ngray_box_levels: 16\n",
     [](const Config& c) { EXPECT_EQ(c.legend.levels, -16); }},
    {"level count, then the smooth legend", "gray_box_levels: 16\ngray_box: smooth\n",
     [](const Config& c) { EXPECT_EQ(c.legend.levels, -16); }},
    {"a smooth legend made discrete", "gray_box_levels: 16\ngray_box: smooth gray_box: discrete\n",
     [](const Config& c) { EXPECT_EQ(c.legend.levels, 16); }},
    {"a smooth legend chosen twice stays smooth",
     "gray_box_levels: 16\ngray_box: smooth gray_box: SMOOTH\n",
     [](const Config& c) { EXPECT_EQ(c.legend.levels, -16); }},
    {"no legend stays none whatever the count", "gray_box: NO\ngray_box_levels: 16\n",
     [](const Config& c) { EXPECT_EQ(c.legend.levels, 0); }},
    {"discrete legend after none gets 8 levels; unknown words change nothing",
     "gray_box: no gray_box: Discrete gray_box: round\n",
     [](const Config& c) { EXPECT_EQ(c.legend.levels, 8); }},
    {"smooth legend after none gets 8 levels", "gray_box: no gray_box: smooth\n",
     [](const Config& c) { EXPECT_EQ(c.legend.levels, -8); }},
    {"autoscale letters in any order and case", "autoscale: ZX\n",
     [](const Config& c) {
       // "ZX" turns on x and z in any order and leaves y off.
       EXPECT_TRUE(c.scales.autoscale.x);
       EXPECT_FALSE(c.scales.autoscale.y);
       EXPECT_TRUE(c.scales.autoscale.z);
     }},
    {"switch words: only y, Y and 1 mean yes",
     "logZ: yes plot_2line_note: on ticks_out: Y try_reduce_size: 1 major_gridX: n\n"
     "draw_graph_boundary: no user_ticks_x: y vertical_yticks_labels: 0 major_gridY: yes\n",
     [](const Config& c) {
       // Only y, Y and 1 count as yes. "yes" leaves logZ off, "on" hides the notes, "1" turns
       // try_reduce_size on, and "0" turns vertical labels off.
       EXPECT_FALSE(c.scales.log_z);
       EXPECT_EQ(c.texts.notes, NotesChoice::hidden);
       EXPECT_TRUE(c.axes.ticks_out);
       EXPECT_TRUE(c.map.compact);
       EXPECT_FALSE(c.axes.major_grid_x);
       EXPECT_FALSE(c.axes.major_grid_y);
       EXPECT_FALSE(c.page.frame);
       EXPECT_TRUE(c.axes.ticks_x.on);
       EXPECT_FALSE(c.axes.vertical_y_labels);
     }},
    {"END in lower case ends the keys; nothing after it is read", "rangeZ: 1 2\nend\nrangeZ: 3 4\n",
     [](const Config& c) {
       EXPECT_EQ(c.scales.ranges.z.from, 1);
       EXPECT_EQ(c.scales.ranges.z.to, 2);
     }},
    {"grid times in either case", "when_gridX: B\nwhen_gridY: a\n",
     [](const Config& c) {
       EXPECT_EQ(c.axes.grid_x, GridTime::before_map);
       EXPECT_EQ(c.axes.grid_y, GridTime::after_map);
     }},
    {"grid never", "when_gridX: a when_gridX: N\n",
     [](const Config& c) { EXPECT_EQ(c.axes.grid_x, GridTime::never); }},
    {"values corrected without a message",
     "rel_font_size: -2 algorithm: tr algorithm_TR_width: 0 where_minorX: 3 where_minorY: -1\n"
     "flush_scans: xyz\n",
     [](const Config& c) {
       // Corrections without a message: a font size of -2 becomes 1.0, a rod width of 0 becomes
       // 0.5, minor tick places 3 and -1 become none, and the unknown flush word xyz gives left.
       EXPECT_EQ(c.page.font_scale, 1.0);
       EXPECT_EQ(c.map.form, MapForm::rods);
       EXPECT_EQ(c.map.rod_width, 0.5);
       EXPECT_EQ(c.axes.minor_x, MinorTicks::none);
       EXPECT_EQ(c.axes.minor_y, MinorTicks::none);
       EXPECT_EQ(c.map.alignment, ScanAlignment::left);
     }},
    {"a font size of 0 is taken as 1", "rel_font_size: 0\n",
     [](const Config& c) { EXPECT_EQ(c.page.font_scale, 1.0); }},
    {"rods chosen without a width keep the width 0.5", "algorithm: TR\n",
     [](const Config& c) {
       EXPECT_EQ(c.map.form, MapForm::rods);
       EXPECT_EQ(c.map.rod_width, 0.5);
     }},
    {"rods, then the grid again, keep their width",
     "algorithm: tr algorithm_TR_width: -0.7\nalgorithm: grid\n",
     [](const Config& c) {
       EXPECT_EQ(c.map.form, MapForm::grid);
       EXPECT_EQ(c.map.rod_width, -0.7);
     }},
    {"files, a quoted name with blanks, and line selection",
     "input_data_file: \"my data.dat\" output_ps_file: |gs qrx_file: x.qrx\n"
     "from_line: 7 from_scan: 2147483647 take_n-th_point: -3\n",
     [](const Config& c) {
       // The quotes let a file name keep its blank, and "|gs" is stored exactly as written.
       EXPECT_EQ(c.data.input_file, "my data.dat");
       EXPECT_EQ(c.output.file, "|gs");
       EXPECT_EQ(c.data.first_line, 7);
       EXPECT_EQ(c.data.first_scan, 2147483647);
       // A negative take_n-th_point becomes an average: -3 keeps every point (take 1) and averages
       // 3.
       EXPECT_EQ(c.data.take_nth_point, 1);
       EXPECT_EQ(c.data.average_points, 3);
     }},
    {"columns on following lines, and the gray formula prepared",
     "columns: x\n$4\n sqrt($2) gray_formula: SQRT(X)\n",
     [](const Config& c) {
       // The column words continue over two following lines: x stands for column 1, $4 for column
       // 4, and the expression sqrt($2) leaves z with column -1. Four columns are read, since $4
       // is the highest column named.
       EXPECT_EQ(c.data.columns.x.column, 1);
       EXPECT_EQ(c.data.columns.y.column, 4);
       EXPECT_EQ(c.data.columns.z.column, -1);
       EXPECT_EQ(c.data.columns.columns_to_read, 4);
       // The gray formula is stored in lower case, so "SQRT(X)" becomes "sqrt(x)".
       EXPECT_EQ(c.map.gray_formula, "sqrt(x)");
     }},
    {"gray formula x means none", "gray_formula: 1-x gray_formula: X\n",
     [](const Config& c) { EXPECT_FALSE(c.map.gray_formula.has_value()); }},
    {"image, colour, paper and page",
     "picture_photo: Negative background: BLACK color_map: r color_rgb_param: 2;-1;4\n"
     "paper_format: A4 graph_rel_size: 0.5 0.6 graph_rel_shift: 0.1 -0.1 flush_scans: right\n",
     [](const Config& c) {
       EXPECT_TRUE(c.map.negative);
       EXPECT_TRUE(c.map.black_background);
       EXPECT_EQ(c.map.color_mode, ColorMode::rgb);
       // The three numbers of "2;-1;4" are kept in order; color_map r selects the rgb mode.
       EXPECT_EQ(c.map.rgb_formulas, (std::array<int, 3>{2, -1, 4}));
       ASSERT_TRUE(c.page.paper.has_value());
       // "A4" without a trailing L is the portrait A4 size.
       EXPECT_EQ(c.page.paper->width, find_paper("a4")->width);
       EXPECT_FALSE(c.page.paper->landscape);
       EXPECT_EQ(c.page.graph_size.y, 0.6);
       EXPECT_EQ(c.page.graph_shift.y, -0.1);
       EXPECT_EQ(c.map.alignment, ScanAlignment::right);
     }},
    {"other words for the image and the background mean positive and white",
     "picture_photo: negative picture_photo: photo background: black background: none\n"
     "color_map: r color_map: g flush_scans: Centre\n",
     [](const Config& c) {
       // A later word that is not negative or black resets the earlier choice, so photo and none
       // give positive and white, and color_map g returns to gray.
       EXPECT_FALSE(c.map.negative);
       EXPECT_FALSE(c.map.black_background);
       EXPECT_EQ(c.map.color_mode, ColorMode::gray);
       EXPECT_EQ(c.map.alignment, ScanAlignment::centre);
     }},
    {"legend, notes and ticks",
     "gray_box_pos: 1.1 0.7 gray_box_size: 0.02 0.03 plot_2line_note_at: 0.5 -0.2\n"
     "ticks_x_range: 0 2 10 ticks_y_range: -1 0.5 1 minor_x_freq: 5 minor_y_freq: 2\n"
     "where_minorX: 1 where_minorY: 2 add_cmd_opts:   % only a comment may follow\n",
     [](const Config& c) {
       EXPECT_EQ(c.legend.position.x, 1.1);
       EXPECT_EQ(c.legend.size.y, 0.03);
       EXPECT_EQ(c.texts.notes_at.y, -0.2);
       ASSERT_TRUE(c.axes.ticks_x.range.has_value());
       EXPECT_EQ(c.axes.ticks_x.range->step, 2);
       EXPECT_FALSE(c.axes.ticks_x.on);  // the range alone does not turn the user's ticks on
       ASSERT_TRUE(c.axes.ticks_y.range.has_value());
       EXPECT_EQ(c.axes.ticks_y.range->from, -1);
       EXPECT_EQ(c.axes.minor_x_freq, 5);
       EXPECT_EQ(c.axes.minor_y_freq, 2);
       // where_minorX 1 gives minor ticks at the axis edge and where_minorY 2 at both edges.
       EXPECT_EQ(c.axes.minor_x, MinorTicks::axis_edge);
       EXPECT_EQ(c.axes.minor_y, MinorTicks::both_edges);
     }},
};

void PrintTo(const KeywordCase& c, std::ostream* out) { *out << c.what; }

class KeywordSetup : public SetupFile, public testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordSetup, StoresTheValues) {
  const KeywordCase& c = GetParam();
  // The version value may stand lines after its key. END is appended here, and a keyword file
  // returns no extra words.
  EXPECT_TRUE(read("quorix_version:\n\n  2\n" + c.file + "END\n").empty());
  // The case's check runs against the fixture's config once the read has finished.
  c.check(config);
}

INSTANTIATE_TEST_SUITE_P(Table, KeywordSetup, testing::ValuesIn(keyword_cases));

TEST_F(SetupFile, UnknownKeyAndItsValueAreReportedAsLabels) {
  // An unknown key is reported in upper case and so is its value 12. "end:" with a colon does not
  // end the keys, so it is one more unknown label, and the following rangeX is still stored.
  read("quorix_version: 1\nFoo: 12 end: rangeX: 1 2\nEND\n");
  EXPECT_EQ(errors,
            detected(true) + "Unknown label: FOO:\nUnknown label: 12\nUnknown label: END:\n");
  EXPECT_EQ(config.scales.ranges.x.to, 2);
}

TEST_F(SetupFile, AddCmdOptsWarns) {
  // An add_cmd_opts with nothing after it only warns; the read goes on to END.
  read("quorix_version: 1\nadd_cmd_opts:\nEND\n");
  EXPECT_EQ(errors, detected(true) + "WARNING: add_cmd_opts are not supported in new format.\n");
}

// warnings defaults to empty, for the cases where the error stream shows only the format
// announcement.
struct FaultCase {
  const char* what;
  std::string file;
  ConsoleStream stream;
  std::string message;   ///< The report, exactly.
  bool keyword;          ///< The format the error stream names before the report.
  std::string warnings = {};  ///< What the error stream shows after the format.
};

/// A positional file: 22 lines up to the notes line (without the optional algorithm line), with
/// the numbered lines replaced as given, then `tail` (the legend line 23, END or option words).
std::string positional(const std::vector<std::pair<int, std::string>>& changes,
                       const std::vector<std::string>& tail) {
  // Head lines in order are: data file, output, first line, first scan, point taking, columns, the
  // three ranges, log Z, paper, size, shift, gray formula, polarity, background, frame, separator,
  // title, two labels and the notes.
  std::vector<std::string> head = {
      "data.dat",  "out.ps",   "5",       "2",         "-3", "x $4 sqrt($2)",
      "1 2",       "3 4",      "5 6",     "1",         "A4", "0.5 0.6",
      "0.1 0.2",   "x",        "N",       "b",         "0",  "% separator",
      "# Results", " x label", "y label", "Y 0.1 -0.2"};
  // Numbers count from 1 over the head. A replacement may hold a line end, as "TR 0\na4" does,
  // which adds a line and moves every later line of the file down by one.
  for (const auto& [number, text] : changes) head[static_cast<std::size_t>(number - 1)] = text;
  return lines(head) + lines(tail);
}

/// `count` option words on one line.
std::string option_words(int count) {
  // A count of n gives "-l" and n-1 "-n" words, so 50 gives fifty words; a count below 1 still
  // gives the single "-l".
  std::string words = "-l";
  for (int i = 1; i < count; ++i) words += " -n";
  return words;
}

const FaultCase fault_cases[] = {
    {"keyword: unknown paper", "quorix_version: 1\n\npaper_format: legal\nEND\n",
     ConsoleStream::err, "paper size: DOS or DOSL or A4 or A4L required on line 3 !\n", true},
    {"keyword: colour mode in upper case", "quorix_version: 1\ncolor_map: G\nEND\n",
     ConsoleStream::err, "colour modes: g (gray), r (rgb) required on line 2 !\n", true},
    {"keyword: colour parameter with commas", "quorix_version: 1\ncolor_rgb_param: 30,31,32\n",
     ConsoleStream::err, "Wrong parameter for colouring: 30,31,32 on line 2\n", true},
    {"keyword: autoscale letters beyond three", "quorix_version: 1\nautoscale: xyzx\nEND\n",
     ConsoleStream::err, "Autoscale option requires  xyz  combination\n", true},
    {"keyword: autoscale with another letter", "quorix_version: 1\nautoscale: xw\nEND\n",
     ConsoleStream::err, "Autoscale option requires  xyz  combination\n", true},
    {"keyword: grid time as a word", "quorix_version: 1\nwhen_gridY: before\nEND\n",
     ConsoleStream::err, "options for grid: n, b, a  (never, before, after)\n", true},
    {"keyword: options after add_cmd_opts", "quorix_version: 1\nadd_cmd_opts: -l\nEND\n",
     ConsoleStream::err, "Extra parameter given (del it or comment it) [ line 2 ]\n", true,
     "WARNING: add_cmd_opts are not supported in new format.\n"},
    {"keyword: a number expected", "quorix_version: 1\nrangeX: 0 ten\nEND\n", ConsoleStream::err,
     "ERROR on line 2: found string \"ten\" instead of real number\n", true},
    {"keyword: no END", "quorix_version: 1\nrangeX: 0 1\n", ConsoleStream::err,
     "There is an ERROR on line 3 !\n", true},
    {"positional: rod width 0", positional({{11, "TR 0\na4"}}, {"4 1 1", "END"}),
     ConsoleStream::err, "Non-zero Rod Width required on line 11 !\n", false},
    {"positional: unknown paper", positional({{11, "legal"}}, {}), ConsoleStream::err,
     "paper size: DOS or DOSL or A4 or A4L required on line 11 !\n", false},
    {"positional: a word for the image polarity", positional({{15, "Negative"}}, {}),
     ConsoleStream::err, "Extra parameter given (del it or comment it) [ line 15 ]\n", false},
    {"positional: a wrong polarity letter", positional({{15, "X"}}, {}), ConsoleStream::err,
     "Positive or Negative required on line 15 !\n", false},
    {"positional: a wrong background letter", positional({{16, "G"}}, {}), ConsoleStream::err,
     "White or Black background required on line 16 !\n", false},
    {"positional: text on the separator line", positional({{18, "notes"}}, {}),
     ConsoleStream::err, "Extra parameter given (del it or comment it) [ line 18 ]\n", false},
    {"positional: smooth legend with a gray formula",
     positional({{14, "1-x"}}, {"-8 1.03 0.8 0.05 0.05", "END"}), ConsoleStream::out,
     "Cannot use smooth boxes together with gray formula, sorry.\n", false},
    {"positional: option words over three lines",
     positional({}, {"4 1 1", "-l", "-n", "-b", "END"}), ConsoleStream::out,
     "END required on line 25 !\n", false},
    {"positional: fifty option words", positional({}, {"4 1 1", option_words(50), "END"}),
     ConsoleStream::err, "Too many option words in the setup file (at most 49) on line 24 !\n",
     false},
    {"positional: no END", positional({}, {"4 1 1", "-l"}), ConsoleStream::err,
     "There is an ERROR on line 25 !\n", false},
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.what; }

class SetupFault : public SetupFile, public testing::WithParamInterface<FaultCase> {};

// read still records the announcement in errors before rethrowing, so both the report and the
// error stream can be compared.
TEST_P(SetupFault, EndsTheRunWithTheReport) {
  const FaultCase& c = GetParam();
  const Failure failure = failure_of([&] { read(c.file); });
  // Most reports go to the error stream, but two positional cases report on the output stream, and
  // every one of them exits with 1.
  EXPECT_EQ(failure.message, c.message);
  EXPECT_EQ(failure.stream, c.stream);
  EXPECT_EQ(failure.exit_code, 1);
  // errors holds only the announcement and any warnings; the report itself is in failure.message.
  EXPECT_EQ(errors, detected(c.keyword) + c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Table, SetupFault, testing::ValuesIn(fault_cases));

TEST_F(SetupFile, MissingFileIsReported) {
  // Nothing is ever written under this name.
  const std::string missing = path + ".none";
  test::RecordingReporter reporter;
  const Failure failure = failure_of([&] { read_setup_file(missing, config, reporter); });
  // The report follows the announcement on its line.
  EXPECT_EQ(reporter.text(), "Reading setup file " + missing);
  EXPECT_EQ(failure.message, "File " + missing + " does not exist!\n");
  EXPECT_EQ(failure.stream, ConsoleStream::err);
  EXPECT_EQ(failure.exit_code, 1);
}

/// A keyword setup file of exactly `size` bytes that names the data file in.dat and ends with END
/// as its last line, comment lines filling it up.
std::string keyword_file_of_size(std::size_t size) {
  // The 18-byte version line and the 24-byte data line make a 42-byte head; each filler comment
  // takes 101 bytes and END takes 4. For 1048576 bytes, 10381 comments bring the text to 1048523,
  // and the remaining 49 bytes become a shorter comment. The size must be at least 46, the head
  // plus END.
  std::string text = "quorix_version: 1\ninput_data_file: in.dat\n";
  const std::string end = "END\n";
  const std::string comment = "#" + std::string(99, 'x') + "\n";
  while (text.size() + comment.size() + end.size() <= size) text += comment;
  const std::size_t rest = size - end.size() - text.size();
  // A single byte left over can only be a blank line, since a comment needs at least "#" and a
  // line end.
  if (rest == 1) text += "\n";
  if (rest > 1) text += "#" + std::string(rest - 2, 'x') + "\n";
  return text + end;
}

// A setup file is a regular file of at most a megabyte. A device, a FIFO or a folder is refused
// before anything is read from it (a FIFO without a writer would keep the run waiting, a device
// such as /dev/zero would never end), and so is a larger file; a command's output or a compressed
// file's content is cut off at a megabyte as it is read.
TEST_F(SetupFile, ReadsOnlyARegularFileOfAtMostAMegabyte) {
  // 1 << 20 is 1048576, the byte count named in the report.
  constexpr std::size_t megabyte = 1 << 20;
  // The extra files go next to run.qrx, in the fixture's temporary folder.
  const std::string folder = path.substr(0, path.rfind('/'));
  const auto in_folder = [&](const std::string& name) { return folder + "/" + name; };
  test::write_file(in_folder("full.qrx"), keyword_file_of_size(megabyte));
  test::write_file(in_folder("over.qrx"), keyword_file_of_size(megabyte + 1));
  // The compressed copies are checked at their unpacked size: the full one is read and the larger
  // one is refused.
  ASSERT_TRUE(test::gzip_file(in_folder("full.qrx"), in_folder("full.qrx.gz")));
  ASSERT_TRUE(test::gzip_file(in_folder("over.qrx"), in_folder("over.qrx.gz")));
  // A FIFO whose name ends in .gz is refused as a FIFO as well, before anything is read from it.
  ASSERT_EQ(mkfifo(in_folder("fifo.qrx").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(in_folder("fifo.qrx.gz").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(in_folder("folder.qrx").c_str(), 0700), 0);
  // A link to /dev/zero is reported as a device, so the link is followed before the file's kind is
  // judged.
  ASSERT_EQ(symlink("/dev/zero", in_folder("zero.qrx").c_str()), 0);

  // Read to its END on its last line: a megabyte is not too much.
  for (const std::string name : {"full.qrx", "full.qrx.gz"}) {
    Config read_config;
    test::RecordingReporter reporter;
    // Both full files read to END, return no extra words and set the data file.
    EXPECT_TRUE(read_setup_file(in_folder(name), read_config, reporter).empty()) << name;
    EXPECT_EQ(read_config.data.input_file, "in.dat") << name;
    EXPECT_EQ(reporter.text(),
              "Reading setup file " + in_folder(name) + " (new version detected)\n");
  }

  struct Case {
    std::string name;
    std::string fault;  ///< What follows the name in the report.
  };
  const Case cases[] = {
      {in_folder("zero.qrx"), " is a device, not a regular file\n"},
      {"/dev/null", " is a device, not a regular file\n"},
      {in_folder("fifo.qrx"), " is a FIFO, not a regular file\n"},
      {in_folder("fifo.qrx.gz"), " is a FIFO, not a regular file\n"},
      {in_folder("folder.qrx"), " is a folder, not a regular file\n"},
      {in_folder("over.qrx"), " is larger than 1 MB (1048576 bytes)\n"},
      {in_folder("over.qrx.gz"), " is larger than 1 MB (1048576 bytes)\n"},
      // Unknown labels without end: read on, the run would warn for ever.
      {"<echo quorix_version: 1; yes label", " is larger than 1 MB (1048576 bytes)\n"},
  };
  for (const Case& c : cases) {
    Config read_config;
    test::RecordingReporter reporter;
    const Failure failure = failure_of([&] { read_setup_file(c.name, read_config, reporter); });
    // This report starts with a line end and names the file as it was given.
    EXPECT_EQ(failure.message, "\nSetup file " + c.name + c.fault) << c.name;
    EXPECT_EQ(failure.exit_code, 1) << c.name;
  }

  // Standard input as the setup file is read as a stream: a megabyte is read, one byte more is
  // refused while it is read, even when what stands behind it is a regular file.
  struct Reading {
    // data is taken from the configuration after each read, whether it ended in a Failure or not.
    std::optional<std::string> data;
    std::string report;
  };
  const auto read_from_standard_input = [&](const std::string& name) {
    Reading reading;
    Config read_config;
    test::RecordingReporter reporter;
    // Standard input is saved with dup and pointed at the file with dup2. It is restored
    // afterwards so later tests find their own standard input again.
    const int saved = dup(0);
    const int fd = open(in_folder(name).c_str(), O_RDONLY);
    dup2(fd, 0);
    close(fd);
    try {
      // "-" names standard input as the setup file.
      read_setup_file("-", read_config, reporter);
    } catch (const Failure& failure) {
      reading.report = failure.message;
    }
    dup2(saved, 0);
    close(saved);
    reading.data = read_config.data.input_file;
    return reading;
  };
  const Reading full = read_from_standard_input("full.qrx");
  EXPECT_EQ(full.report, "");
  EXPECT_EQ(full.data, "in.dat");
  // over.qrx is a regular file, yet through standard input it is refused by counting the bytes
  // read, and the report names it "-".
  EXPECT_EQ(read_from_standard_input("over.qrx").report,
            "\nSetup file - is larger than 1 MB (1048576 bytes)\n");
}

// --- Positional format ---

TEST_F(SetupFile, PositionalFileSetsEveryItem) {
  // The legend line "-8 1.1 0.7 0.02 0.03" gives a smooth legend of 8 levels, its position and its
  // size.
  const ArgumentList extra = read(positional({}, {"-8 1.1 0.7 0.02 0.03", "END"}));
  EXPECT_EQ(errors, detected(false));
  EXPECT_TRUE(extra.empty());
  Config expected;
  expected.data.input_file = "data.dat";
  expected.output.file = "out.ps";
  expected.data.first_line = 5;
  expected.data.first_scan = 2;
  expected.data.take_nth_point = 1;
  expected.data.average_points = 3;
  expected.scales.ranges.x = {1, 2};
  expected.scales.ranges.y = {3, 4};
  expected.scales.ranges.z = {5, 6};
  expected.scales.log_z = true;
  expected.page.paper = find_paper("a4");
  expected.page.graph_size = {0.5, 0.6};
  expected.page.graph_shift = {0.1, 0.2};
  expected.map.negative = true;
  expected.map.black_background = true;
  expected.page.frame = false;
  // The title keeps its leading #, and label_x keeps its leading blank.
  expected.texts.title = "# Results";
  expected.texts.label_x = " x label";
  expected.texts.label_y = "y label";
  expected.texts.notes_at = {0.1, -0.2};
  expected.legend.levels = -8;
  expected.legend.position = {1.1, 0.7};
  expected.legend.size = {0.02, 0.03};
  // A positional file marks all three ranges as given.
  expected.scales.ranges_given = {true, true, true};
  // The columns are copied from the result so the description compares everything else.
  expected.data.columns = config.data.columns;  // checked on their own below
  EXPECT_EQ(describe(config), describe(expected));
  EXPECT_EQ(config.data.columns.y.column, 4);
  EXPECT_EQ(config.data.columns.columns_to_read, 4);
}

TEST_F(SetupFile, PositionalAlgorithmLineIsOptional) {
  const std::vector<std::string> tail = {"4 1.2 0.9", "END"};
  read(positional({}, tail));
  const std::string without = describe(config);
  // The legend line "4 1.2 0.9" gives 4 discrete levels placed at 1.2 0.9.
  EXPECT_EQ(config.legend.levels, 4);
  EXPECT_EQ(config.legend.position.x, 1.2);
  EXPECT_EQ(config.legend.size.x, 0.05);  // a discrete legend line gives no size

  // Each read writes into the same config, so it is reset first.
  config = Config{};
  // An algorithm line of GRID with blanks and a comment gives the same configuration as having no
  // algorithm line at all.
  read(positional({{11, "  GRID  % the default\na4"}}, tail));
  EXPECT_EQ(describe(config), without);

  config = Config{};
  // "Tr" is taken in any case, the formula is lowered, and "p" and "W" choose positive and white.
  read(positional({{11, "Tr -0.7\ndosl"}, {14, "sqrt(X)"}, {15, "p"}, {16, "W"}}, tail));
  EXPECT_EQ(config.map.form, MapForm::rods);
  EXPECT_EQ(config.map.rod_width, -0.7);
  EXPECT_EQ(config.page.paper->width, find_paper("dosl")->width);
  EXPECT_EQ(config.map.gray_formula, "sqrt(x)");
  EXPECT_FALSE(config.map.negative);
  EXPECT_FALSE(config.map.black_background);
}

TEST_F(SetupFile, PositionalSwitchesAreOnForAnyNumberButZero) {
  read(positional({{10, "-1"}, {17, "-2"}}, {"4 1 1", "END"}));
  EXPECT_TRUE(config.scales.log_z);
  EXPECT_TRUE(config.page.frame);
}

TEST_F(SetupFile, PositionalNotesOffKeepTheirPosition) {
  // A notes line of just "n" hides the notes while notes_at.y stays -0.15, and the legend line "0
  // 1 1" gives no levels.
  read(positional({{22, "n"}}, {"0 1 1", "END"}));
  EXPECT_EQ(config.texts.notes, NotesChoice::hidden);
  EXPECT_EQ(config.texts.notes_at.y, -0.15);
  EXPECT_EQ(config.legend.levels, 0);
}

TEST_F(SetupFile, PositionalOptionWordsAreReturnedAfterTheFileName) {
  // The path comes first in the returned list. A % comment cuts its line, the blank line adds
  // nothing, and a lower-case end closes the file.
  const ArgumentList extra = read(
      positional({}, {"4 1 1", "-c r -C 2;-1;4", "-l   % a comment ends the line", "", "end"}));
  EXPECT_EQ(extra, (ArgumentList{path, "-c", "r", "-C", "2;-1;4", "-l"}));
}

TEST_F(SetupFile, PositionalTakesFortyNineOptionWords) {
  const ArgumentList extra = read(positional({}, {"4 1 1", option_words(49), "END"}));
  // 49 option words plus the leading path make 50 entries.
  ASSERT_EQ(extra.size(), 50u);
  EXPECT_EQ(extra[0], path);
  EXPECT_EQ(extra[49], "-n");
}

}  // namespace
}  // namespace quorix
