// End to end: the built program on small files in a fresh folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

using test::run_quorix;

// Two note lines and two scans of two points: one quadrangle.
constexpr const char* small_data = "first note\nsecond note\n0 0 5\n1 0 5\n\n0 1 5\n1 1 5\n";

using test::without_command_line;

// Each test gets a fresh folder holding `data` (small_data). `run_quorix` runs the built program
// there and returns its exit code, standard output and standard error.
class Cli : public test::FolderTest {
 protected:
  void fill_folder() override { write("data", small_data); }
};

// With no arguments the usage screen goes to standard error with exit code 0. Nothing is drawn, so
// there is no elapsed-time line.
TEST_F(Cli, WithoutArgumentsShowsTheUsageScreen) {
  const auto result = run_quorix(folder, {});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  // `rfind` from position 0 can only match at the start, so this checks a prefix.
  EXPECT_EQ(result.err.rfind("\nProgram  quorix  (version ", 0), 0u);
  EXPECT_NE(result.err.find("  Usage:   quorix  quorix_input_file [options]\n"), std::string::npos);
  EXPECT_NE(result.err.find("(e.g. 2;-1;4), default 7;5;15\n"), std::string::npos);
  EXPECT_EQ(result.err.find("Elapsed time"), std::string::npos);
}

// The help text shows the colour parameters set by the `-C` given before `-h` ("3;-11;6"), not the
// defaults "7;5;15" shown in the usage screen.
TEST_F(Cli, HelpShowsTheColourParametersInForce) {
  const auto result = run_quorix(folder, {"-C", "3;-11;6", "-h"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.err.find("default 3;-11;6\n"), std::string::npos);
  EXPECT_EQ(result.err.find("Elapsed time"), std::string::npos);
}

// A full run reports progress on standard error and writes the PostScript file. The counts it
// reports come from small_data.
TEST_F(Cli, DrawsADocumentWithProgressAndReport) {
  const auto result = run_quorix(folder, {"-i", "data", "-o", "out.ps"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("Reading file data and writing gray file out.ps\n"), std::string::npos);
  EXPECT_NE(result.err.find("Data file has 8 lines and 2 scans, max. nb of pts in one scan 2\n"),
            std::string::npos);
  EXPECT_NE(result.err.find("Elapsed time: "), std::string::npos);
  EXPECT_TRUE(result.err.ends_with(" min\nProgram  quorix - end.\n")) << result.err;

  const std::string ps = read("out.ps");
  // Another prefix check, on the document's header.
  EXPECT_EQ(ps.rfind("%!PS-Adobe-2.0\n%%Creator: Program  quorix  by ", 0), 0u);
  EXPECT_NE(ps.find("\n%%BoundingBox: -17 0 585 836\n%%Pages: 1\n%%Orientation: Landscape\n"),
            std::string::npos);
  EXPECT_NE(ps.find("\n%quorixCommandLine: quorix -i data -o out.ps\n"), std::string::npos);
  EXPECT_NE(ps.find("\n/g {dup cF7 exch dup cF5 exch\n\tcF15 setrgbcolor}B\t% uncommented for "
                    "COLOUR RGB map\n/g {setgray}B\t\t\t\t% uncommented for GRAY map\n"),
            std::string::npos);
  EXPECT_NE(ps.find("\n59611.8 0 translate 90 rotate\t\t\t\t%landscape mode\n"), std::string::npos);
  // Both note lines are joined into a single `show` string.
  EXPECT_NE(ps.find(" M (first notesecond note) show\n"), std::string::npos);
  // All four points have z 5, so the single quadrangle is drawn as one filled path with one gray
  // value between the map markers.
  EXPECT_NE(ps.find("\n%quorix_map_begin\n.5 g 9019 6074 N 0 -4769 6777 0 0 4769 h\n\n"
                    "%quorix_map_end\n"),
            std::string::npos);
  EXPECT_TRUE(ps.ends_with("\ngrestore end\nshowpage\n%eof\n"));
}

// On A4 the page is portrait. The landscape line is still written, commented out, and for the rgb
// map the gray `/g` line is commented out instead.
TEST_F(Cli, PortraitPaperAndColourMap) {
  const auto result =
      run_quorix(folder, {"-i", "data", "-o", "out.ps", "-P", "A4", "-c", "rgb", "-C", "-3;0;10"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("writing colour (rgb -3;0;10) file out.ps\n"), std::string::npos);
  const std::string ps = read("out.ps");
  EXPECT_NE(ps.find("%%Orientation: Portrait\n"), std::string::npos);
  EXPECT_NE(ps.find("\t\t\t%uncomment the line below for landscape mode\n%84711.7 0 translate 90 "
                    "rotate"),
            std::string::npos);
  EXPECT_NE(ps.find("/g {dup 1 exch sub cF3 exch dup cF0 exch\n\tcF10 setrgbcolor}B"),
            std::string::npos);
  EXPECT_NE(ps.find("\n% /g {setgray}B"), std::string::npos);
}

// The same document must reach a named file, standard output ("-o-"), the default with no `-o`, a
// gzip file and a pipe. `without_command_line` removes the `%quorixCommandLine` line, which
// differs between these runs because their arguments differ.
TEST_F(Cli, EveryDestinationReceivesTheSameDocument) {
  ASSERT_EQ(run_quorix(folder, {"-i", "data", "-o", "file.ps"}).exit_code, 0);
  const std::string expected = without_command_line(read("file.ps"));

  const auto to_stdout = run_quorix(folder, {"-i", "data", "-o-"});
  EXPECT_EQ(to_stdout.exit_code, 0);
  EXPECT_EQ(without_command_line(to_stdout.out), expected);

  const auto no_name = run_quorix(folder, {"-i", "data"});
  EXPECT_EQ(no_name.exit_code, 0);
  // With no output name the report prints "(null)", and the document goes to standard output.
  EXPECT_NE(no_name.err.find("writing gray file (null)\n"), std::string::npos);
  EXPECT_EQ(without_command_line(no_name.out), expected);

  // The name has a space and ends in ".gz"; the file is unpacked and then compared.
  const auto packed = run_quorix(folder, {"-i", "data", "-o", "x y.ps.gz"});
  EXPECT_EQ(packed.exit_code, 0) << packed.err;
  const std::string unpacked = test::gunzip_file(path("x y.ps.gz"));
  ASSERT_FALSE(unpacked.empty());
  EXPECT_EQ(without_command_line(unpacked), expected);

  // Into a pipe the page is left open, and the user is asked to press Enter.
  const auto piped = run_quorix(folder, {"-i", "data", "-o", "|cat > piped.ps"});
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(piped.out, "Whole picture drawn. Press ENTER to continue...\n");
  std::string without_showpage = expected;
  // This drops the 14-character tail "showpage\n%eof\n" so the expected text ends at "grestore
  // end\n", which is what the pipe case writes.
  without_showpage.resize(expected.size() - std::string("showpage\n%eof\n").size());
  EXPECT_EQ(without_command_line(read("piped.ps")), without_showpage);
}

// Every failure to deliver the document must end with exit code 1.
TEST_F(Cli, FailedWritesEndWithExitCodeOne) {
  // On Linux, every write to /dev/full fails with "no space left".
  const auto full = run_quorix(folder, {"-i", "data", "-o", "/dev/full"});
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_NE(full.err.find("Problem writing to output file.\n"), std::string::npos);
  EXPECT_NE(full.err.find("Data file has "), std::string::npos);  // the closing still ran

  // A reader that goes away before the document (larger than any pipe buffer) is written.
  test::write_file(folder + "/large",
                   test::grid_data({.scans = 100, .points = 100, .notes = "note\nnote\n",
                                    .step = 0.1,
                                    .z = [](const test::GridPoint& p) { return (p.i * p.j) % 10; },
                                    .xy_format = "%f"}));
  const auto gone = run_quorix(folder, {"-i", "large", "-o", "|true"});
  EXPECT_EQ(gone.exit_code, 1);
  EXPECT_NE(gone.err.find("Problem writing to output file.\n"), std::string::npos);
  EXPECT_NE(gone.err.find("Data file has "), std::string::npos);

  // Here every write succeeds, but the pipe's command exits with 3, and that alone must give exit
  // code 1.
  const auto failing = run_quorix(folder, {"-i", "data", "-o", "|cat >/dev/null; exit 3"});
  EXPECT_EQ(failing.exit_code, 1);

  // The output file cannot be created because its directory does not exist. The failure comes
  // before reading starts, so no "Reading file" line appears.
  const auto unwritable = run_quorix(folder, {"-i", "data", "-o", "no/such/dir.ps"});
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.err.find("Cannot write file no/such/dir.ps !\n"), std::string::npos);
  EXPECT_EQ(unwritable.err.find("Reading file"), std::string::npos);
}

// Each example is drawn from its keyword setup and from its positional setup, and the two
// documents must match apart from the command-line line.
TEST_F(Cli, BothSetupFormatsOfEachExampleDrawTheSameDocument) {
  // The folder is fresh, so this mkdir must succeed; the examples are copied in so that relative
  // names inside the setups resolve there.
  ASSERT_EQ(mkdir((folder + "/examples").c_str(), 0755), 0);
  for (const char* name :
       {"demo.dat", "demo.qrx", "demo_positional.qrx", "figure.qrx", "figure_positional.qrx",
        "rows.csv", "rows.qrx", "rows_positional.qrx", "terrain.qrx", "terrain_positional.qrx"})
    test::write_file(folder + "/examples/" + name,
                     test::read_file(test::source_dir() + "/examples/" + name));
  for (const std::string example : {"demo", "figure", "rows", "terrain"}) {
    SCOPED_TRACE(example);
    const std::string keyword_name = "examples/" + example + ".qrx";
    const auto keyword = run_quorix(folder, {keyword_name, "-o", "keyword.ps"});
    ASSERT_EQ(keyword.exit_code, 0) << keyword.err;
    // Keyword setups must be detected as the new format, and positional ones as the older format.
    EXPECT_NE(keyword.err.find("Reading setup file " + keyword_name + " (new version detected)\n"),
              std::string::npos);
    const auto positional =
        run_quorix(folder, {"examples/" + example + "_positional.qrx", "-o", "old.ps"});
    ASSERT_EQ(positional.exit_code, 0) << positional.err;
    EXPECT_NE(positional.err.find("(older version detected)\n"), std::string::npos);
    EXPECT_EQ(without_command_line(read("keyword.ps")), without_command_line(read("old.ps")));
  }
}

// One bad command line, the stream its report must reach, and the report's expected ending.
struct OptionErrorCase {
  std::vector<std::string> args;
  bool on_stdout;       // the scanner's reports go to standard output
  const char* message;  // the report, after the program name where it names it
};

// Argument-scanner errors go to standard output and start with the program name (checked through
// "quorix:"). Errors found later go to standard error. Options given without `-i` still fail, on
// the missing input or the bad value.
const OptionErrorCase option_error_cases[] = {
    {{"-i", "data", "-q"}, true, ": illegal option -- q\n"},
    {{"-i", "data", "-x", "1"}, true, ": option -x requires two arguments\n"},
    {{"-i", "data", "-x1"}, true, ": option -x requires two arguments\n"},
    {{"-i", "data", "-r", "1", "2"}, true, ": option -r requires three arguments\n"},
    {{"-i", "data", "-tx", "1", "2"}, true, ": option -t requires four arguments\n"},
    {{"-i"}, true, ": option -i requires an argument\n"},
    {{"-x", "1", "2cm"}, false, "Wrong number 2cm\n"},
    {{"-o", "x.ps"}, false, "Input data file not specified\n"},
    {{"-i", "data", "--", "more"}, false, "Parameter more is wrong\n"},
    {{"setup.qrx"}, false, "File setup.qrx does not exist!\n"},
    {{"-i", "data", "-c", "x"}, false, "Available colour modes: g (gray), r (rgb)\n"},
    {{"-i", "data", "-L", "only"}, false, "Missing label!\n"},
    {{"-i", "data", "-a", "XY"}, false, "Autoscale option requires  xyz  combination\n"},
    {{"-i", "data", "-P", "a3"}, false, "Required: paper size: DOS or DOSL or A4 or A4L\n"},
    {{"-i", "data", "-R", "0"}, false, "Rod Width cannot be 0 !\n"},
    {{"-i", "data", "-Fr"}, false, "Flush scans: Left, Right or Center\n"},
    {{"-i", "data", "-f", "-1"}, false, "Font scale must be positive!\n"},
    {{"-i", "data", "-z", "6", "5"}, false, "Bad boundaries of Z axis.\n"},
    {{"-i", "nothing"}, false, "File nothing does not exist!\n"},
};

// Every case must exit with 1 and end its stream with the message. It must also never print the
// elapsed time and never create x.ps, the output named only by the `-o x.ps` case, which lacks
// `-i`.
TEST_F(Cli, BadCommandLinesAreReportedOnTheirStream) {
  for (const OptionErrorCase& c : option_error_cases) {
    const auto result = run_quorix(folder, c.args);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    const std::string& stream = c.on_stdout ? result.out : result.err;
    EXPECT_TRUE(stream.ends_with(c.message)) << c.message << " got: " << stream;
    if (c.on_stdout) {
      EXPECT_NE(stream.find("quorix:"), std::string::npos) << stream;
    }
    EXPECT_EQ(result.err.find("Elapsed time"), std::string::npos) << c.message;
    // The check runs for every case, so it also confirms no other case leaves an x.ps behind.
    EXPECT_FALSE(test::file_exists(folder + "/x.ps")) << c.message;
  }
}

}  // namespace
}  // namespace quorix
