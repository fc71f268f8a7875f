// End to end against real faults: a full disk, a reader that goes away, gzip missing or failing,
// data files that cannot be read or vanish, hostile file names, damaged and enormous data.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "util/sanitizer.h"

extern char** environ;

namespace quorix {
namespace {

using namespace std::string_literals;
using test::run_quorix;
using test::shell_quote;

// Two note lines and two scans of two points with z = 5: on the default page the one quadrangle is
// written as the line below.
constexpr const char* small_data = "first note\nsecond note\n0 0 5\n1 0 5\n\n0 1 5\n1 1 5\n";
constexpr const char* small_quadrangle = "9019 6074 N 0 -4769 6777 0 0 4769 h\n";

// `scans` scans of `points` points over 0..10 in x and y, with z running through the range.
std::string grid(int scans, int points) {
  return test::grid_data({.scans = scans, .points = points,
                          .notes = "grid note one\ngrid note two\n",
                          .z = [](const test::GridPoint& p) { return (p.i * 7 + p.j * 3) % 11; }});
}

using test::count_of;

// The last line of a text, with its line end.
std::string last_line(const std::string& text) {
  const std::size_t end = text.size() > 0 ? text.size() - 1 : 0;
  const std::size_t start = text.rfind('\n', end > 0 ? end - 1 : 0);
  return start == std::string::npos || end == 0 ? text : text.substr(start + 1);
}

// Where `program` lies on the PATH of the tests; empty when it is not there.
std::string find_program(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The big inputs take hundreds of megabytes: the folder goes unless a failure is to be looked at.
class Fault : public test::FolderTest {
 protected:
  // A script for a terminal: the program draws into a viewer that never reads, so it stays in the
  // map (polling keys) until a signal ends it; the shell behind it, which leaves the terminal
  // alone, then records the terminal's mode in "after" and the exit status in "status".
  std::string write_endless_map_script() const {
    write("grid", grid(100, 100));
    write("run.sh", "cd " + shell_quote(folder) + "\ntrap : INT\n" +
                        shell_quote(test::quorix_binary()) +
                        " -i grid -o '|sleep 60' 2>err\nstatus=$?\nstty -a > after\n"
                        "echo $status > status\n");
    return path("run.sh");
  }
  // Compresses `text` into the file `name` with the system's gzip.
  void write_gzip(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(test::gzip_file(write("plain", text), path(name)));
  }
  // The document inside the gzip file `name`.
  std::string read_gzip(const std::string& name) const { return test::gunzip_file(path(name)); }
};

// --- Destinations that fail ---

TEST_F(Fault, FullDiskCountsTenProblemsInTheMapAndOneInTheLegend) {
  // The document outgrows the channel's buffer, so the disk refuses it while the map is drawn.
  write("grid", grid(60, 60));
  const auto result = run_quorix(folder, {"-i", "grid", "-o", "/dev/full"});
  EXPECT_EQ(result.exit_code, 1);
  // Every quadrangle after the failure counts a problem; the tenth ends the map, and the legend,
  // whose first check finds the count past nine, gives up at once. The closing still runs.
  EXPECT_EQ(count_of(result.err, "Problem writing to output file.\n"), 11) << result.err;
  EXPECT_EQ(count_of(result.err,
                     "Too much output problems (disk full? disk quota exceeded?) Terminating.\n"),
            1);
  EXPECT_EQ(count_of(result.err,
                     "Too much output problems (disk full? disk quota exceeded? pipe "
                     "closed?) Terminating.\n"),
            1);
  EXPECT_NE(result.err.find("Data file has "), std::string::npos);

  // Through gzip: gzip meets the full disk, says so, and fails; the closing reports the problem.
  ASSERT_EQ(symlink("/dev/full", path("full.ps.gz").c_str()), 0);
  const auto packed = run_quorix(folder, {"-i", "grid", "-o", "full.ps.gz"});
  EXPECT_EQ(packed.exit_code, 1);
  EXPECT_NE(packed.err.find("Problem writing to output file.\n"), std::string::npos) << packed.err;
}

TEST_F(Fault, ViewerThatStopsReadingEndsTheRunWithoutASignal) {
  // The viewer takes the first 100 bytes and exits; the rest of a document larger than any pipe
  // buffer cannot be written. The program must not die of SIGPIPE but count and report.
  write("grid", grid(60, 60));
  const auto result = run_quorix(folder, {"-i", "grid", "-o", "|head -c 100 >/dev/null"});
  EXPECT_EQ(result.exit_code, 1) << "-1 means the program was killed by a signal";
  EXPECT_NE(result.err.find("Problem writing to output file.\n"), std::string::npos);
  EXPECT_NE(result.err.find("Data file has "), std::string::npos);
  EXPECT_EQ(result.out, "Whole picture drawn. Press ENTER to continue...\n");
}

TEST_F(Fault, MissingGzipIsReportedForInputAndOutput) {
  // A PATH with nothing on it: gzip cannot be started.
  write("data", small_data);
  write_gzip("data.gz", small_data);
  const std::string empty = path("empty");
  ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);

  const auto input = run_quorix(folder, {"-i", "data.gz", "-o", "out.ps"}, "", {"PATH=" + empty});
  EXPECT_EQ(input.exit_code, 1);
  EXPECT_TRUE(input.err.ends_with("Cannot open gzip\n")) << input.err;
  EXPECT_FALSE(test::file_exists(path("out.ps")));

  const auto output = run_quorix(folder, {"-i", "data", "-o", "out.ps.gz"}, "", {"PATH=" + empty});
  EXPECT_EQ(output.exit_code, 1);
  EXPECT_TRUE(output.err.ends_with("Cannot open gzip for output\n")) << output.err;
  EXPECT_FALSE(test::file_exists(path("out.ps.gz")));  // no empty document is left behind
}

TEST_F(Fault, DamagedCompressedDataFileIsNotASuccess) {
  // gzip stops with an error in the middle of a cut file, or at once on a file that is not
  // compressed at all. The map drawn from what came before is not the data file's.
  const std::string text = grid(40, 40);
  write_gzip("whole.gz", text);
  const std::string packed = read("whole.gz");
  write("cut.gz", packed.substr(0, packed.size() / 2));
  write("plain.gz", text);
  for (const char* name : {"cut.gz", "plain.gz"}) {
    const auto result = run_quorix(folder, {"-i", name, "-o", "out.ps", "-N", "n"});
    EXPECT_EQ(result.exit_code, 1) << name << ": " << result.err;
    EXPECT_TRUE(result.err.ends_with("Cannot decompress input " + std::string(name) + "\n"))
        << result.err;
  }
}

TEST_F(Fault, FailingDataCommandIsNotASuccess) {
  // Its output simply ends early; only its exit status tells. The document it would have drawn is
  // not the data's, so the one there stays, with the map drawn at once or after an autoscale pass
  // over a copy of the output.
  write_gzip("whole.gz", grid(40, 40));
  const std::string packed = read("whole.gz");
  write("cut.gz", packed.substr(0, packed.size() / 2));
  write("grid", grid(40, 40));
  struct Case {
    const char* command;
    const char* end;
  };
  for (const Case& c : {Case{"<gzip -dc cut.gz", "exit status 1"},
                        Case{"<cat grid; exit 3", "exit status 3"},
                        Case{"<cat grid; kill -9 $$", "killed by signal 9"}}) {
    for (const bool autoscale : {false, true}) {
      write("out.ps", "the document before\n");
      std::vector<std::string> args = {"-i", c.command, "-o", "out.ps", "-N", "n"};
      if (autoscale) args.insert(args.end(), {"--modern", "-a", "xyz"});
      const auto result = run_quorix(folder, args);
      EXPECT_EQ(result.exit_code, 1) << c.command << ": " << result.err;
      EXPECT_TRUE(result.err.ends_with("Input command "s + c.command + " failed: " + c.end + "\n"))
          << result.err;
      EXPECT_EQ(read("out.ps"), "the document before\n") << c.command;
    }
  }
  // The whole output of a command that succeeds is the data, read as from the file.
  const auto from_file = run_quorix(folder, {"-i", "grid", "-o", "out.ps", "-N", "n"});
  const auto result = run_quorix(folder, {"-i", "<gzip -dc whole.gz", "-o", "out.ps", "-N", "n"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::size_t report = from_file.err.find("Data file has ");
  ASSERT_NE(report, std::string::npos);
  const std::string report_line = from_file.err.substr(report, from_file.err.find('\n', report) - report);
  EXPECT_NE(result.err.find(report_line), std::string::npos) << result.err;
}

TEST_F(Fault, EndlessWordOfZerosEndsWithItsReport) {
  // No white space ever comes: the report must not wait for the end of the word. (The data are
  // read from line 1: a line passed over is passed over whole, and this one never ends.)
  const auto result =
      run_quorix(folder, {"-i", "/dev/zero", "-o", "out.ps", "-N", "n", "-r", "1", "1", "1"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.ends_with("\" instead of real number\n")) << result.err.size();
}

// --- Data files that cannot be read ---

TEST_F(Fault, DataFileThatCannotBeReadIsReported) {
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(path("folder.gz").c_str(), 0755), 0);
  write("locked", small_data);
  ASSERT_EQ(chmod(path("locked").c_str(), 0), 0);
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"folder", "\nCannot open file folder !\n"},
      {"folder.gz", "\nCannot open file folder.gz !\n"},
      {"missing.gz", "File missing.gz does not exist!\n"},
      {"locked", "File locked does not exist!\n"},
  };
  for (const Case& c : cases) {
    // Permissions do not stop the superuser from reading.
    if (std::string(c.name) == "locked" && geteuid() == 0) continue;
    const auto result = run_quorix(folder, {"-i", c.name, "-o", "out.ps"});
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_TRUE(result.err.ends_with(c.message)) << c.name << ": " << result.err;
    EXPECT_FALSE(test::file_exists(path("out.ps"))) << c.name;
  }
}

TEST_F(Fault, DataFileDeletedAfterTheAutoscalePassIsReported) {
  // A gzip that deletes the file once it has decompressed it, as another program might between
  // the two passes over the data.
  const std::string gzip = find_program("gzip");
  ASSERT_FALSE(gzip.empty());
  ASSERT_EQ(mkdir(path("bin").c_str(), 0755), 0);
  write("bin/gzip",
        "#!/bin/sh\n" + shell_quote(gzip) + " \"$@\"; status=$?; rm -f -- \"$4\"; exit $status\n");
  ASSERT_EQ(chmod(path("bin/gzip").c_str(), 0755), 0);
  write_gzip("data.gz", grid(5, 5));

  const char* inherited = std::getenv("PATH");
  const auto result = run_quorix(
      folder, {"-i", "data.gz", "-o", "out.ps", "-a", "xyz"}, "",
      {"PATH=" + path("bin") + ":" + (inherited != nullptr ? inherited : "/usr/bin:/bin")});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("** Results of autoscaling (min and max): **\n"), std::string::npos);
  EXPECT_TRUE(result.err.ends_with("File data.gz does not exist!\n")) << result.err;
  EXPECT_FALSE(test::file_exists(path("out.ps")));
}

// --- Names that a shell would read ---

TEST_F(Fault, FileNamesReachGzipAsOneWordAndNeverAShell) {
  const std::string names[] = {
      "my data.gz",        "it's \"quoted\".gz", "$(touch pwned).gz",
      "a;touch pwned;.gz", "-leading.gz",        "`touch pwned` | cat.gz",
  };
  for (const std::string& name : names) {
    write_gzip(name, small_data);
    const std::string output = name.substr(0, name.size() - 3) + ".ps.gz";
    const auto result = run_quorix(folder, {"-i", name, "-o", output});
    ASSERT_EQ(result.exit_code, 0) << name << ": " << result.err;
    EXPECT_NE(result.err.find("Reading file " + name + " and writing gray file " + output + "\n"),
              std::string::npos)
        << name;
    const std::string document = read_gzip(output);
    EXPECT_NE(document.find("%quorix_map_begin\n.5 g "s + small_quadrangle), std::string::npos)
        << name;
    EXPECT_TRUE(document.ends_with("showpage\n%eof\n")) << name;
    EXPECT_FALSE(test::file_exists(path("pwned"))) << name;
  }

  // The same through a keyword setup file, whose quoted names may hold blanks and quotes.
  write_gzip("in \"x\" $(touch pwned);.gz", small_data);
  write("setup.qrx",
        "quorix_version: 1\ninput_data_file: \"in \\\"x\\\" $(touch pwned);.gz\"\n"
        "output_ps_file: \"out; $(touch pwned).ps.gz\"\nEND\n");
  const auto result = run_quorix(folder, {"setup.qrx"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(read_gzip("out; $(touch pwned).ps.gz").ends_with("showpage\n%eof\n"));
  EXPECT_FALSE(test::file_exists(path("pwned")));
}

// --- Damaged and extreme data ---

struct BadDataCase {
  const char* name;
  std::string data;
  std::vector<std::string> options;
  bool on_stdout;       // formula reports go to standard output
  std::string message;  // the whole last line of that stream
};

TEST_F(Fault, DamagedDataEndsWithOneMessage) {
  const BadDataCase cases[] = {
      {"binary garbage",
       "n\nn\n\x7f"
       "ELF\x02\x01\x01\x80\xff\x00\x00\n0 0 1\n"s,
       {},
       false,
       "ERROR on line 3: found string \"\x7f"
       "ELF\x02\x01\x01\x80\xff\x00\x00\" instead of real "
       "number\n"s},
      {"NUL bytes",
       "n\nn\n0 0 1\n\0\0 1 1\n"s,
       {},
       false,
       "ERROR on line 4: found string \"\0\0\" instead of real number\n"s},
      {"1e400 in the first column",
       "n\nn\n1e400 0 1\n",
       {},
       false,
       "ERROR on line 3: found string \"1e400\" instead of real number\n"},
      {"1e400 in a later column", "n\nn\n0 0 1e400\n", {}, false,
       "  column 3: found \"1e400\" where a number was expected\n"},
      {"a formula nested 60 000 deep",
       small_data,
       {"-Z", std::string(60000, '(') + "z" + std::string(60000, ')')},
       true,
       "Error (5) in formula of Z column.\n"},
  };
  for (const BadDataCase& c : cases) {
    write("data", c.data);
    std::vector<std::string> args = {"-i", "data", "-o", "out.ps"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_EQ(last_line(c.on_stdout ? result.out : result.err), c.message) << c.name;
  }
}

TEST_F(Fault, RandomBytesAreRefusedWithOneReport) {
  // Bytes from a fixed generator after the two note lines: whatever they hold, the run ends
  // with exit code 1 and one of the reader's reports as the last line (the reports on a bad line
  // end with a line that says what was wrong).
  const char* reports[] = {"ERROR on line ", "There is an ERROR on line ", "  column ",
                           "  the line has "};
  unsigned state = 12345;
  for (int round = 0; round < 5; ++round) {
    std::string data = "n\nn\n";
    for (int i = 0; i < 65536; ++i) {
      state = state * 1103515245u + 12345u;
      data += static_cast<char>(state >> 23);
    }
    write("data", data);
    const auto result = run_quorix(folder, {"-i", "data", "-o", "out.ps"});
    EXPECT_EQ(result.exit_code, 1) << round;
    const std::string line = last_line(result.err);
    bool known = false;
    for (const char* report : reports) known = known || line.starts_with(report);
    EXPECT_TRUE(known) << round << ": " << line;
  }
}

struct ExtremeCase {
  const char* name;
  std::string data;
  std::vector<std::string> options;
  std::string quadrangle;  // the map's one quadrangle, with its gray; empty: none is drawn
};

TEST_F(Fault, ExtremeNumbersGiveASoundMap) {
  const ExtremeCase cases[] = {
      // -0 is 0: the lowest gray of the range 0..10.
      {"-0", "n\nn\n-0 -0 -0\n1 -0 -0\n\n-0 1 -0\n1 1 -0\n", {}, "0 g "s + small_quadrangle},
      // A number too small for a double is 0.
      {"1e-400",
       "n\nn\n0 0 1e-400\n1 0 1e-400\n\n0 1 1e-400\n1 1 1e-400\n",
       {},
       "0 g "s + small_quadrangle},
      // A z that is not a number is missing: the quadrangle is not drawn. An infinite one paints
      // as one above the range.
      {"z = sqrt(-1)", small_data, {"-Z", "sqrt(-1)"}, ""},
      {"z = log(0)*0", small_data, {"-Z", "log(0)*0"}, "0 g "s + small_quadrangle},
      {"z = exp(1000)", small_data, {"-Z", "exp(1000)"}, "1 g "s + small_quadrangle},
      {"z = 1e400", small_data, {"-Z", "1e400"}, "1 g "s + small_quadrangle},
  };
  for (const ExtremeCase& c : cases) {
    write("data", c.data);
    std::vector<std::string> args = {"-i", "data", "-o", "out.ps"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 0) << c.name << ": " << result.err;
    const std::string map = c.quadrangle.empty() ? "" : c.quadrangle + "\n";
    EXPECT_NE(read("out.ps").find("%quorix_map_begin\n" + map + "%quorix_map_end\n"),
              std::string::npos)
        << c.name;
  }
}

TEST_F(Fault, CornerThatIsNotANumberIsNotDrawnAtThePageOrigin) {
  // x = sqrt($1 - 0.5) has no value at $1 = 0. The quadrangle with such corners has no place on
  // the page: it must not be drawn with those corners at page x 0, far left of the graph.
  write("data", "n\nn\n0 0 5\n1 0 5\n\n0 1 5\n1 1 5\n");
  const auto result =
      run_quorix(folder, {"-i", "data", "-o", "out.ps", "-X", "sqrt($1-0.5)", "-x", "0", "2"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string document = read("out.ps");
  const std::size_t begin = document.find("%quorix_map_begin\n");
  const std::size_t end = document.find("%quorix_map_end\n");
  ASSERT_LT(begin, end);
  EXPECT_EQ(document.substr(begin, end - begin).find(" h\n"), std::string::npos)
      << document.substr(begin, end - begin);
}

TEST_F(Fault, FormulaNestedDeeperThanASetupWordIsCutAndRefused) {
  // A setup word keeps 255 characters: 100 000 opening parentheses leave an unclosed formula.
  write("data", small_data);
  write("setup.qrx",
        "quorix_version: 1\ninput_data_file: data\noutput_ps_file: out.ps\ncolumns: x y " +
            std::string(100000, '(') + "z" + std::string(100000, ')') + "\nEND\n");
  const auto result = run_quorix(folder, {"setup.qrx"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(last_line(result.out), "Error (3) in formula of Z column.\n");
}

TEST_F(Fault, HundredMegabyteLines) {
  const std::size_t size = 100 << 20;
  // One word of 100 MB where a number should be: refused, with the word cut in the report.
  for (const char fill : {'x', '7'}) {
    std::ofstream(path("data"), std::ios::binary) << "n\nn\n0 0 1\n"
                                                  << std::string(size, fill) << "\n";
    const auto result = run_quorix(folder, {"-i", "data", "-o", "out.ps"});
    EXPECT_EQ(result.exit_code, 1) << fill;
    EXPECT_TRUE(last_line(result.err)
                    .starts_with("ERROR on line 4: found string \"" + std::string(100, fill)))
        << fill;
    EXPECT_TRUE(result.err.ends_with("\" instead of real number\n")) << fill;
    EXPECT_LT(result.err.size(), 100000u) << fill;
  }
  // A 100 MB line of numbers: its first three columns are a point, the rest is passed over,
  // and it counts as one line.
  std::string numbers;
  numbers.reserve(size);
  while (numbers.size() < size) numbers += "7 ";
  std::ofstream(path("data"), std::ios::binary) << "n\nn\n" << numbers << "\n\n0 1 1\n1 1 1\n";
  const auto result = run_quorix(folder, {"-i", "data", "-o", "out.ps"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("Data file has 7 lines and 2 scans, max. nb of pts in one scan 2\n"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(read("out.ps").ends_with("showpage\n%eof\n"));
}

TEST_F(Fault, TenMillionPointScan) {
  // The points of one scan are all held in memory (about 50 bytes each). Under the sanitizers,
  // which slow the program down several times and multiply its memory, a million points show the
  // same growth path within the time a test may take.
  const long points = built_with_address_sanitizer() ? 1'000'000 : 10'000'000;
  {
    std::ofstream out(path("data"), std::ios::binary);
    out << "n\nn\n";
    std::string chunk;
    char line[40];
    for (long i = 0; i < points; ++i) {
      chunk.append(line,
                   static_cast<std::size_t>(std::snprintf(line, sizeof line, "%ld 0 1\n", i)));
      if (chunk.size() > (1 << 20)) {
        out << chunk;
        chunk.clear();
      }
    }
    out << chunk << "\n0 1 1\n1 1 1\n";
  }
  const auto result = run_quorix(folder, {"-i", "data", "-o", "out.ps", "-x", "0", "10"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("Data file has " + std::to_string(points + 6) +
                            " lines and 2 scans, max. nb of pts in one scan " +
                            std::to_string(points) + "\n"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(read("out.ps").ends_with("showpage\n%eof\n"));
}

TEST_F(Fault, FiftyThousandScansOfOnePoint) {
  // No scan can pair with its neighbour: nothing is drawn, every scan is read and counted.
  std::string data = "n\nn\n";
  for (int i = 0; i < 50000; ++i)
    data += std::to_string(i % 10) + " 0 1\n" + (i + 1 < 50000 ? "\n" : "");
  write("data", data);
  const auto result = run_quorix(folder, {"-i", "data", "-o", "out.ps"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("Data file has 100002 lines and 50000 scans, max. nb of pts in one "
                            "scan 0\n"),
            std::string::npos)
      << result.err;
  const std::string document = read("out.ps");
  EXPECT_NE(document.find("%quorix_map_begin\n%quorix_map_end\n"), std::string::npos);
  EXPECT_TRUE(document.ends_with("showpage\n%eof\n"));
}

// --- Memory that runs out ---

TEST_F(Fault, MemoryRunningOutAnywhereEndsWithAReport) {
  if (built_with_address_sanitizer())
    GTEST_SKIP() << "an address space limit stops the sanitizers' runtime";
  // A ladder of address space limits, from too little to start the program up to enough for the
  // whole run, makes the memory run out in each part of the run in turn: the plan and its copy of
  // the data, the prolog, the page's texts, the map and its picture, the colour bar, the
  // converter. Every run ends as the program ends it, with exit code 0 or 1 (127: the system
  // could not even load it), a failed one with a report and without the file it began.
  const std::string data = grid(30, 30);
  write("data", data);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;  // standard input
    long most;          // the largest limit tried, in kilobytes
    long step = 500;    // between two limits tried; wider where each run starts Ghostscript
  };
  const Case cases[] = {
      {"picture, palette, colour bar with a title",
       {"-i", "data", "-o", "out.ps", "--image=150", "--palette", "viridis", "--colorbar",
        "--colorbar-label", "z {/Symbol m}m"},
       "",
       40'000},
      {"figure from standard input, copied for two passes",
       {"--modern", "-i", "-", "-o", "out.ps"},
       data,
       40'000},
      {"rods with a smooth legend", {"-i", "data", "-o", "out.ps", "-R", "0.5", "-K", "-8", "1.03", "0.8"}, "", 30'000},
      {"PDF through Ghostscript", {"-i", "data", "-o", "out.pdf"}, "", 64'000, 2'000},
  };
  for (const Case& c : cases) {
    int ended_well = 0;
    // Finely where the program starts up: what is made before main runs can fail there too.
    for (long limit = 4'000; limit <= c.most; limit += limit < 12'000 ? 100 : c.step) {
      const test::RunResult result = test::run_quorix_in_address_space(limit, folder, c.args, c.input);
      if (result.exit_code == 127) continue;  // the program could not be loaded
      EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1)
          << c.name << ", " << limit << " kB: exit code " << result.exit_code << "\n" << result.err;
      if (result.exit_code == 1) {
        EXPECT_EQ(result.err.find("terminate"), std::string::npos) << result.err;
      }
      for (const std::string& name : names()) {
        EXPECT_EQ(name.find("quorix-partial"), std::string::npos) << c.name << ", " << limit << " kB";
        if (name.starts_with("out.")) {
          EXPECT_EQ(result.exit_code, 0) << c.name << ", " << limit << " kB: " << name;
          std::remove(path(name).c_str());
        }
      }
      if (result.exit_code == 0) ++ended_well;
    }
    EXPECT_GT(ended_well, 0) << c.name << ": the largest limit must hold the whole run";
  }
}

// --- Settings that cannot be drawn ---

TEST_F(Fault, SettingsThatCannotBeDrawnAreRefusedBeforeTheDocument) {
  write("data", small_data);
  write("setup.qrx",
        "quorix_version: 1\ninput_data_file: data\noutput_ps_file: out.ps\ngray_box: SMOOTH\n"
        "gray_box_size: 0 0.3\nEND\n");
  write("tiny_font.qrx",
        "quorix_version: 1\ninput_data_file: data\noutput_ps_file: out.ps\nrel_font_size: 1e-300\n"
        "END\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after -i data -o out.ps, unless a setup file comes first
    const char* message;
  };
  const Case cases[] = {
      // Two thousand million boxes would fill the disk.
      {"too many boxes", {"-K", "2000000000", "1.03", "0.8"}, "Too many levels of the gray box.\n"},
      // A smooth box of no width is scaled by 0, and its labels by 1/0.
      {"smooth box of no width", {"setup.qrx"}, "Bad size of the smooth gray box.\n"},
      // Far off the page the document's reals would exceed what PostScript reads.
      {"font", {"-f", "1e300"}, "Bad font size.\n"},
      // Letters a thousand times smaller than the page's smallest real draw as nothing, and
      // Ghostscript refuses to show them on its finer devices.
      {"font far too small", {"-f", "1e-46"}, "Bad font size.\n"},
      {"font far too small in a setup file", {"tiny_font.qrx"}, "Bad font size.\n"},
      {"graph shift", {"-s", "1e300", "0"}, "Bad size or shift of the graph.\n"},
      {"graph of no width", {"-g", "0", "0.8"}, "Bad size or shift of the graph.\n"},
      {"note position", {"-N", "y", "1e300", "0"}, "Bad position of the notes.\n"},
      {"legend position", {"-K", "4", "0", "-1e300"}, "Bad position or size of the gray box.\n"},
      {"rod width", {"-R", "1e300"}, "Bad rod width.\n"},
      // Ends too close for the page (the scale overflows) or too far apart for their difference.
      {"x range too narrow", {"-x", "0", "1e-320"}, "Bad boundaries of X axis.\n"},
      {"x range too wide", {"-x", "-1e308", "1e308"}, "Bad boundaries of X axis.\n"},
      {"z range too wide", {"-z", "-1e308", "1e308"}, "Bad boundaries of Z axis.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (!args[0].ends_with(".qrx")) args.insert(args.begin(), {"-i", "data", "-o", "out.ps"});
    const auto result = run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_TRUE(result.err.ends_with(c.message)) << c.name << ": " << result.err;
    EXPECT_FALSE(test::file_exists(path("out.ps"))) << c.name;
  }
  const auto most = run_quorix(folder, {"-i", "data", "-o", "out.ps", "-K", "1000", "1.03", "0.8"});
  EXPECT_EQ(most.exit_code, 0) << most.err;
}

TEST_F(Fault, DocumentNeverReplacesAFileTheRunReads) {
  // Written over the data file, the document would truncate it before the map reads it.
  write("data", small_data);
  ASSERT_EQ(symlink("data", path("link").c_str()), 0);
  for (const char* output : {"data", "./data", "link"}) {
    const auto result = run_quorix(folder, {"-i", "data", "-o", output});
    EXPECT_EQ(result.exit_code, 1) << output;
    EXPECT_TRUE(result.err.ends_with("Cannot write file "s + output + " over the data file !\n"))
        << output << ": " << result.err;
    EXPECT_EQ(read("data"), small_data) << output;
  }
  write("setup.qrx", "quorix_version: 1\ninput_data_file: data\noutput_ps_file: setup.qrx\nEND\n");
  const std::string setup = read("setup.qrx");
  const auto result = run_quorix(folder, {"setup.qrx"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.ends_with("Cannot write file setup.qrx over the setup file !\n"))
      << result.err;
  EXPECT_EQ(read("setup.qrx"), setup);
}

// --- The terminal ---

// The standard output of a shell command.
std::string command_output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

// Waits up to ten seconds for `done`.
template <typename Condition>
bool wait_for(const Condition& done) {
  for (int tries = 0; tries < 200 && !done(); ++tries) usleep(50'000);
  return done();
}

// A real terminal: a tmux server of its own with one window running a shell script.
class Terminal {
 public:
  explicit Terminal(const std::string& script)
      : tmux_("tmux -L quorix-fault-" + std::to_string(getpid()) + "-" +
              std::to_string(++servers_) + " ") {
    started_ = std::system((tmux_ + "new-session -d -s map -x 100 -y 30 " +
                            shell_quote("sh " + shell_quote(script) + "; sleep 60"))
                               .c_str()) == 0;
    if (!started_) return;
    tty_ = command_output(tmux_ + "display -p -t map '#{pane_tty}'");
    if (!tty_.empty() && tty_.back() == '\n') tty_.pop_back();
    group_ = command_output(tmux_ + "display -p -t map '#{pane_pid}'");
    if (!group_.empty() && group_.back() == '\n') group_.pop_back();
  }
  ~Terminal() {
    if (started_) std::system((tmux_ + "kill-server").c_str());
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return started_; }
  // Sends a signal to the processes of the window (its shells run without job control, so they
  // all share the window's process group).
  void signal_all(const char* name) const {
    std::system(("kill -" + std::string(name) + " -" + group_).c_str());
  }
  // Whether the terminal is in single-key mode (no line editing).
  bool in_key_mode() const {
    return command_output("stty -a -F " + shell_quote(tty_)).find("-icanon") != std::string::npos;
  }
  // Types keys in tmux's send-keys notation ("C-c", "Enter", or literal text with -l).
  void send(const std::string& keys) const {
    std::system((tmux_ + "send-keys -t map " + keys).c_str());
  }
  void type_line(const std::string& text) const {
    send("-l " + shell_quote(text));
    send("Enter");
  }

 private:
  static inline int servers_ = 0;  // Each terminal has a server of its own.
  std::string tmux_;
  std::string tty_;
  std::string group_;
  bool started_ = false;
};

TEST_F(Fault, InterruptWhileKeysArePolledRestoresTheTerminal) {
  // Ctrl-C while the terminal is switched to single keys without echo.
  if (find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Terminal terminal(write_endless_map_script());
  if (!terminal.started()) GTEST_SKIP() << "tmux cannot start a session here";

  const bool polling = wait_for([&] { return terminal.in_key_mode(); });
  if (polling) terminal.send("C-c");
  const bool ended = wait_for([&] { return read("status").ends_with("\n"); });

  ASSERT_TRUE(polling) << "the terminal never went into single-key mode";
  ASSERT_TRUE(ended);
  EXPECT_EQ(read("status"), "130\n");  // ended by SIGINT, after restoring the terminal
  const std::string after = read("after");
  EXPECT_NE(after.find(" icanon"), std::string::npos) << after;
  EXPECT_NE(after.find(" echo "), std::string::npos) << after;
  EXPECT_EQ(after.find("-icanon"), std::string::npos) << after;
}

TEST_F(Fault, StoppedWhileKeysArePolledTheShellGetsItsTerminalBack) {
  // Ctrl-Z stops the program with the terminal in its former mode; continued, it polls keys
  // again, and Ctrl-C then ends it with the terminal restored.
  if (find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Terminal terminal(write_endless_map_script());
  if (!terminal.started()) GTEST_SKIP() << "tmux cannot start a session here";

  ASSERT_TRUE(wait_for([&] { return terminal.in_key_mode(); }));
  terminal.send("C-z");
  const bool given_back = wait_for([&] { return !terminal.in_key_mode(); });
  terminal.signal_all("CONT");
  const bool polling_again = wait_for([&] { return terminal.in_key_mode(); });
  terminal.send("C-c");
  const bool ended = wait_for([&] { return read("status").ends_with("\n"); });

  EXPECT_TRUE(given_back) << "the terminal stayed in single-key mode while stopped";
  EXPECT_TRUE(polling_again) << "no single keys after the program was continued";
  ASSERT_TRUE(ended);
  EXPECT_EQ(read("status"), "130\n");
  EXPECT_EQ(read("after").find("-icanon"), std::string::npos) << read("after");
}

TEST_F(Fault, EscapeStopsAnEndlessDataCommandWithoutAFailure) {
  // The map is stopped while the command still writes: closing the pipe under it is our doing,
  // whether the broken pipe kills it or it exits with a status of its own for it.
  if (find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  const std::string scans = "printf '0 0 5\\n1 0 5\\n\\n'";
  struct Case {
    const char* what;
    std::string command;
  };
  for (const Case& c :
       {Case{"killed by the broken pipe", "while :; do " + scans + "; done"},
        Case{"an exit status for the broken pipe",
             "trap '' PIPE; while " + scans + " 2>/dev/null; do :; done; exit 1"}}) {
    write("gen.sh", c.command + "\n");
    write("map.ps", "the document before\n");
    write("status", "");
    write("run.sh", "cd " + shell_quote(folder) + "\n" + shell_quote(test::quorix_binary()) +
                        " -i '<sh gen.sh' -o map.ps 2>err\necho $? > status\n");
    Terminal terminal(path("run.sh"));
    if (!terminal.started()) GTEST_SKIP() << "tmux cannot start a session here";

    const bool polling = wait_for([&] { return terminal.in_key_mode(); });
    if (polling) {
      terminal.send("x");  // a key, then Escape
      terminal.send("Escape");
    }
    const bool ended = wait_for([&] { return read("status").ends_with("\n"); });
    ASSERT_TRUE(polling) << c.what;
    ASSERT_TRUE(ended) << c.what;
    EXPECT_EQ(read("status"), "0\n") << c.what << ": " << read("err");
    EXPECT_TRUE(read("map.ps").ends_with("showpage\n%eof\n")) << c.what;
  }
}

TEST_F(Fault, DataTypedAtTheTerminalAreReadToTheirEnd) {
  // Data from standard input that is the terminal itself: single-key mode would turn the first
  // pause in typing into the end of the data, so keys are not polled then.
  if (find_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  write("run.sh", "cd " + shell_quote(folder) + "\n" + shell_quote(test::quorix_binary()) +
                      " -i - -o map.ps 2>err\necho $? > status\n");
  Terminal terminal(path("run.sh"));
  if (!terminal.started()) GTEST_SKIP() << "tmux cannot start a session here";

  for (const char* line : {"first note", "second note", "0 0 5", "1 0 5", ""})
    terminal.type_line(line);
  usleep(500'000);  // the program is in the map by now, waiting for the next scan
  EXPECT_FALSE(terminal.in_key_mode());
  for (const char* line : {"0 1 5", "1 1 5", ""}) terminal.type_line(line);
  terminal.send("C-d");
  const bool ended = wait_for([&] { return read("status").ends_with("\n"); });

  ASSERT_TRUE(ended);
  EXPECT_EQ(read("status"), "0\n");
  EXPECT_NE(read("err").find("Data file has 9 lines and 2 scans"), std::string::npos)
      << read("err");
  EXPECT_NE(read("map.ps").find(" h\n"), std::string::npos);
}

// --- Children go with the run ---

// Whether a process of the test is still running: it exists, is no zombie, and works in `folder`
// (a process id used again by some other program works elsewhere).
bool running_in(int pid, const std::string& folder) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string stat = test::read_file(proc + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') return false;
  std::error_code error;
  const auto cwd = std::filesystem::read_symlink(proc + "/cwd", error);
  return !error && std::filesystem::equivalent(cwd, folder, error);
}

// A run of the program in the background: in a session of its own, with the ending signals at
// their defaults, the test's own programs first on its PATH. Without `at_terminal` the run leads
// the session and no terminal sends it anything. With it, the session gets a terminal of its own
// (a new pseudo-terminal) and is led by a shell that runs the program in its foreground, as one
// typed at a shell runs; the shell outlives it (its end would hang up the terminal and end all
// in the foreground), gives its process id in "run.pid" and its wait status in "run.status".
class BackgroundRun {
 public:
  BackgroundRun(const std::string& folder, const std::string& bin,
                const std::vector<std::string>& args, bool at_terminal = false)
      : folder_(folder), at_terminal_(at_terminal) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string run = shell_quote(test::quorix_binary());
    for (const std::string& arg : args) run += " " + shell_quote(arg);
    run += " </dev/null >out 2>err";
    std::string command = "cd " + shell_quote(folder) + " && PATH=" + shell_quote(bin) + ":\"$PATH\" ";
    if (at_terminal) {
      terminal_ = open("/dev/ptmx", O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0) return;
      // Opened after the new session is made, without O_NOCTTY: it becomes the session's
      // controlling terminal, with the session's group in its foreground.
      posix_spawn_file_actions_addopen(&actions, 3, ptsname(terminal_), O_RDWR, 0);
      command += "sh -c 'echo $$ > run.tmp && mv run.tmp run.pid && exec \"$0\" \"$@\"' " + run +
                 "; echo $? > status.tmp && mv status.tmp run.status; exec sleep 60";
    } else {
      command += "exec " + run;
    }
    std::vector<std::string> words = {"/bin/sh", "-c", command};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    if (posix_spawn(&pid_, "/bin/sh", &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundRun() {
    if (pid_ > 0 && (at_terminal_ || !status_)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  bool started() const { return pid_ > 0; }
  // Sends the signal to the program's process alone, as `kill` does.
  void signal(int number) const {
    if (!at_terminal_) {
      kill(pid_, number);
      return;
    }
    const std::string file = folder_ + "/run.pid";
    for (int tries = 0; tries < 200 && !test::file_exists(file); ++tries) usleep(50'000);
    const int run = std::atoi(test::read_file(file).c_str());
    if (run > 0) kill(run, number);
  }
  // The wait status once the run has ended, waiting up to `seconds`; nothing while it runs. At a
  // terminal it is made again from the shell's $? (128 + the number of a signal that ended it).
  std::optional<int> end(int seconds) {
    for (int tries = 0; tries < seconds * 20 && !status_; ++tries) {
      int status = 0;
      if (at_terminal_) {
        const std::string said = test::read_file(folder_ + "/run.status");
        if (!said.empty()) {
          const int code = std::atoi(said.c_str());
          status_ = code > 128 ? code - 128 : code << 8;
        }
      } else if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
      }
      if (!status_) usleep(50'000);
    }
    return status_;
  }

 private:
  std::string folder_;
  bool at_terminal_;
  pid_t pid_ = -1;
  int terminal_ = -1;  // The terminal's other end, held open while the run lives.
  std::optional<int> status_;
};

// Programs the run starts that say so and then keep running: gs and gzip on a PATH of the test's
// own, and commands on the command line. Each writes its process id into "NAME.pid" first
// (through a rename, so that the file is whole when it appears), takes what it is given and then
// sleeps, as a converter does over a large page or a command that waits for more data.
class Children : public Fault {
 protected:
  void fill_folder() override {
    std::filesystem::create_directory(path("bin"));
    const std::string say_pid = "echo $$ > $0.tmp && mv $0.tmp $0.pid\n";
    write("bin/gs", "#!/bin/sh\n" + say_pid + "cat > /dev/null\nexec sleep 60\n");
    // gzip -d -c -- FILE writes the "compressed" file as it is; gzip -c takes the document.
    write("bin/gzip", "#!/bin/sh\n" + say_pid +
                          "if [ \"$1\" = -d ]; then cat -- \"$4\"; else cat > /dev/null; fi\n"
                          "exec sleep 60\n");
    for (const char* name : {"bin/gs", "bin/gzip"}) chmod(path(name).c_str(), 0755);
    write("data", small_data);
    write("data.gz", small_data);
    std::string bad = small_data;
    bad.insert(bad.find("0 1 5"), "1 2 x\n");
    write("bad", bad);
    write("bad.gz", bad);
  }

  // The process id the program `name` wrote, waiting up to ten seconds for it; -1 when none came.
  int child_pid(const std::string& name) const {
    const std::string file = path(name + ".pid");
    for (int tries = 0; tries < 200 && !test::file_exists(file); ++tries) usleep(50'000);
    const std::string text = read(name + ".pid");
    return text.empty() ? -1 : std::atoi(text.c_str());
  }

  // Whether the child `pid` is gone within five seconds (a signal ends it a moment after the
  // run); one still running is ended here, so that no test leaves it behind.
  bool gone(int pid) const {
    for (int tries = 0; tries < 100 && running_in(pid, folder); ++tries) usleep(50'000);
    if (!running_in(pid, folder)) return true;
    kill(pid, SIGKILL);
    return false;
  }
};

// How a run starts a child: the arguments after which it is running, and its name. The commands
// name themselves by $0 as the programs on the test's PATH do.
struct ChildKind {
  const char* what;
  std::vector<std::string> args;
  const char* name;
};

// A shell command that says its process id as "NAME.pid", then does `work` and sleeps.
std::string saying_command(const std::string& work, const std::string& name) {
  return "sh -c 'echo $$ > $0.tmp && mv $0.tmp $0.pid; " + work + "; exec sleep 60' " + name;
}

struct SignalCase {
  ChildKind kind;
  int signal;
  bool at_terminal = false;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.kind.what << ", " << strsignal(c.signal) << (c.at_terminal ? ", at a terminal" : "");
}

std::vector<SignalCase> signal_cases() {
  const ChildKind kinds[] = {
      {"Ghostscript making a PNG", {"-i", "data", "-o", "map.png"}, "bin/gs"},
      {"Ghostscript measuring an EPS", {"-i", "data", "-o", "map.eps"}, "bin/gs"},
      {"gzip compressing the document", {"-i", "data", "-o", "map.ps.gz"}, "bin/gzip"},
      {"the viewer of -o |command",
       {"-i", "data", "-o", "|" + saying_command("cat > /dev/null", "viewer")},
       "viewer"},
      {"gzip reading the data", {"-i", "data.gz", "-o", "map.ps"}, "bin/gzip"},
      {"a command giving the data",
       {"-i", "<" + saying_command("cat data", "source"), "-o", "map.ps"},
       "source"},
  };
  std::vector<SignalCase> cases;
  for (const ChildKind& kind : kinds)
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) cases.push_back({kind, number});
  // At a terminal the children share the run's process group (a command may ask for a password
  // there), so the terminal's own signals reach them all; a `kill` of the run's process alone
  // must end the programs it started too. (Of a command, the shell that runs it is ended; what
  // that shell started ends as its pipe closes.)
  for (const ChildKind& kind : kinds)
    if (kind.name == std::string_view("bin/gs") || kind.name == std::string_view("bin/gzip"))
      cases.push_back({kind, SIGTERM, true});
  // A broken pipe ends the run until the document is opened: while the autoscale pass reads.
  cases.push_back({{"gzip reading the data for autoscaling",
                    {"-i", "data.gz", "-o", "map.ps", "-a", "xyz"},
                    "bin/gzip"},
                   SIGPIPE});
  cases.push_back({{"a command giving the data for autoscaling",
                    {"--modern", "-i", "<" + saying_command("cat data", "source"), "-o", "map.ps"},
                    "source"},
                   SIGPIPE});
  return cases;
}

class ChildrenOnSignal : public Children, public testing::WithParamInterface<SignalCase> {};

TEST_P(ChildrenOnSignal, EndWithTheRun) {
  const SignalCase& c = GetParam();
  BackgroundRun run(folder, path("bin"), c.kind.args, c.at_terminal);
  ASSERT_TRUE(run.started());
  const int child = child_pid(c.kind.name);
  ASSERT_GT(child, 0) << "the child never started: " << read("err");
  run.signal(c.signal);
  const std::optional<int> status = run.end(10);
  EXPECT_TRUE(gone(child)) << "the child outlived the run";
  ASSERT_TRUE(status) << "the signal did not end the run";
  // The signal still ends the program as it would have.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << *status;
}

INSTANTIATE_TEST_SUITE_P(Table, ChildrenOnSignal, testing::ValuesIn(signal_cases()));

void PrintTo(const ChildKind& c, std::ostream* out) { *out << c.what; }

class ChildrenOnFailure : public Children, public testing::WithParamInterface<ChildKind> {};

// A bad data line ends the run while the child still works: a converter would go on with a page
// no one wants, a command would go on giving data no one reads. The run must not wait for them.
TEST_P(ChildrenOnFailure, EndWithTheRun) {
  const ChildKind& c = GetParam();
  BackgroundRun run(folder, path("bin"), c.args);
  ASSERT_TRUE(run.started());
  const std::optional<int> status = run.end(15);
  // A child ended at once may not have said its process id; one that says it later is running.
  usleep(200'000);
  const std::string pid = read(std::string(c.name) + ".pid");
  if (!pid.empty()) {
    EXPECT_TRUE(gone(std::atoi(pid.c_str()))) << "the child outlived the run";
  }
  ASSERT_TRUE(status) << "the run waited for its child";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  EXPECT_NE(read("err").find("Wrong line on line "), std::string::npos) << read("err");
  EXPECT_FALSE(test::file_exists(path(c.args[3])));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChildrenOnFailure,
    testing::Values(
        ChildKind{"Ghostscript making a PNG", {"-i", "bad", "-o", "map.png"}, "bin/gs"},
        ChildKind{"gzip compressing the document", {"-i", "bad", "-o", "map.ps.gz"}, "bin/gzip"},
        ChildKind{"gzip reading the data", {"-i", "bad.gz", "-o", "map.ps", "-N", "n"}, "bin/gzip"},
        ChildKind{"a command giving the data",
                  {"-i", "<" + saying_command("cat bad", "source"), "-o", "map.ps", "-N", "n"},
                  "source"}));

// A viewer the user started with -o "|command" is the user's own program, as at the end of a
// shell pipeline: a failing run ends its input and waits for it, and it is not ended.
TEST_F(Children, ViewerOutlivesAFailingRun) {
  BackgroundRun run(folder, path("bin"),
                    {"-i", "bad", "-o", "|cat > seen; sleep 1; echo finished > viewer.end"});
  ASSERT_TRUE(run.started());
  const std::optional<int> status = run.end(15);
  ASSERT_TRUE(status) << "the run did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  // The run waited for the viewer to finish what it does after its input ends.
  EXPECT_EQ(read("viewer.end"), "finished\n");
  EXPECT_NE(read("seen").find("%!PS-Adobe"), std::string::npos);
}

}  // namespace
}  // namespace quorix
