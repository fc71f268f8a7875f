// Tests of the option scanner, the option table, the setup file's option words and the checks
// that close the command line.
#include "config/option_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatal_report.h"
#include "config/column_sources.h"
#include "test_util.h"

namespace quorix {
namespace {

using test::capture_only;
using test::exactly;
using test::Stream;

/// Makes `words` the real command line after the program name "quorix".
void set_command_line(const std::vector<std::string>& words) {
  settings.command_line = {"quorix"};
  settings.command_line.insert(settings.command_line.end(), words.begin(), words.end());
}

/// The words of a table row, for failure messages.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + ('"' + word + '"');
  return text;
}

/// Applies `words` as a command line without a setup file.
void scan(const std::vector<std::string>& words) {
  set_command_line(words);
  reset_option_scanner(1);
  scan_options({});
}

// --- The scanner alone ---

/// One option the scanner should give, with its leading arguments.
struct Step {
  char letter;
  std::vector<std::string> arguments;
};

struct ScanCase {
  std::vector<std::string> words;
  std::vector<Step> steps;
  int end_index;  ///< The next index once the scanner has said the options ended.
};

const ScanCase scan_cases[] = {
    {{"-lnb", "data"}, {{'l', {}}, {'n', {}}, {'b', {}}}, 2},
    {{"-x", "-5", "5"}, {{'x', {"-5", "5"}}}, 4},
    {{"-x1", "2", "-l"}, {{'x', {"1", "2"}}, {'l', {}}}, 4},
    {{"-FL", "-o-"}, {{'F', {"L"}}, {'o', {"-"}}}, 3},
    {{"-tx", "0", "1", "10"}, {{'t', {"x", "0", "1", "10"}}}, 5},
    {{"-t", "y", "0", "1", "10"}, {{'t', {"y", "0", "1", "10"}}}, 6},
    {{"-r", "3", "1", "2"}, {{'r', {"3", "1", "2"}}}, 5},
    {{"/i", "data", "/w"}, {{'i', {"data"}}, {'w', {}}}, 4},
    // A word taken as an argument is not read for options, even when it looks like one.
    {{"-i", "-n", "-T", "-l"}, {{'i', {"-n"}}, {'T', {"-l"}}}, 5},
    {{"-lL", "a", "b"}, {{'l', {}}, {'L', {"a"}}}, 3},
    {{"-N", "n"}, {{'N', {"n"}}}, 3},
    {{"-p", "-h", "-?"}, {{'p', {}}, {'h', {}}, {'?', {}}}, 4},
    // Words that end the options: a plain word, a lone "-" or "/" (both stay), "--" (consumed).
    {{"data", "-l"}, {}, 1},
    {{"-l", "-", "-n"}, {{'l', {}}}, 2},
    {{"/", "-n"}, {}, 1},
    {{"--", "-n"}, {}, 2},
    {{"-l", "//", "-n"}, {{'l', {}}}, 3},
    {{}, {}, 1},
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << joined(c.words); }

class OptionScannerSteps : public testing::TestWithParam<ScanCase> {
 protected:
  void SetUp() override { test::reset_globals(); }
};

TEST_P(OptionScannerSteps, GivesLettersArgumentsAndEnd) {
  const ScanCase& c = GetParam();
  set_command_line(c.words);
  reset_option_scanner(1);
  for (const Step& step : c.steps) {
    ASSERT_EQ(option_scanner.next(settings.command_line, option_string), step.letter);
    for (std::size_t i = 0; i < step.arguments.size(); ++i)
      EXPECT_EQ(option_scanner.arguments[i], step.arguments[i]) << step.letter << " argument " << i;
  }
  EXPECT_EQ(option_scanner.next(settings.command_line, option_string), OptionScanner::end);
  EXPECT_EQ(option_scanner.next_index, c.end_index);
}

INSTANTIATE_TEST_SUITE_P(Table, OptionScannerSteps, testing::ValuesIn(scan_cases));

// --- The option table ---

struct EffectCase {
  const char* what;
  std::vector<std::string> words;
  void (*check)();
};

const EffectCase effect_cases[] = {
    {"three toggles in one word",
     {"-lnb"},
     [] {
       EXPECT_EQ(settings.logZ, 1);
       EXPECT_TRUE(settings.picture_photo);
       EXPECT_EQ(settings.draw_graph_boundary, 0);
     }},
    {"toggles given twice restore the values",
     {"-l", "-B", "-b", "-n", "-lBbn"},
     [] {
       EXPECT_EQ(settings.logZ, 0);
       EXPECT_FALSE(settings.background);
       EXPECT_EQ(settings.draw_graph_boundary, 1);
       EXPECT_FALSE(settings.picture_photo);
     }},
    {"files",
     {"-i", "in.dat", "-o|gs -", "-i", "other.dat"},
     [] {
       EXPECT_EQ(settings.input_data_file, "other.dat");
       EXPECT_EQ(settings.output_ps_file, "|gs -");
     }},
    {"ranges with negative values and an empty argument",
     {"-x", "-5", "5", "-y", "1", "2e1", "-z", "", " 3"},
     [] {
       EXPECT_EQ(settings.rangeX.from, -5);
       EXPECT_EQ(settings.rangeX.to, 5);
       EXPECT_EQ(settings.rangeY.from, 1);
       EXPECT_EQ(settings.rangeY.to, 20);
       EXPECT_EQ(settings.rangeZ.from, 0);
       EXPECT_EQ(settings.rangeZ.to, 3);
     }},
    {"gray formula is prepared and leaves the x column alone",
     {"-G", "1 - X"},
     [] {
       EXPECT_EQ(settings.gray_formula, "1-x");
       EXPECT_EQ(column_spec.x.column, 1);
       EXPECT_FALSE(column_spec.x.formula.has_value());
       EXPECT_EQ(column_spec.columns_to_read, 3);
     }},
    {"gray formula x removes the formula",
     {"-G", "sqrt(x)", "-G", " X "},
     [] { EXPECT_FALSE(settings.gray_formula.has_value()); }},
    {"column option",
     {"-Y", "$4"},
     [] {
       EXPECT_EQ(column_spec.y.column, 4);
       EXPECT_EQ(column_spec.columns_to_read, 4);
     }},
    {"colour mode and parameters",
     {"-c", "rgb", "-C", "2;-1;4"},
     [] {
       EXPECT_EQ(settings.color_map, 'r');
       EXPECT_EQ(settings.color_rgb_param, (std::array<int, 3>{2, -1, 4}));
     }},
    {"graph size and shift",
     {"-g", "0.5", "0.6", "-s", "0.1", "-0.1"},
     [] {
       EXPECT_EQ(settings.graph_rel_size.x, 0.5);
       EXPECT_EQ(settings.graph_rel_size.y, 0.6);
       EXPECT_EQ(settings.graph_rel_shift.x, 0.1);
       EXPECT_EQ(settings.graph_rel_shift.y, -0.1);
     }},
    {"line selection with averaging",
     {"-r", "5", "2", "-3"},
     [] {
       EXPECT_EQ(settings.from_line, 5);
       EXPECT_EQ(settings.from_scan, 2);
       EXPECT_EQ(settings.take_nth_point, 1);
       EXPECT_EQ(settings.average_points, 3);
     }},
    {"labels take the next word, title, then more options",
     {"-L", "x axis", "-y axis", "-T", "The title", "-l"},
     [] {
       EXPECT_EQ(settings.label_x, "x axis");
       EXPECT_EQ(settings.label_y, "-y axis");
       EXPECT_EQ(settings.title, "The title");
       EXPECT_EQ(settings.logZ, 1);
     }},
    {"long labels are cut to 127 characters",
     {"-L", std::string(130, 'a'), "b"},
     [] {
       EXPECT_EQ(settings.label_x, std::string(127, 'a'));
       EXPECT_EQ(settings.label_y, "b");
     }},
    {"notes at a position take two more words",
     {"-N", "Y", "0.1", "-0.2", "-n"},
     [] {
       EXPECT_TRUE(settings.plot_2line_note);
       EXPECT_EQ(settings.plot_2line_note_at.x, 0.1);
       EXPECT_EQ(settings.plot_2line_note_at.y, -0.2);
       EXPECT_TRUE(settings.picture_photo);
     }},
    {"notes off",
     {"-N", "no"},
     [] {
       EXPECT_FALSE(settings.plot_2line_note);
       EXPECT_EQ(settings.plot_2line_note_at.y, -0.15);
     }},
    {"autoscale yx",
     {"-a", "yx"},
     [] {
       EXPECT_TRUE(settings.autoscale.x);
       EXPECT_TRUE(settings.autoscale.y);
       EXPECT_FALSE(settings.autoscale.z);
     }},
    {"autoscale replaces all three flags",
     {"-a", "xyz", "-a", "zz"},
     [] {
       EXPECT_FALSE(settings.autoscale.x);
       EXPECT_FALSE(settings.autoscale.y);
       EXPECT_TRUE(settings.autoscale.z);
     }},
    {"paper in upper case",
     {"-P", "a4L"},
     [] {
       EXPECT_TRUE(settings.paper_chosen);
       EXPECT_EQ(settings.paper_format.width, 84711.67657893113);
       EXPECT_EQ(settings.paper_format.height, 59611.75);
       EXPECT_EQ(settings.paper_format.landscape, 1);
     }},
    {"rod width",
     {"-R", "-2"},
     [] {
       EXPECT_TRUE(settings.algorithm);
       EXPECT_EQ(settings.algorithm_TR_width, -2);
     }},
    {"smooth legend box",
     {"-K", "-8", "1", "0.5"},
     [] {
       EXPECT_EQ(settings.gray_box_levels, -8);
       EXPECT_EQ(settings.gray_box_pos.x, 1);
       EXPECT_EQ(settings.gray_box_pos.y, 0.5);
     }},
    {"flush right", {"-FR"}, [] { EXPECT_EQ(settings.flush_scans, 'R'); }},
    {"flush centre as a separate word", {"-F", "C"}, [] { EXPECT_EQ(settings.flush_scans, 'C'); }},
    {"font size", {"-f", "1.5"}, [] { EXPECT_EQ(settings.rel_font_size, 1.5); }},
    {"ticks on both axes, axis letter in either case",
     {"-tx", "0", "1", "10", "-t", "Y", "-1", "0.5", "1"},
     [] {
       EXPECT_TRUE(settings.user_ticks_x);
       EXPECT_EQ(settings.ticks_x_range.from, 0);
       EXPECT_EQ(settings.ticks_x_range.step, 1);
       EXPECT_EQ(settings.ticks_x_range.to, 10);
       EXPECT_TRUE(settings.user_ticks_y);
       EXPECT_EQ(settings.ticks_y_range.from, -1);
       EXPECT_EQ(settings.ticks_y_range.step, 0.5);
       EXPECT_EQ(settings.ticks_y_range.to, 1);
     }},
    {"switches that only turn on, and -p",
     {"-pwS"},
     [] {
       EXPECT_TRUE(settings.wait_before_close);
       EXPECT_TRUE(settings.try_reduce_size);
     }},
};

void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.what; }

class OptionEffects : public testing::TestWithParam<EffectCase> {
 protected:
  void SetUp() override { test::reset_globals(); }
};

TEST_P(OptionEffects, SetTheSettings) {
  const EffectCase& c = GetParam();
  SCOPED_TRACE(c.what);
  scan(c.words);
  c.check();
  EXPECT_EQ(option_scanner.next_index, static_cast<int>(settings.command_line.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, OptionEffects, testing::ValuesIn(effect_cases));

// --- Misused options ---

struct BadCase {
  std::vector<std::string> words;
  Stream stream;
  const char* message;
};

const BadCase bad_cases[] = {
    // The scanner's reports go to standard output and name the program.
    {{"-x", "1"}, Stream::out, "quorix: option -x requires two arguments\n"},
    {{"-x1"}, Stream::out, "quorix: option -x requires two arguments\n"},
    {{"-l", "-i"}, Stream::out, "quorix: option -i requires an argument\n"},
    {{"-r", "1", "2"}, Stream::out, "quorix: option -r requires three arguments\n"},
    {{"-tx", "0", "1"}, Stream::out, "quorix: option -t requires four arguments\n"},
    {{"-q"}, Stream::out, "quorix: illegal option -- q\n"},
    {{"-lq", "data"}, Stream::out, "quorix: illegal option -- q\n"},
    {{"-:", "x"}, Stream::out, "quorix: illegal option -- :\n"},
    {{"-t", "z", "0", "1", "10"},
     Stream::out,
     "parameters of ticks: x from step to | y from to step\n"},
    // The table's reports go to the error stream.
    {{"-a", "XY"}, Stream::err, "Autoscale option requires  xyz  combination\n"},
    {{"-a", "xyzx"}, Stream::err, "Autoscale option requires  xyz  combination\n"},
    {{"-Fr"}, Stream::err, "Flush scans: Left, Right or Center\n"},
    {{"-FRC"}, Stream::err, "Flush scans: Left, Right or Center\n"},
    {{"-c", "b"}, Stream::err, "Available colour modes: g (gray), r (rgb)\n"},
    {{"-c", ""}, Stream::err, "Available colour modes: g (gray), r (rgb)\n"},
    {{"-L", "only"}, Stream::err, "Missing label!\n"},
    {{"-N", "y", "0.1"}, Stream::err, "Missing x or y -N Y\n"},
    {{"-N", "yes", "0.1", "low"}, Stream::err, "Wrong number low\n"},
    {{"-x", "1", "2cm"}, Stream::err, "Wrong number 2cm\n"},
    {{"-r", "2147483648", "1", "1"}, Stream::err, "Wrong number 2147483648\n"},
    {{"-K", "4.5", "1", "1"}, Stream::err, "Wrong number 4.5\n"},
    {{"-tx", "0", "1", "10q"}, Stream::err, "Wrong number 10q\n"},
    {{"-P", "letter"}, Stream::err, "Required: paper size: DOS or DOSL or A4 or A4L\n"},
    {{"-R", "0"}, Stream::err, "Rod Width cannot be 0 !\n"},
    {{"-R", "-0.0"}, Stream::err, "Rod Width cannot be 0 !\n"},
    {{"-f", "0"}, Stream::err, "Font scale must be positive!\n"},
    {{"-f", "-1"}, Stream::err, "Font scale must be positive!\n"},
    {{"-C", "2;-1;4;"}, Stream::err, "Wrong parameter for colouring: 2;-1;4;\n"},
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << joined(c.words); }

class BadOptions : public testing::TestWithParam<BadCase> {
 protected:
  void SetUp() override { test::reset_globals(); }
};

TEST_P(BadOptions, ReportOnTheirStreamAndEnd) {
  const BadCase& c = GetParam();
  EXPECT_EXIT(
      {
        capture_only(c.stream);
        scan(c.words);
      },
      testing::ExitedWithCode(1), exactly(c.message));
}

INSTANTIATE_TEST_SUITE_P(Table, BadOptions, testing::ValuesIn(bad_cases));

class Options : public testing::Test {
 protected:
  void SetUp() override { test::reset_globals(); }
};

TEST_F(Options, HelpShowsUsageAndEndsWithZero) {
  EXPECT_EXIT(scan({"-l", "-h", "-q"}), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(scan({"-?"}), testing::ExitedWithCode(0), "");
}

// --- The setup file's option words ---

TEST_F(Options, SetupFileWordsComeFirstAndTheCommandLineOverrides) {
  set_command_line({"run.qrx", "-l", "-x", "3", "4"});
  const ArgumentList real = settings.command_line;
  reset_option_scanner(2);
  scan_options({"run.qrx", "-l", "-T", "from setup", "-x", "1", "2"});
  EXPECT_EQ(settings.logZ, 0);  // toggled by both lists
  EXPECT_EQ(settings.title, "from setup");
  EXPECT_EQ(settings.rangeX.from, 3);
  EXPECT_EQ(settings.rangeX.to, 4);
  EXPECT_EQ(settings.command_line, real);
  EXPECT_EQ(option_scanner.next_index, 6);
}

TEST_F(Options, PlainWordEndsTheSetupFileWordsQuietly) {
  set_command_line({"run.qrx", "-b"});
  reset_option_scanner(2);
  scan_options({"run.qrx", "-n", "stray", "-l"});
  EXPECT_TRUE(settings.picture_photo);
  EXPECT_EQ(settings.logZ, 0);
  EXPECT_EQ(settings.draw_graph_boundary, 0);
  EXPECT_EQ(option_scanner.next_index, 3);
}

TEST_F(Options, SetupFileWordsThatTakeTheNextWords) {
  set_command_line({"run.qrx"});
  reset_option_scanner(2);
  scan_options({"run.qrx", "-L", "a", "b", "-N", "y", "0.5", "0.25"});
  EXPECT_EQ(settings.label_y, "b");
  EXPECT_EQ(settings.plot_2line_note_at.y, 0.25);
}

TEST_F(Options, ReportInSetupFileWordsNamesTheSetupFile) {
  set_command_line({"run.qrx", "-l"});
  reset_option_scanner(2);
  EXPECT_EXIT(
      {
        capture_only(Stream::out);
        scan_options({"run.qrx", "-x", "1"});
      },
      testing::ExitedWithCode(1), exactly("run.qrx: option -x requires two arguments\n"));
  EXPECT_EXIT(
      {
        capture_only(Stream::out);
        scan_options({"run.qrx", "-lk"});
      },
      testing::ExitedWithCode(1), exactly("run.qrx: illegal option -- k\n"));
}

// --- Closing checks ---

TEST_F(Options, DataFileMustBeNamed) {
  scan({"-l"});
  EXPECT_EXIT(
      {
        capture_only(Stream::err);
        require_input_file();
      },
      testing::ExitedWithCode(1), exactly("Input data file not specified\n"));
  scan({"-i", "data"});
  require_input_file();
}

TEST_F(Options, WordLeftOverIsReported) {
  struct Leftover {
    std::vector<std::string> words;
    int first_index;
    const char* message;
  };
  const Leftover cases[] = {
      {{"run.qrx", "second"}, 2, "Parameter second is wrong\n"},
      {{"-l", "--", "extra"}, 1, "Parameter extra is wrong\n"},
      {{"-i", "data", "-", "-l"}, 1, "Parameter - is wrong\n"},
  };
  for (const Leftover& c : cases) {
    set_command_line(c.words);
    reset_option_scanner(c.first_index);
    scan_options({});
    EXPECT_EXIT(
        {
          capture_only(Stream::err);
          require_no_leftover();
        },
        testing::ExitedWithCode(1), exactly(c.message));
  }
}

TEST_F(Options, NothingLeftOverPasses) {
  set_command_line({"run.qrx", "-l", "--"});
  reset_option_scanner(2);
  scan_options({});
  require_no_leftover();
  set_command_line({"run.qrx"});
  reset_option_scanner(2);
  scan_options({});
  require_no_leftover();
}

}  // namespace
}  // namespace quorix
