// Tests of the option scanner, the option table, the setup file's option words and the checks
// that close the command line.
#include "config/option_scanner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/column_sources.h"
#include "config/option_values.h"
#include "config/parameter_table.h"
#include "config/usage.h"
#include "test_reporter.h"
#include "test_util.h"
#include "util/failure.h"

namespace quorix {
namespace {

using test::failure_of;
using test::is_report;

/// A configuration whose command line is "quorix" followed by `words`.
Config with_command_line(const std::vector<std::string>& words) {
  // Index 0 is the program name, so option words start at index 1, which is the first index most
  // of these tests pass to scan_options.
  Config config;
  config.run.command_line = {"quorix"};
  config.run.command_line.insert(config.run.command_line.end(), words.begin(), words.end());
  return config;
}

/// The words of a table row, for failure messages.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  // Each word is quoted and the words are separated by one space, so an empty word or one that
  // holds spaces stays visible in a failure message.
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + ('"' + word + '"');
  return text;
}

/// A configuration after the options `words` given as the command line without a setup file.
Config scanned(const std::vector<std::string>& words) {
  Config config = with_command_line(words);
  // The setup-file list is empty and scanning starts at index 1, so only the command line is read.
  // The returned next index is dropped; tests that need it call scan_options themselves.
  scan_options(config, {}, 1, test::no_reporter());
  return config;
}

// --- The scanner alone ---

/// One option the scanner should give, with its leading arguments.
struct Step {
  char letter;
  // These are the arguments the scanner should hold after it returns the letter, checked in order.
  // Any further held arguments are not checked.
  std::vector<std::string> arguments;
};

struct ScanCase {
  std::vector<std::string> words;
  std::vector<Step> steps;
  // For example, {"-x", "-5", "5"} fill indices 1 to 3, so the next index is 4. A "--" is consumed
  // and passed over, while a lone "-" or "/" stays at its own index.
  int end_index;  ///< The next index once the scanner has said the options ended.
};

// Text glued to a letter that takes arguments counts as its first argument: "-x1" gives "1", "-FL"
// gives "L" and "-o-" gives "-". Letters that take no argument may be bunched, as in "-lnb", and
// "/" introduces options as "-" does.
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

// These PrintTo overloads let googletest name each parameterised case by its words.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << joined(c.words); }

class OptionScannerSteps : public testing::TestWithParam<ScanCase> {};

TEST_P(OptionScannerSteps, GivesLettersArgumentsAndEnd) {
  const ScanCase& c = GetParam();
  const ArgumentList list = with_command_line(c.words).run.command_line;
  OptionScanner scanner;
  for (const Step& step : c.steps) {
    // ASSERT stops the case at the first wrong letter, because the arguments checked next would
    // belong to another option.
    ASSERT_EQ(scanner.next(list, option_letters()), step.letter);
    for (std::size_t i = 0; i < step.arguments.size(); ++i)
      EXPECT_EQ(scanner.arguments[i], step.arguments[i]) << step.letter << " argument " << i;
  }
  // After the last expected option the scanner must report end, and next_index then says where the
  // words after the options begin.
  EXPECT_EQ(scanner.next(list, option_letters()), OptionScanner::end);
  EXPECT_EQ(scanner.next_index, c.end_index);
}

INSTANTIATE_TEST_SUITE_P(Table, OptionScannerSteps, testing::ValuesIn(scan_cases));

// --- The option table ---

struct EffectCase {
  const char* what;
  std::vector<std::string> words;
  // This is a plain function pointer, which the captureless lambdas in the table convert to.
  void (*check)(const Config& c);
};

// Toggle options flip a flag each time they are given, so "-l" followed by the "l" in "-lBbn"
// gives back the default. Options that take a value overwrite it, so the later of the two "-i"
// wins.
const EffectCase effect_cases[] = {
    {"three toggles in one word",
     {"-lnb"},
     [](const Config& c) {
       EXPECT_TRUE(c.scales.log_z);
       EXPECT_TRUE(c.map.negative);
       EXPECT_FALSE(c.page.frame);
     }},
    {"toggles given twice restore the values",
     {"-l", "-B", "-b", "-n", "-lBbn"},
     [](const Config& c) {
       EXPECT_FALSE(c.scales.log_z);
       EXPECT_FALSE(c.map.black_background);
       EXPECT_TRUE(c.page.frame);
       EXPECT_FALSE(c.map.negative);
     }},
    {"files",
     {"-i", "in.dat", "-o|gs -", "-i", "other.dat"},
     [](const Config& c) {
       EXPECT_EQ(c.data.input_file, "other.dat");
       EXPECT_EQ(c.output.file, "|gs -");
     }},
    {"ranges with negative values and an empty argument",
     {"-x", "-5", "5", "-y", "1", "2e1", "-z", "", " 3"},
     [](const Config& c) {
       EXPECT_EQ(c.scales.ranges.x.from, -5);
       EXPECT_EQ(c.scales.ranges.x.to, 5);
       EXPECT_EQ(c.scales.ranges.y.from, 1);
       EXPECT_EQ(c.scales.ranges.y.to, 20);
       // An empty argument reads as 0 and a leading blank is allowed, so "-z" "" " 3" gives 0 to
       // 3.
       EXPECT_EQ(c.scales.ranges.z.from, 0);
       EXPECT_EQ(c.scales.ranges.z.to, 3);
     }},
    {"gray formula is prepared and leaves the x column alone",
     {"-G", "1 - X"},
     [](const Config& c) {
       // The formula is stored lower-cased and without blanks. Setting it does not touch the x
       // column, and columns_to_read stays 3.
       EXPECT_EQ(c.map.gray_formula, "1-x");
       EXPECT_EQ(c.data.columns.x.column, 1);
       EXPECT_FALSE(c.data.columns.x.formula.has_value());
       EXPECT_EQ(c.data.columns.columns_to_read, 3);
     }},
    {"gray formula x removes the formula",
     {"-G", "sqrt(x)", "-G", " X "},
     [](const Config& c) { EXPECT_FALSE(c.map.gray_formula.has_value()); }},
    {"column options",
     {"-Y", "$4", "-Z", "sqrt($5)", "-X", "0"},
     [](const Config& c) {
       // "$4" names column 4 directly. A formula such as "sqrt($5)" leaves the column at -1 but
       // raises columns_to_read to 5, the highest column it uses; "-X 0" also gives -1.
       EXPECT_EQ(c.data.columns.y.column, 4);
       EXPECT_EQ(c.data.columns.z.column, -1);
       EXPECT_EQ(c.data.columns.x.column, -1);
       EXPECT_EQ(c.data.columns.columns_to_read, 5);
     }},
    {"colour mode and parameters",
     {"-c", "rgb", "-C", "2;-1;4"},
     [](const Config& c) {
       EXPECT_EQ(c.map.color_mode, ColorMode::rgb);
       EXPECT_EQ(c.map.rgb_formulas, (std::array<int, 3>{2, -1, 4}));
     }},
    {"gray colour mode after rgb",
     {"-c", "r", "-c", "gray"},
     [](const Config& c) { EXPECT_EQ(c.map.color_mode, ColorMode::gray); }},
    {"graph size and shift",
     {"-g", "0.5", "0.6", "-s", "0.1", "-0.1"},
     [](const Config& c) {
       EXPECT_EQ(c.page.graph_size.x, 0.5);
       EXPECT_EQ(c.page.graph_size.y, 0.6);
       EXPECT_EQ(c.page.graph_shift.x, 0.1);
       EXPECT_EQ(c.page.graph_shift.y, -0.1);
     }},
    {"line selection with averaging",
     {"-r", "5", "2", "-3"},
     [](const Config& c) {
       // The negative third value, -3, becomes an averaging count of 3, and take_nth_point is left
       // at 1.
       EXPECT_EQ(c.data.first_line, 5);
       EXPECT_EQ(c.data.first_scan, 2);
       EXPECT_EQ(c.data.take_nth_point, 1);
       EXPECT_EQ(c.data.average_points, 3);
     }},
    {"labels take the next word, title, then more options",
     {"-L", "x axis", "-y axis", "-T", "The title", "-l"},
     [](const Config& c) {
       // -L takes the next two words whole, as the x and y labels, even when the second starts
       // with a dash. So "-y axis" is a label, not an option, and scanning goes on at "-T".
       EXPECT_EQ(c.texts.label_x, "x axis");
       EXPECT_EQ(c.texts.label_y, "-y axis");
       EXPECT_EQ(c.texts.title, "The title");
       EXPECT_TRUE(c.scales.log_z);
     }},
    {"long labels and titles are cut to 127 characters",
     {"-L", std::string(130, 'a'), "b", "-T", std::string(128, 't')},
     [](const Config& c) {
       // Labels and the title keep at most 127 characters, so the 130- and 128-character words are
       // cut while "b" is kept whole.
       EXPECT_EQ(c.texts.label_x, std::string(127, 'a'));
       EXPECT_EQ(c.texts.label_y, "b");
       EXPECT_EQ(c.texts.title, std::string(127, 't'));
     }},
    {"notes at a position take two more words",
     {"-N", "Y", "0.1", "-0.2", "-n"},
     [](const Config& c) {
       // "-N Y" takes two more words as the note position; an upper-case "Y" counts as yes.
       EXPECT_EQ(c.texts.notes, NotesChoice::shown);
       EXPECT_EQ(c.texts.notes_at.x, 0.1);
       EXPECT_EQ(c.texts.notes_at.y, -0.2);
       EXPECT_TRUE(c.map.negative);
     }},
    {"notes off",
     {"-N", "no"},
     [](const Config& c) {
       EXPECT_EQ(c.texts.notes, NotesChoice::hidden);
       // Turning notes off leaves the default position, whose y is -0.15.
       EXPECT_EQ(c.texts.notes_at.y, -0.15);
     }},
    {"autoscale yx",
     {"-a", "yx"},
     [](const Config& c) {
       // The letters may come in any order.
       EXPECT_TRUE(c.scales.autoscale.x);
       EXPECT_TRUE(c.scales.autoscale.y);
       EXPECT_FALSE(c.scales.autoscale.z);
     }},
    {"autoscale replaces all three flags",
     {"-a", "xyz", "-a", "zz"},
     [](const Config& c) {
       // Each -a sets all three flags afresh, so the later "zz" clears the x and y that "xyz" had
       // set.
       EXPECT_FALSE(c.scales.autoscale.x);
       EXPECT_FALSE(c.scales.autoscale.y);
       EXPECT_TRUE(c.scales.autoscale.z);
     }},
    {"paper in upper case",
     {"-P", "DOSl"},
     [](const Config& c) {
       ASSERT_TRUE(c.page.paper.has_value());
       // Paper names are matched without regard to case, so "DOSl" finds the same paper as "dosl".
       EXPECT_EQ(c.page.paper->width, find_paper("dosl")->width);
       EXPECT_EQ(c.page.paper->height, find_paper("dosl")->height);
       EXPECT_TRUE(c.page.paper->landscape);
     }},
    {"rod width",
     {"-R", "-2"},
     [](const Config& c) {
       EXPECT_EQ(c.map.form, MapForm::rods);
       // -R selects the rods form, and a negative width is kept as given.
       EXPECT_EQ(c.map.rod_width, -2);
     }},
    {"smooth legend box",
     {"-K", "-8", "1", "0.5"},
     [](const Config& c) {
       // A negative level count is accepted, and the two reals that follow set the box position.
       EXPECT_EQ(c.legend.levels, -8);
       EXPECT_EQ(c.legend.position.x, 1);
       EXPECT_EQ(c.legend.position.y, 0.5);
     }},
    {"flush right",
     {"-FR"},
     [](const Config& c) { EXPECT_EQ(c.map.alignment, ScanAlignment::right); }},
    {"flush centre as a separate word",
     {"-F", "C"},
     [](const Config& c) { EXPECT_EQ(c.map.alignment, ScanAlignment::centre); }},
    {"flush left after right",
     {"-FR", "-FL"},
     [](const Config& c) { EXPECT_EQ(c.map.alignment, ScanAlignment::left); }},
    {"font size", {"-f", "1.5"}, [](const Config& c) { EXPECT_EQ(c.page.font_scale, 1.5); }},
    {"ticks on both axes, axis letter in either case",
     {"-tx", "0", "1", "10", "-t", "Y", "-1", "0.5", "1"},
     [](const Config& c) {
       // The axis letter may be glued ("-tx") or a word of its own, in either case ("Y"). The
       // numbers then come as from, step, to.
       EXPECT_TRUE(c.axes.ticks_x.on);
       ASSERT_TRUE(c.axes.ticks_x.range.has_value());
       EXPECT_EQ(c.axes.ticks_x.range->from, 0);
       EXPECT_EQ(c.axes.ticks_x.range->step, 1);
       EXPECT_EQ(c.axes.ticks_x.range->to, 10);
       EXPECT_TRUE(c.axes.ticks_y.on);
       ASSERT_TRUE(c.axes.ticks_y.range.has_value());
       EXPECT_EQ(c.axes.ticks_y.range->from, -1);
       EXPECT_EQ(c.axes.ticks_y.range->step, 0.5);
       EXPECT_EQ(c.axes.ticks_y.range->to, 1);
     }},
    {"switches that only turn on, and -p",
     {"-pwS"},
     [](const Config& c) {
       // Bunched into one word, these switches set wait_before_close and compact.
       EXPECT_TRUE(c.run.wait_before_close);
       EXPECT_TRUE(c.map.compact);
     }},
    {"a long option among the letters",
     {"-l", "--safe", "-n"},
     [](const Config& c) {
       // A long option standing between single-letter words is read in place, and scanning goes on
       // after it.
       EXPECT_TRUE(c.run.safe);
       EXPECT_TRUE(c.scales.log_z);
       EXPECT_TRUE(c.map.negative);
     }},
};

void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.what; }

class OptionEffects : public testing::TestWithParam<EffectCase> {};

TEST_P(OptionEffects, SetTheConfiguration) {
  const EffectCase& c = GetParam();
  Config config = with_command_line(c.words);
  // Every word here is an option or one of its arguments, so the returned next index is the size
  // of the command line, one past its last word.
  EXPECT_EQ(scan_options(config, {}, 1, test::no_reporter()),
            static_cast<int>(config.run.command_line.size()));
  c.check(config);
}

INSTANTIATE_TEST_SUITE_P(Table, OptionEffects, testing::ValuesIn(effect_cases));

// --- Misused options ---

struct BadCase {
  std::vector<std::string> words;
  ConsoleStream stream;
  // This is the exact text of the report, newline included.
  const char* message;
};

// Scanner reports begin with the program name from index 0. A glued argument counts toward the
// number required, so "-x1" still lacks one, and an illegal letter is caught after a valid one in
// the same word ("-lq").
const BadCase bad_cases[] = {
    // The scanner's reports go to standard output and name the program.
    {{"-x", "1"}, ConsoleStream::out, "quorix: option -x requires two arguments\n"},
    {{"-x1"}, ConsoleStream::out, "quorix: option -x requires two arguments\n"},
    {{"-l", "-i"}, ConsoleStream::out, "quorix: option -i requires an argument\n"},
    {{"-r", "1", "2"}, ConsoleStream::out, "quorix: option -r requires three arguments\n"},
    {{"-r1", "2"}, ConsoleStream::out, "quorix: option -r requires three arguments\n"},
    {{"-tx", "0", "1"}, ConsoleStream::out, "quorix: option -t requires four arguments\n"},
    {{"-q"}, ConsoleStream::out, "quorix: illegal option -- q\n"},
    {{"-lq", "data"}, ConsoleStream::out, "quorix: illegal option -- q\n"},
    {{"-:", "x"}, ConsoleStream::out, "quorix: illegal option -- :\n"},
    {{"-t", "z", "0", "1", "10"},
     ConsoleStream::out,
     "parameters of ticks: x from step to | y from to step\n"},
    // The table's reports go to the error stream.
    {{"-a", "XY"}, ConsoleStream::err, "Autoscale option requires  xyz  combination\n"},
    {{"-a", "xyzx"}, ConsoleStream::err, "Autoscale option requires  xyz  combination\n"},
    {{"-Fr"}, ConsoleStream::err, "Flush scans: Left, Right or Center\n"},
    {{"-FRC"}, ConsoleStream::err, "Flush scans: Left, Right or Center\n"},
    {{"-c", "b"}, ConsoleStream::err, "Available colour modes: g (gray), r (rgb)\n"},
    {{"-c", ""}, ConsoleStream::err, "Available colour modes: g (gray), r (rgb)\n"},
    {{"-L", "only"}, ConsoleStream::err, "Missing label!\n"},
    {{"-N", "y", "0.1"}, ConsoleStream::err, "Missing x or y -N Y\n"},
    {{"-N", "yes", "0.1", "low"}, ConsoleStream::err, "Wrong number low\n"},
    {{"-x", "1", "2cm"}, ConsoleStream::err, "Wrong number 2cm\n"},
    {{"-r", "2147483648", "1", "1"}, ConsoleStream::err, "Wrong number 2147483648\n"},
    {{"-K", "4.5", "1", "1"}, ConsoleStream::err, "Wrong number 4.5\n"},
    {{"-tx", "0", "1", "10q"}, ConsoleStream::err, "Wrong number 10q\n"},
    {{"-P", "legal"}, ConsoleStream::err, "Required: paper size: DOS or DOSL or A4 or A4L\n"},
    {{"-R", "0"}, ConsoleStream::err, "Rod Width cannot be 0 !\n"},
    {{"-R", "-0.0"}, ConsoleStream::err, "Rod Width cannot be 0 !\n"},
    {{"-f", "0"}, ConsoleStream::err, "Font scale must be positive!\n"},
    {{"-f", "-1"}, ConsoleStream::err, "Font scale must be positive!\n"},
    {{"-C", "2;-1;4;"}, ConsoleStream::err, "Wrong parameter for colouring: 2;-1;4;\n"},
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << joined(c.words); }

class BadOptions : public testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, ReportOnTheirStream) {
  const BadCase& c = GetParam();
  // failure_of gives back the Failure the call ended with, and is_report compares its message and
  // stream.
  EXPECT_TRUE(is_report(failure_of([&] { scanned(c.words); }), c.message, c.stream));
}

INSTANTIATE_TEST_SUITE_P(Table, BadOptions, testing::ValuesIn(bad_cases));

// -h or -? ends the run with exit code 0 and the usage text on the error stream. This holds even
// after another option, and the "-q" after it is never reached.
TEST(Options, HelpShowsUsageAndEndsWithZero) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-l", "-h", "-q"}, std::vector<std::string>{"-?"}}) {
    const Failure failure = failure_of([&] { scanned(words); });
    EXPECT_EQ(failure.exit_code, 0) << joined(words);
    EXPECT_EQ(failure.stream, ConsoleStream::err) << joined(words);
    // The expected text is the usage for a default Config, so the "-l" given before -h does not
    // change the usage text.
    EXPECT_EQ(failure.message, usage_text(Config{})) << joined(words);
  }
}

TEST(Options, HelpNamesTheColourParametersGivenBeforeIt) {
  const Failure failure = failure_of([] { scanned({"-C", "2;-1;4", "-h"}); });
  // Unlike -l, colour parameters given before -h appear in the usage as the default it shows.
  EXPECT_NE(failure.message.find("default 2;-1;4\n"), std::string::npos) << failure.message;
}

// --- The setup file's option words ---

TEST(Options, SetupFileWordsComeFirstAndTheCommandLineOverrides) {
  // The setup-file words are scanned first, from index 1, with their first word as the program
  // name. The command line follows from index 2, past the program and the setup file's name, and
  // the result 6 is one past its last word.
  Config config = with_command_line({"run.qrx", "-l", "-x", "3", "4"});
  const ArgumentList real = config.run.command_line;
  EXPECT_EQ(scan_options(config, {"run.qrx", "-l", "-T", "from setup", "-x", "1", "2"}, 2,
                         test::no_reporter()),
            6);
  // Each "-l" flips the flag, so the one in the setup words and the one on the command line cancel
  // out.
  EXPECT_FALSE(config.scales.log_z);  // toggled by both lists
  EXPECT_EQ(config.texts.title, "from setup");
  EXPECT_EQ(config.scales.ranges.x.from, 3);
  EXPECT_EQ(config.scales.ranges.x.to, 4);
  // The command line itself is left as it was; the setup words are not merged into it.
  EXPECT_EQ(config.run.command_line, real);
}

TEST(Options, PlainWordEndsTheSetupFileWordsQuietly) {
  Config config = with_command_line({"run.qrx", "-b"});
  // In the setup words, "stray" ends their scan without a report, so the "-l" after it is never
  // read. The command line's "-b" still applies, and 3 is one past it.
  EXPECT_EQ(scan_options(config, {"run.qrx", "-n", "stray", "-l"}, 2, test::no_reporter()), 3);
  EXPECT_TRUE(config.map.negative);
  EXPECT_FALSE(config.scales.log_z);
  EXPECT_FALSE(config.page.frame);
}

TEST(Options, SetupFileWordsThatTakeTheNextWords) {
  Config config = with_command_line({"run.qrx"});
  scan_options(config, {"run.qrx", "-L", "a", "b", "-N", "y", "0.5", "0.25"}, 2,
               test::no_reporter());
  // As on the command line, -L takes the next two words and "-N y" the next two numbers, here from
  // the setup-file words.
  EXPECT_EQ(config.texts.label_y, "b");
  EXPECT_EQ(config.texts.notes_at.y, 0.25);
}

TEST(Options, ReportInSetupFileWordsNamesTheSetupFile) {
  Config config = with_command_line({"run.qrx", "-l"});
  EXPECT_TRUE(is_report(failure_of([&] {
                          // Reports from the setup-file words begin with that list's first word,
                          // "run.qrx", in place of the program name.
                          scan_options(config, {"run.qrx", "-x", "1"}, 2, test::no_reporter());
                        }),
                        "run.qrx: option -x requires two arguments\n", ConsoleStream::out));
  EXPECT_TRUE(is_report(failure_of([&] {
                          scan_options(config, {"run.qrx", "-lk"}, 2, test::no_reporter());
                        }),
                        "run.qrx: illegal option -- k\n", ConsoleStream::out));
}

// --- Closing checks ---

TEST(Options, DataFileMustBeNamed) {
  // require_input_file fails with this report when no data file was named.
  EXPECT_TRUE(is_report(failure_of([] { require_input_file(scanned({"-l"})); }),
                        "Input data file not specified\n"));
  // This call must return normally, because -i named a file.
  require_input_file(scanned({"-i", "data"}));
}

struct LeftoverCase {
  std::vector<std::string> words;
  // This is the index the scan of this case starts at.
  int first_index;
  const char* message;  ///< nullptr: nothing is left over.
};

void PrintTo(const LeftoverCase& c, std::ostream* out) { *out << joined(c.words); }

class Leftover : public testing::TestWithParam<LeftoverCase> {};

TEST_P(Leftover, WordThatStoppedTheScanIsReported) {
  const LeftoverCase& c = GetParam();
  Config config = with_command_line(c.words);
  const int next_index = scan_options(config, {}, c.first_index, test::no_reporter());
  // With nothing left over, the check must return normally; otherwise it names the first word that
  // stopped the scan.
  if (c.message == nullptr) {
    require_no_leftover(config.run.command_line, next_index);
  } else {
    EXPECT_TRUE(is_report(
        failure_of([&] { require_no_leftover(config.run.command_line, next_index); }), c.message));
  }
}

// A lone "-" ends the options but is not consumed, so it is reported as left over. A "--" is
// consumed, so only a word after it is left over, and an empty list leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Leftover,
    testing::Values(LeftoverCase{{"run.qrx", "second"}, 2, "Parameter second is wrong\n"},
                    LeftoverCase{{"-l", "--", "extra"}, 1, "Parameter extra is wrong\n"},
                    LeftoverCase{{"-i", "data", "-", "-l"}, 1, "Parameter - is wrong\n"},
                    LeftoverCase{{"run.qrx", "-l", "--"}, 2, nullptr},
                    LeftoverCase{{"run.qrx"}, 2, nullptr}, LeftoverCase{{}, 1, nullptr}));

}  // namespace
}  // namespace quorix
