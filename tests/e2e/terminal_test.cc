// End to end on a terminal: the progress line of a long map, the refusal to write the document
// onto the terminal; and the US letter papers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

using test::run_quorix;
using test::shell_quote;

// `scans` scans of `points` points; the note lines only when asked for.
std::string grid(int scans, int points, bool notes) {
  return test::grid_data({.scans = scans, .points = points,
                          .notes = notes ? "note one\nnote two\n" : "", .step = 1,
                          .z = [](const test::GridPoint& p) {
                            return std::sin(p.i * 0.1) * std::cos(p.j * 0.1);
                          },
                          .z_format = "%f"});
}

class Terminal : public test::FolderTest {
 protected:
  void fill_folder() override {
    // Half the data, a pause of a second and a half, the other half: a map that takes long.
    test::write_file(folder + "/first", grid(100, 100, true));
    test::write_file(folder + "/second", grid(100, 100, false));
    test::write_file(folder + "/slow.sh", "cat first\nsleep 1.5\ncat second\n");
  }
  // Runs the program with `arguments` (shell words) on a terminal of its own, on which nothing
  // is typed; what the terminal showed.
  std::string on_terminal(const std::string& arguments) {
    // The terminal's input is a FIFO held open and never written: no key is ever pressed.
    const std::string command =
        "cd " + shell_quote(folder) + " && rm -f idle && mkfifo idle && exec 3<>idle && " +
        "timeout 25 script -qec " +
        shell_quote(shell_quote(test::quorix_binary()) + " " + arguments + "; echo \"status $?\"") +
        " /dev/null <&3 > screen 2>&1";
    std::system(command.c_str());
    return test::read_file(folder + "/screen");
  }
};

TEST_F(Terminal, LongMapShowsAProgressLineThatIsErasedBeforeTheReport) {
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script is missing";
  const std::string screen = on_terminal("-i '<sh slow.sh' -o map.ps -x 0 99 -y 0 199");
  ASSERT_NE(screen.find("status 0"), std::string::npos) << screen;
  const std::size_t line = screen.find("\rquorix: ");
  ASSERT_NE(line, std::string::npos) << screen;
  EXPECT_NE(screen.find(" MB read, ", line), std::string::npos) << screen;
  EXPECT_NE(screen.find(" scans drawn, ", line), std::string::npos) << screen;
  // Erased: the report starts at the beginning of a clean line.
  EXPECT_NE(screen.find("\r\033[KData file has "), std::string::npos) << screen;
}

TEST_F(Terminal, NoProgressLineWhenTheErrorStreamIsNoTerminal) {
  const auto result = run_quorix(folder, {"-i", "<sh slow.sh", "-o", "map.ps"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err.find("scans drawn"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
}

TEST_F(Terminal, DocumentIsNotPouredOntoTheTerminalUnlessAskedFor) {
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script is missing";
  const std::string refused = on_terminal("-i first");
  EXPECT_NE(refused.find("No output named and standard output is a terminal: name the document "
                         "with -o FILE (-o- writes it to standard output)"),
            std::string::npos)
      << refused;
  EXPECT_NE(refused.find("status 1"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("%!PS"), std::string::npos);
  // Asked for: the document comes.
  const std::string asked = on_terminal("-i first -o-");
  EXPECT_NE(asked.find("%!PS-Adobe-2.0"), std::string::npos);
  EXPECT_NE(asked.find("status 0"), std::string::npos);
  // Not a terminal: as always, standard output takes the document.
  const auto piped = run_quorix(folder, {"-i", "first"});
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_TRUE(piped.out.starts_with("%!PS-Adobe-2.0\n"));
}

class Paper : public test::FolderTest {
 protected:
  void fill_folder() override { test::write_file(folder + "/data", grid(5, 5, true)); }
};

TEST_F(Paper, LetterPapersAreLaidOutLikeA4) {
  struct Case {
    const char* paper;
    const char* box;
    const char* orientation;
  };
  // 612 x 792 bp, the graph at 80 % of the paper as on A4; worked out by hand from the sizes
  // (a landscape box names its upper corner turned, as for A4).
  const Case cases[] = {
      {"letter", "%%BoundingBox: -15 2 601 781\n", "Portrait"},
      {"LETTERL", "%%BoundingBox: -16 0 601 781\n", "Landscape"},
  };
  for (const Case& c : cases) {
    const auto result = run_quorix(folder, {"-i", "data", "-o", "map.ps", "-P", c.paper});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string ps = test::read_file(folder + "/map.ps");
    EXPECT_NE(ps.find(c.box), std::string::npos) << c.paper << "\n" << ps.substr(0, 200);
    EXPECT_NE(ps.find(std::string("%%Orientation: ") + c.orientation), std::string::npos);
    EXPECT_NE(ps.find("%%DocumentPaperSizes: Letter\n"), std::string::npos);
  }
  test::write_file(folder + "/setup.qrx",
                   "quorix_version: 1\ninput_data_file: data\noutput_ps_file: keyword.ps\n"
                   "paper_format: letterl\nEND\n");
  ASSERT_EQ(run_quorix(folder, {"setup.qrx"}).exit_code, 0);
  EXPECT_NE(test::read_file(folder + "/keyword.ps").find("%%DocumentPaperSizes: Letter\n"),
            std::string::npos);
}

}  // namespace
}  // namespace quorix
