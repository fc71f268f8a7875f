// End to end: the document replaces a file only when complete, and safe mode runs no command.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

extern char** environ;

namespace quorix {
namespace {

using test::run_quorix;
using test::shell_quote;

// `scans` scans of `points` points over 0..10, z running through 0..10.
std::string grid(int scans, int points) {
  return test::grid_data({.scans = scans, .points = points,
                          .z = [](const test::GridPoint& p) { return (p.i * 7 + p.j * 3) % 11; }});
}

constexpr const char* old_document = "%!PS-Adobe-2.0\n% the good map of an earlier run\n";

class SafeOutput : public test::FolderTest {
 protected:
  // Whether a file written beside a target is still there.
  bool partial_left() const {
    for (const std::string& name : names())
      if (name.find(".quorix-partial-") != std::string::npos) return true;
    return false;
  }
};

TEST_F(SafeOutput, AFailedRunLeavesTheOldDocumentAndNoTemporaryFile) {
  // A bad line in the middle of the map, and a formula that fails mid-map.
  std::string data = grid(40, 40);
  data.insert(data.size() / 2, "1 2 x\n");
  write("bad", data);
  write("good", grid(40, 40));
  struct Case {
    std::vector<std::string> args;
    const char* report;
  };
  const Case cases[] = {
      {{"-i", "bad", "-o", "map.ps"}, "Wrong line on line"},
      {{"-i", "bad", "-o", "map.ps.gz"}, "Wrong line on line"},
      {{"-i", "good", "-o", "map.ps", "-Z", "ifpos(y-5,z,1+)"}, "Error (1) in formula of Z"},
  };
  for (const Case& c : cases) {
    const std::string target = c.args[3];
    write(target, old_document);
    const auto result = run_quorix(folder, c.args);
    EXPECT_EQ(result.exit_code, 1) << target;
    EXPECT_NE((result.err + result.out).find(c.report), std::string::npos) << result.err;
    EXPECT_EQ(read(target), old_document) << target;
    EXPECT_FALSE(partial_left()) << target;
  }
  // Without an old document, none appears.
  std::filesystem::remove(path("map.ps"));
  EXPECT_EQ(run_quorix(folder, {"-i", "bad", "-o", "map.ps"}).exit_code, 1);
  EXPECT_FALSE(test::file_exists(path("map.ps")));
  EXPECT_FALSE(partial_left());
}

TEST_F(SafeOutput, ACompleteRunReplacesTheDocumentWithTheUmaskMode) {
  write("data", grid(10, 10));
  write("map.ps", old_document);
  const auto result = run_quorix(folder, {"-i", "data", "-o", "map.ps"}, "", {});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(read("map.ps").ends_with("showpage\n%eof\n"));
  EXPECT_FALSE(partial_left());
  // An ordinary new file's mode: 0666 less the umask (022 for the test's shell below).
  ASSERT_EQ(std::system(("cd " + shell_quote(folder) + " && umask 027 && " +
                         shell_quote(test::quorix_binary()) +
                         " -i data -o fresh.ps 2>/dev/null")
                            .c_str()),
            0);
  struct stat info;
  ASSERT_EQ(stat(path("fresh.ps").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SafeOutput, FileSizeLimitLeavesTheTargetUntouched) {
  write("data", grid(120, 120));  // a document of megabytes
  write("map.ps", old_document);
  // 64 blocks of 512 bytes (dash) or of 1024 (bash): far below the document either way.
  const int status = std::system(("cd " + shell_quote(folder) + " && ulimit -f 64 && " +
                                  shell_quote(test::quorix_binary()) +
                                  " -i data -o map.ps 2>err >out")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(read("err").find("Problem writing to output file.\n"), std::string::npos);
  EXPECT_EQ(read("map.ps"), old_document);
  EXPECT_FALSE(partial_left());
}

// Starts the program with `args` in the folder, its console streams into files; the process id.
pid_t start_quorix(const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> words = {"/bin/sh", "-c",
                                    "cd " + shell_quote(folder) + " && exec " +
                                        shell_quote(test::quorix_binary())};
  for (const std::string& arg : args) words[2] += " " + shell_quote(arg);
  words[2] += " </dev/null >out 2>err";
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The test may run where SIGINT is ignored (a background job); the program gets the defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  // A test run under nohup would hand the program SIGHUP ignored, which it then keeps ignored.
  sigaddset(&defaults, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  posix_spawn(&pid, "/bin/sh", nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

TEST_F(SafeOutput, EndingSignalsRemoveTheTemporaryFileAndEndTheProcessBySignal) {
  // The data arrive slowly, so the signal meets the program in the middle of the map.
  write("head", grid(30, 30));
  write("slow.sh", "cat head; sleep 20; cat head\n");
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    write("map.ps", old_document);
    const pid_t pid = start_quorix(folder, {"-i", "<sh slow.sh", "-o", "map.ps"});
    ASSERT_GT(pid, 0);
    // Wait until the document is being written beside the target.
    for (int tries = 0; tries < 200 && !partial_left(); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(partial_left()) << "the run never started its document";
    kill(pid, number);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << "signal " << number;
    EXPECT_EQ(read("map.ps"), old_document);
    EXPECT_FALSE(partial_left()) << "signal " << number;
  }
}

TEST_F(SafeOutput, TwoRunsWritingOneNameLeaveOneCompleteDocument) {
  write("a", grid(60, 60));
  write("b", grid(50, 70));
  // Each run's document as it writes it alone.
  ASSERT_EQ(run_quorix(folder, {"-i", "a", "-o", "map.ps"}).exit_code, 0);
  const std::string first = read("map.ps");
  ASSERT_EQ(run_quorix(folder, {"-i", "b", "-o", "map.ps"}).exit_code, 0);
  const std::string second = read("map.ps");
  for (int round = 0; round < 5; ++round) {
    const pid_t one = start_quorix(folder, {"-i", "a", "-o", "map.ps"});
    const pid_t two = start_quorix(folder, {"-i", "b", "-o", "map.ps"});
    int status = 0;
    waitpid(one, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    waitpid(two, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string result = read("map.ps");
    EXPECT_TRUE(result == first || result == second) << "round " << round;
    EXPECT_FALSE(partial_left());
  }
}

TEST_F(SafeOutput, ALinkKeepsPointingAtTheFileItNames) {
  write("data", grid(10, 10));
  std::filesystem::create_directory(path("store"));
  write("store/real.ps", old_document);
  std::filesystem::create_symlink("store/real.ps", path("link.ps"));
  std::filesystem::create_symlink("store/new.ps", path("dangling.ps"));
  ASSERT_EQ(run_quorix(folder, {"-i", "data", "-o", "link.ps"}).exit_code, 0);
  ASSERT_EQ(run_quorix(folder, {"-i", "data", "-o", "dangling.ps"}).exit_code, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.ps")));
  EXPECT_TRUE(std::filesystem::is_symlink(path("dangling.ps")));
  EXPECT_TRUE(read("store/real.ps").ends_with("showpage\n%eof\n"));
  EXPECT_TRUE(read("store/new.ps").ends_with("showpage\n%eof\n"));
  for (const auto& entry : std::filesystem::directory_iterator(path("store")))
    EXPECT_EQ(entry.path().filename().string().find(".quorix-partial-"), std::string::npos);
}

TEST_F(SafeOutput, UnwritableTargetOrFolderIsReportedBeforeTheDataAreRead) {
  write("data", grid(10, 10));
  std::filesystem::create_directory(path("locked"));
  write("locked/map.ps", old_document);
  write("readonly.ps", old_document);
  chmod(path("locked").c_str(), 0555);
  chmod(path("readonly.ps").c_str(), 0444);
  chmod(folder.c_str(), 0777);
  // Root may write anywhere: the program then runs as nobody.
  const std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  for (const std::string target : {"locked/map.ps", "locked/new.ps", "readonly.ps"}) {
    const int status = std::system(("cd " + shell_quote(folder) + " && " + as_user +
                                    shell_quote(test::quorix_binary()) + " -i data -a xyz -o " +
                                    target + " 2>err >out")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << target;
    const std::string err = read("err");
    EXPECT_NE(err.find("Cannot write file " + target + " !\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("Autoscale"), std::string::npos) << "the data were read first: " << err;
  }
  EXPECT_EQ(read("locked/map.ps"), old_document);
  EXPECT_EQ(read("readonly.ps"), old_document);
  chmod(path("locked").c_str(), 0755);
}

TEST_F(SafeOutput, SafeModeRefusesEveryCommandBeforeAnythingRuns) {
  write("data", grid(10, 10));
  // Each command would leave the file "ran" behind.
  write("keyword.qrx", "quorix_version: 1\ninput_data_file: \"<touch ran; cat data\"\nEND\n");
  write("keyword_out.qrx",
        "quorix_version: 1\ninput_data_file: data\noutput_ps_file: \"|touch ran; cat\"\nEND\n");
  write("positional.qrx",
        "data\nout.ps\n3\n1\n1\nx y z\n0 10\n0 10\n0 10\n0\ngrid\na4l\n0.8 0.8\n0 0\nx\nP\nW\n1\n"
        "\ntitle\nx\ny\nN\n4 1.03 0.8\n-o |touch${IFS}ran\nEND\n");
  struct Case {
    std::vector<std::string> args;
    const char* refused;
  };
  const Case cases[] = {
      {{"--safe", "-i", "<touch ran; cat data"}, "data source <touch ran; cat data"},
      {{"-i", "data", "-o", "|touch ran; cat", "--safe"}, "output |touch ran; cat"},
      {{"keyword.qrx", "--safe"}, "data source <touch ran; cat data"},
      {{"keyword_out.qrx", "--safe"}, "output |touch ran; cat"},
      {{"positional.qrx", "--safe"}, "output |touch${IFS}ran"},
      {{"<touch ran; cat keyword.qrx", "--safe"}, "setup file <touch ran; cat keyword.qrx"},
      {{"--safe", "-a", "xyz", "-i", "<touch ran; cat data"}, "data source <touch ran; cat data"},
      // --safe taken as an option's value still makes the run safe.
      {{"keyword.qrx", "-L", "x", "--safe", "-o", "o.ps"}, "data source <touch ran; cat data"},
      {{"keyword.qrx", "-T", "--safe"}, "data source <touch ran; cat data"},
      {{"keyword_out.qrx", "--colorbar-label", "--safe"}, "output |touch ran; cat"},
  };
  for (const Case& c : cases) {
    const auto result = run_quorix(folder, c.args);
    EXPECT_EQ(result.exit_code, 1) << c.refused;
    EXPECT_NE(result.err.find(std::string("Refused in safe mode (--safe): the ") + c.refused +
                              " would run a command\n"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(test::file_exists(path("ran"))) << c.refused;
  }
  // Files, compressed or not, are no commands.
  ASSERT_TRUE(test::gzip_file(path("data"), path("data.gz")));
  EXPECT_EQ(run_quorix(folder, {"--safe", "-i", "data.gz", "-o", "map.ps.gz"}).exit_code, 0);
  EXPECT_EQ(run_quorix(folder, {"--safe", "-i", "data", "-o", "map.ps"}).exit_code, 0);
  // Without it, the command is the feature.
  EXPECT_EQ(run_quorix(folder, {"-i", "<touch ran; cat data", "-o", "map.ps"}).exit_code, 0);
  EXPECT_TRUE(test::file_exists(path("ran")));
}

// A positional setup file whose data file is `data`, with `words` as its option words.
std::string positional_setup(const std::string& data, const std::string& words = "") {
  return data +
         "\nout.ps\n3\n1\n1\nx y z\n0 10\n0 10\n0 10\n0\ngrid\na4l\n0.8 0.8\n0 0\nx\nP\nW\n1\n"
         "\ntitle\nx\ny\nY 0 -0.15\n4 1.03 0.8\n" +
         words + "\nEND\n";
}

// In safe mode a file that the setup file names, as its data or its palette, by a key, a line of
// the positional format or an option word, must lie in the setup file's folder or below it once
// symbolic links and ".." are resolved: a setup file received from others cannot show the first
// lines of any file the user may read. The command line may name any file.
TEST_F(SafeOutput, SafeModeKeepsTheFilesASetupFileNamesInItsFolder) {
  std::filesystem::create_directories(path("received/deeper"));
  std::filesystem::create_directory(path("received_too"));
  const std::string notes = "password one\npassword two\n";
  write("secret", test::grid_data({.scans = 3, .points = 3, .notes = notes}));
  write("secret.cpt", "0 255 0 0 1 0 0 255\n");
  write("received/inside.dat", grid(3, 3));
  write("received/deeper/deep.dat", grid(3, 3));
  write("received/ramp.cpt", "0 255 0 0 1 0 0 255\n");
  write("received_too/other.dat", grid(3, 3));
  std::filesystem::create_symlink("../secret", path("received/link.dat"));
  std::filesystem::create_symlink("../secret.cpt", path("received/link.cpt"));
  const std::string keyword = "quorix_version: 1\ninput_data_file: ";
  struct Case {
    std::string setup;               ///< received/run.qrx
    std::vector<std::string> extra;  ///< Options after --safe -o out.ps.
    std::string refused;             ///< What is refused; empty: the run draws its map.
  };
  const Case cases[] = {
      {keyword + "received/inside.dat\nEND\n", {}, ""},
      {keyword + "received/deeper/deep.dat\nEND\n", {}, ""},
      {keyword + "received/deeper/../inside.dat\nEND\n", {}, ""},
      {keyword + "secret\nEND\n", {}, "data file secret"},
      {keyword + "received/../secret\nEND\n", {}, "data file received/../secret"},
      {keyword + "received/link.dat\nEND\n", {}, "data file received/link.dat"},
      {keyword + folder + "/secret\nEND\n", {}, "data file " + folder + "/secret"},
      {keyword + "received_too/other.dat\nEND\n", {}, "data file received_too/other.dat"},
      {keyword + "received/../received/inside.dat.gz\nEND\n", {}, ""},  // no such file: reported
      {keyword + "received/inside.dat palette: received/ramp.cpt\nEND\n", {}, ""},
      {keyword + "received/inside.dat palette: viridis\nEND\n", {}, ""},
      {keyword + "received/inside.dat palette: secret.cpt\nEND\n", {}, "palette file secret.cpt"},
      {keyword + "received/inside.dat palette: received/link.cpt\nEND\n", {},
       "palette file received/link.cpt"},
      {positional_setup("secret"), {}, "data file secret"},
      {positional_setup("received/inside.dat", "-i secret"), {}, "data file secret"},
      {positional_setup("received/inside.dat", "--palette secret.cpt"), {},
       "palette file secret.cpt"},
      // What the command line names instead is not the setup file's to answer for.
      {keyword + "secret palette: secret.cpt\nEND\n", {"-i", "secret", "--palette", "secret.cpt"},
       ""},
      {keyword + "secret\nEND\n", {"-i", "received/inside.dat"}, ""},
      {positional_setup("received/inside.dat", "-i secret"), {"-i", "received/inside.dat"}, ""},
  };
  for (const Case& c : cases) {
    write("received/run.qrx", c.setup);
    std::vector<std::string> args = {"received/run.qrx", "--safe", "-o", "out.ps"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto result = run_quorix(folder, args);
    const std::string refusal =
        "Refused in safe mode (--safe): the setup file received/run.qrx names the " + c.refused +
        " outside its own folder";
    if (c.refused.empty()) {
      EXPECT_EQ(result.err.find("Refused"), std::string::npos) << c.setup << result.err;
      // The one name that leads to no file is reported as missing, as it is without --safe.
      if (c.setup.find(".gz") == std::string::npos)
        EXPECT_EQ(result.exit_code, 0) << c.setup << result.err;
      else
        EXPECT_NE(result.err.find("does not exist"), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.exit_code, 1) << c.setup;
      EXPECT_NE(result.err.find(refusal), std::string::npos) << c.setup << result.err;
      EXPECT_FALSE(test::file_exists(path("out.ps"))) << c.setup;
    }
    std::filesystem::remove(path("out.ps"));
  }
  // Without --safe the setup file names what it likes.
  write("received/run.qrx", keyword + "secret palette: secret.cpt\nEND\n");
  const auto unsafe = run_quorix(folder, {"received/run.qrx", "-o", "out.ps"});
  EXPECT_EQ(unsafe.exit_code, 0) << unsafe.err;
  EXPECT_NE(read("out.ps").find("password one"), std::string::npos);
}

}  // namespace
}  // namespace quorix
