// End to end: the document replaces a file only when complete, and safe mode runs no command.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "test_util/rendering.h"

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

// Ids of nobody's account: the kernel needs no account to give a file to them.
constexpr uid_t other_user = 12345;
constexpr gid_t other_group = 12346;
constexpr uid_t nobody = 65534;  // a real account: the program runs as it

// What `stat` tells of a file: its permission bits (set-id bits included), owner, group, inode.
struct FileFacts {
  unsigned mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  ino_t inode = 0;
};

FileFacts facts_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return {info.st_mode & 07777u, info.st_uid, info.st_gid, info.st_ino};
}

// Gives `path` (a link itself, not what it leads to) to `uid` and `gid`, then the mode `mode`
// (after the owner: a change of owner clears set-id bits).
void give(const std::string& path, uid_t uid, gid_t gid, mode_t mode = 0) {
  ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
  if (mode != 0) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  }
}

bool is_document(const std::string& text) { return text.ends_with("showpage\n%eof\n"); }

class SafeOutput : public test::FolderTest {
 protected:
  // Whether a file written beside a target is still there.
  bool partial_left() const {
    for (const std::string& name : names())
      if (name.find(".quorix-partial-") != std::string::npos) return true;
    return false;
  }
  // The same in every folder under the test's own.
  bool partial_anywhere() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.path().filename().string().find(".quorix-partial-") != std::string::npos)
        return true;
    }
    return false;
  }
  // Runs the program in the folder as the user `uid` (0: as the test runs).
  test::RunResult run_as(uid_t uid, const std::vector<std::string>& args) const {
    std::string command = "cd " + shell_quote(folder) + " && ";
    if (uid != 0)
      command += "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(uid) +
                 " --clear-groups ";
    command += shell_quote(test::quorix_binary());
    for (const std::string& arg : args) command += " " + shell_quote(arg);
    command += " </dev/null >.stdout 2>.stderr";
    const int status = std::system(command.c_str());
    test::RunResult result;
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    result.out = read(".stdout");
    result.err = read(".stderr");
    return result;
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

// Starts the program with `args` in the folder as the user `uid` (0: as the test runs), its
// console streams into files; the process id.
pid_t start_quorix(const std::string& folder, const std::vector<std::string>& args,
                   uid_t uid = 0) {
  const std::string as_user = uid == 0 ? "" : "setpriv --reuid=" + std::to_string(uid) +
                                                  " --regid=" + std::to_string(uid) +
                                                  " --clear-groups ";
  std::vector<std::string> words = {"/bin/sh", "-c",
                                    "cd " + shell_quote(folder) + " && exec " + as_user +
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

// The kernel follows a link in a folder that is sticky and writable by all (/tmp) only when it
// belongs to the follower or to the folder's owner; the program resolves the links of its output
// itself and must hold to the same rule, on every link of a chain and every link to a folder on
// the way. Links with relative targets lead from their own folder.
TEST_F(SafeOutput, LinksAreFollowedOnlyWhereTheKernelWouldFollowThem) {
  if (geteuid() != 0) GTEST_SKIP() << "gives links to another user: needs root";
  write("data", grid(5, 5));
  write("victim.ps", old_document);
  chmod(path("victim.ps").c_str(), 0600);
  chmod(folder.c_str(), 0755);  // some rows run as nobody
  struct Folder {
    const char* name;
    uid_t owner;
    mode_t mode;
  };
  // Shared as /tmp is (ours, sticky, writable by all); another user's shared folder; writable by
  // all without the sticky bit; sticky but writable by its owner alone.
  for (const Folder& f : {Folder{"shared", 0, 01777}, {"theirs", other_user, 01777},
                          {"open", 0, 0777}, {"private", 0, 01755}, {"store", 0, 0755},
                          {"sub", 0, 0755}, {"deep", 0, 0755}, {"deep/er", 0, 0755}}) {
    std::filesystem::create_directory(path(f.name));
    give(path(f.name), f.owner, 0, f.mode);
  }
  struct Link {
    std::string name;
    std::string target;
    uid_t owner;
  };
  const Link links[] = {
      {"shared/plot.ps", "../victim.ps", other_user},
      {"shared/dangling.ps", "../store/planted.ps", other_user},
      {"hop.ps", "shared/plot.ps", 0},
      {"shared/mine.ps", "../store/mine.ps", 0},
      {"theirs/plot.ps", "../store/theirs.ps", other_user},
      {"open/plot.ps", "../store/open.ps", other_user},
      {"private/plot.ps", "../store/private.ps", other_user},
      {"shared/chain.ps", "../open/chain.ps", 0},
      {"open/chain.ps", "../store/chain.ps", other_user},
      {"sub/near.ps", "near-real.ps", 0},
      {"sub/up.ps", "../store/up.ps", 0},
      {"two.ps", "sub/two.ps", 0},
      {"sub/two.ps", "../store/two.ps", 0},
      {"deeplink", "deep/er", 0},
      {"deep/er/x.ps", "../y.ps", 0},  // from deep/er, wherever it was reached from
      {"absolute.ps", folder + "/store/absolute.ps", 0},
      {"theirs/nobodys.ps", "../shared/by-nobody.ps", nobody},
      {"shared/dir", "../store", other_user},  // links to folders count on the way too
      {"theirs/dir", "../store", other_user},
  };
  for (const Link& link : links) {
    std::filesystem::create_symlink(link.target, path(link.name));
    give(path(link.name), link.owner, 0);
  }
  struct Case {
    const char* output;
    const char* written;  // the file that gets the document; nullptr: refused
    const char* refused_link;
    uid_t runner = 0;
  };
  const Case cases[] = {
      {"shared/plot.ps", nullptr, "shared/plot.ps"},
      {"shared/plot.ps", nullptr, "shared/plot.ps", nobody},
      {"shared/dangling.ps", nullptr, "shared/dangling.ps"},
      {"hop.ps", nullptr, "shared/plot.ps"},
      {"shared/mine.ps", "store/mine.ps", nullptr},
      {"theirs/plot.ps", "store/theirs.ps", nullptr},          // the folder owner's link
      {"theirs/nobodys.ps", "shared/by-nobody.ps", nullptr, nobody},  // the follower's own
      {"theirs/nobodys.ps", nullptr, "theirs/nobodys.ps"},    // nobody's, followed by root
      {"open/plot.ps", "store/open.ps", nullptr},
      {"private/plot.ps", "store/private.ps", nullptr},
      {"shared/chain.ps", "store/chain.ps", nullptr},
      {"sub/near.ps", "sub/near-real.ps", nullptr},
      {"sub/up.ps", "store/up.ps", nullptr},
      {"two.ps", "store/two.ps", nullptr},
      {"deeplink/x.ps", "deep/y.ps", nullptr},
      {"deeplink/../z.ps", "deep/z.ps", nullptr},  // ".." leaves the folder the link leads to
      {"shared/dir/via.ps", nullptr, "shared/dir"},
      {"theirs/dir/via-theirs.ps", "store/via-theirs.ps", nullptr},
      {"absolute.ps", "store/absolute.ps", nullptr},
  };
  for (const Case& c : cases) {
    const test::RunResult result = run_as(c.runner, {"-i", "data", "-o", c.output});
    if (c.written == nullptr) {
      EXPECT_EQ(result.exit_code, 1) << c.output;
      EXPECT_NE(result.err.find(std::string("Cannot write file ") + c.output +
                                ": the symbolic link " + c.refused_link +
                                " belongs to another user in a sticky folder writable by all, "
                                "and is not followed !\n"),
                std::string::npos)
          << c.output << ": " << result.err;
    } else {
      EXPECT_EQ(result.exit_code, 0) << c.output << ": " << result.err;
      EXPECT_TRUE(is_document(read(c.written))) << c.output << " -> " << c.written;
    }
    EXPECT_FALSE(partial_anywhere()) << c.output;
  }
  EXPECT_EQ(read("victim.ps"), old_document);
  EXPECT_EQ(facts_of(path("victim.ps")).mode, 0600u);
  EXPECT_FALSE(test::file_exists(path("store/planted.ps")));
  EXPECT_FALSE(test::file_exists(path("store/via.ps")));
  EXPECT_FALSE(test::file_exists(path("near-real.ps")));  // the near link's folder is sub/
  for (const Link& link : links)
    EXPECT_TRUE(std::filesystem::is_symlink(path(link.name))) << link.name;
}

TEST_F(SafeOutput, StandardOutputNamedAsAFileReachesItsPipe) {
  write("data", grid(5, 5));
  const test::CommandResult result =
      test::shell("cd " + shell_quote(folder) + " && " + shell_quote(test::quorix_binary()) +
                  " -i data -o /dev/stdout 2>err | cat >piped.ps");
  EXPECT_TRUE(result.ok) << result.output;
  EXPECT_TRUE(is_document(read("piped.ps"))) << read("err");
}

// A replaced file keeps its permissions, its group and (for root) its owner, as an editor's
// save does; set-id bits go, as a write into the file would drop them. A group that cannot be
// kept does not receive the target's group rights.
TEST_F(SafeOutput, AReplacedFileKeepsItsModeGroupAndOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "gives files to other users: needs root";
  write("data", grid(5, 5));
  chmod(folder.c_str(), 0755);
  std::filesystem::create_directory(path("mine"));
  give(path("mine"), nobody, nobody, 0755);
  struct Case {
    uid_t runner;
    mode_t mode;
    uid_t uid;
    gid_t gid;
    mode_t kept_mode;
    gid_t kept_gid;
  };
  const Case cases[] = {
      {0, 0600, 0, 0, 0600, 0},
      {0, 0640, 0, other_group, 0640, other_group},
      {0, 0664, other_user, other_group, 0664, other_group},
      {0, 0444, other_user, 0, 0444, 0},
      {0, 04755, 0, 0, 0755, 0},
      {0, 02775, other_user, other_group, 0775, other_group},
      {nobody, 0604, nobody, nobody, 0604, nobody},
      {nobody, 0660, nobody, other_group, 0600, nobody},
      {nobody, 0664, nobody, other_group, 0644, nobody},
  };
  for (const Case& c : cases) {
    const std::string target = "mine/map.ps";
    write(target, old_document);
    give(path(target), c.uid, c.gid, c.mode);
    const ino_t old_inode = facts_of(path(target)).inode;
    const test::RunResult result = run_as(c.runner, {"-i", "data", "-o", target});
    const std::string row = "mode " + std::to_string(c.mode) + " runner " +
                            std::to_string(c.runner);
    ASSERT_EQ(result.exit_code, 0) << row << ": " << result.err;
    EXPECT_TRUE(is_document(read(target))) << row;
    const FileFacts now = facts_of(path(target));
    EXPECT_EQ(now.mode, c.kept_mode) << row;
    EXPECT_EQ(now.uid, c.runner == 0 ? c.uid : c.runner) << row;
    EXPECT_EQ(now.gid, c.kept_gid) << row;
    EXPECT_NE(now.inode, old_inode) << row << ": written in place";
    EXPECT_EQ(result.err.find("in place"), std::string::npos) << row << ": " << result.err;
    std::filesystem::remove(path(target));
  }
  // The name is replaced: another hard link of the file keeps the old content.
  write("mine/map.ps", old_document);
  ASSERT_EQ(link(path("mine/map.ps").c_str(), path("mine/other.ps").c_str()), 0);
  ASSERT_EQ(run_as(0, {"-i", "data", "-o", "mine/map.ps"}).exit_code, 0);
  EXPECT_TRUE(is_document(read("mine/map.ps")));
  EXPECT_EQ(read("mine/other.ps"), old_document);
}

TEST_F(SafeOutput, ThePartialFileIsNoMoreOpenThanItsTarget) {
  if (geteuid() != 0) GTEST_SKIP() << "gives files to other users: needs root";
  write("head", grid(30, 30));
  write("slow.sh", "cat head; sleep 20; cat head\n");
  write("map.ps", old_document);
  give(path("map.ps"), other_user, other_group, 0600);
  const pid_t pid = start_quorix(folder, {"-i", "<sh slow.sh", "-o", "map.ps"});
  ASSERT_GT(pid, 0);
  std::string partial;
  for (int tries = 0; tries < 200 && partial.empty(); ++tries) {
    for (const std::string& name : names())
      if (name.find(".quorix-partial-") != std::string::npos) partial = name;
    if (partial.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const FileFacts seen = partial.empty() ? FileFacts{} : facts_of(path(partial));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_FALSE(partial.empty()) << "the run never started its document";
  EXPECT_EQ(seen.mode, 0600u);
  EXPECT_EQ(seen.uid, other_user);
  EXPECT_EQ(seen.gid, other_group);
}

// A file we may write whose folder takes no file of ours to replace it is written in place,
// with one line that says so before any data are read. A failure before the document starts
// leaves it as it was; a failure after leaves it empty, not a partial document.
TEST_F(SafeOutput, AFileThatNoNewFileCanReplaceIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as nobody over another user's files: needs root";
  const bool with_eps = test::tools_at_hand({"gs"});
  write("data", grid(5, 5));
  std::string bad = grid(5, 5);
  bad.insert(bad.size() / 2, "1 2 x\n");
  write("bad", bad);
  chmod(folder.c_str(), 0755);
  std::filesystem::create_directory(path("locked"));  // ours; nobody cannot write in it
  std::filesystem::create_directory(path("shared"));  // nobody can create, not replace ours
  chmod(path("shared").c_str(), 01777);
  struct Case {
    const char* output;
    std::vector<std::string> options;
    int exit_code;
    const char* left;  // "document", "old" or "empty"
  };
  const std::vector<std::string> autoscale = {"-i", "data", "-a", "xyz"};
  // Longer than any new document: what is not cut would show after its end.
  const std::string long_old = old_document + std::string(200000, '%') + "\n";
  const Case cases[] = {
      {"locked/map.ps", autoscale, 0, "document"},
      {"shared/map.ps", autoscale, 0, "document"},
      {"locked/map.ps.gz", autoscale, 0, "document"},
      {"locked/map.eps", autoscale, 0, "document"},
      {"locked/map.ps", {"-i", "bad", "-a", "xyz"}, 1, "old"},
      {"locked/map.ps", {"-i", "bad"}, 1, "empty"},
  };
  for (const Case& c : cases) {
    const std::string output = c.output;
    if (output.ends_with(".eps") && !with_eps) continue;
    write(output, long_old);
    give(path(output), other_user, other_group, 0666);
    const FileFacts before = facts_of(path(output));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-o", output});
    const test::RunResult result = run_as(nobody, args);
    const std::string row = output + " " + c.options[1];
    EXPECT_EQ(result.exit_code, c.exit_code) << row << ": " << result.err;
    const std::string note =
        "Writing file " + output + " in place, as no file can replace it: the write is not atomic\n";
    const std::size_t noted = result.err.find(note);
    EXPECT_NE(noted, std::string::npos) << row << ": " << result.err;
    EXPECT_EQ(test::count_of(result.err, "in place"), 1) << row << ": " << result.err;
    if (c.options.size() > 2) {
      EXPECT_LT(noted, result.err.find("Autoscale")) << row << ": noted after the data were read";
    }
    const std::string left = read(output);
    if (std::string(c.left) == "document") {
      const std::string text = output.ends_with(".gz") ? test::gunzip_file(path(output)) : left;
      EXPECT_TRUE(output.ends_with(".eps") ? text.starts_with("%!PS-Adobe-3.0 EPSF-3.0")
                                           : is_document(text))
          << row;
    } else {
      EXPECT_EQ(left, std::string(c.left) == "old" ? long_old : "") << row;
    }
    const FileFacts after = facts_of(path(output));
    EXPECT_EQ(after.inode, before.inode) << row;
    EXPECT_EQ(after.mode, 0666u) << row;
    EXPECT_EQ(after.uid, other_user) << row;
    EXPECT_EQ(after.gid, other_group) << row;
    EXPECT_FALSE(partial_anywhere()) << row;
    std::filesystem::remove(path(output));
  }
}

TEST_F(SafeOutput, AnEndingSignalEmptiesAFileWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as nobody over another user's file: needs root";
  write("head", grid(80, 80));  // more than the writer buffers before the pause
  write("slow.sh", "cat head; sleep 20; cat head\n");
  chmod(folder.c_str(), 0755);
  std::filesystem::create_directory(path("locked"));
  write("locked/map.ps", old_document);
  give(path("locked/map.ps"), other_user, other_group, 0666);
  const pid_t pid = start_quorix(folder, {"-i", "<sh slow.sh", "-o", "locked/map.ps"}, nobody);
  ASSERT_GT(pid, 0);
  // Wait until the new document has replaced the old content in part.
  std::string seen;
  for (int tries = 0; tries < 200; ++tries) {
    seen = read("locked/map.ps");
    if (seen.size() > 1000 && seen != old_document) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_GT(seen.size(), 1000u) << "the run never wrote its document: " << read("err");
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(read("locked/map.ps"), "");
}

TEST_F(SafeOutput, ABindMountedFileIsWrittenInPlace) {
  if (!test::shell("unshare -m true").ok) GTEST_SKIP() << "no mount namespace to bind a file in";
  write("data", grid(5, 5));
  write("outside.ps", old_document);
  write("map.ps", "");
  const test::CommandResult result = test::shell(
      "cd " + shell_quote(folder) + " && unshare -m sh -c 'mount --bind outside.ps map.ps && " +
      "exec \"$0\" -i data -a xyz -o map.ps' " + shell_quote(test::quorix_binary()));
  EXPECT_TRUE(result.ok) << result.output;
  EXPECT_NE(result.output.find("Writing file map.ps in place, as no file can replace it: the "
                               "write is not atomic\n"),
            std::string::npos)
      << result.output;
  EXPECT_TRUE(is_document(read("outside.ps")));
  EXPECT_FALSE(partial_left());
}

}  // namespace
}  // namespace quorix
