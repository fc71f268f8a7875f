// A run as an object: the elapsed-time report, and two maps drawn in one process.
#include "app/run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

struct ElapsedCase {
  long long ticks;
  const char* text;
};

constexpr ElapsedCase elapsed_cases[] = {
    {5, "Elapsed time: 0.05 s = 0.000833 min\n"}, {35, "Elapsed time: 0.35 s = 0.00583 min\n"},
    {1234, "Elapsed time: 12.3 s = 0.206 min\n"}, {200050, "Elapsed time: 2e+03 s = 33.3 min\n"},
    {0, "Elapsed time: 0 s = 0 min\n"},
};

TEST(ElapsedTimeText, ThreeSignificantDigitsWithoutTrailingZeros) {
  for (const ElapsedCase& c : elapsed_cases) EXPECT_EQ(elapsed_time_text(c.ticks), c.text);
}

// `scans` scans of `points` points with z from a mix of sines; the scans are ragged when
// `ragged` is set.
std::string wave_data(int scans, int points, bool ragged) {
  return test::grid_data({.scans = scans, .points = points,
                          .notes = "wave note one\nwave note two\n",
                          .ragged = {.cycle = ragged ? 5 : 0},
                          .z = [](const test::GridPoint& p) {
                            return 5 + 4 * std::sin(p.i * 0.7) * std::cos(p.j * 0.4);
                          },
                          .xy_format = "%f", .z_format = "%f"});
}

// Two runs that share nothing but the process: different data, forms, colours, formulas with
// random() (whose generator each run owns), autoscale, logarithmic z, a gray formula.
class TwoRunsInOneProcess : public test::FolderTest {
 protected:
  static void SetUpTestSuite() {
    // The map polls the controlling terminal for keys; runs on two threads must not share it.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty >= 0) {
      ioctl(tty, TIOCNOTTY);
      ::close(tty);
    }
  }

  void SetUp() override {
    FolderTest::SetUp();
    test::write_file(folder + "/a.dat", wave_data(30, 40, false));
    test::write_file(folder + "/b.dat", wave_data(25, 30, true));
    first = {"quorix", "-i", folder + "/a.dat", "-o", folder + "/a.ps", "-S", "-c", "r", "-C",
             "3;11;6", "-Z", "z+random(0.5)", "-T", "first {/Symbol a}", "-K", "-8", "1.03", "0.8"};
    second = {"quorix", "-i", folder + "/b.dat", "-o", folder + "/b.ps", "-R", "0.4", "-FC", "-n",
              "-l", "-a", "xyz", "-G", "sqrt(x)+random(0.01)", "-L", "x", "y"};
    // Each document as its own process writes it.
    for (const auto* args : {&first, &second}) {
      const std::vector<std::string> options(args->begin() + 1, args->end());
      const test::RunResult result = test::run_quorix(folder, options);
      ASSERT_EQ(result.exit_code, 0) << result.err;
    }
    first_document = test::read_file(folder + "/a.ps");
    second_document = test::read_file(folder + "/b.ps");
    ASSERT_NE(first_document, second_document);
  }

  std::vector<std::string> first, second;
  std::string first_document, second_document;
};

TEST_F(TwoRunsInOneProcess, OneAfterTheOtherEachGivesItsOwnProcessDocument) {
  for (int round = 0; round < 2; ++round) {
    const test::InProcessRun a = test::run_arguments_in_process(first);
    const test::InProcessRun b = test::run_arguments_in_process(second);
    ASSERT_FALSE(a.failed) << a.failure.message;
    ASSERT_FALSE(b.failed) << b.failure.message;
    EXPECT_TRUE(a.written && b.written);
    EXPECT_EQ(a.document, first_document) << "round " << round;
    EXPECT_EQ(b.document, second_document) << "round " << round;
  }
}

TEST_F(TwoRunsInOneProcess, InterleavedEachGivesItsOwnProcessDocument) {
  test::InProcessRun a, b;
  std::thread other([&] { b = test::run_arguments_in_process(second); });
  a = test::run_arguments_in_process(first);
  other.join();
  ASSERT_FALSE(a.failed) << a.failure.message;
  ASSERT_FALSE(b.failed) << b.failure.message;
  EXPECT_EQ(a.document, first_document);
  EXPECT_EQ(b.document, second_document);
}

TEST_F(TwoRunsInOneProcess, AFailedRunLeavesTheNextUntouched) {
  std::vector<std::string> broken = first;
  broken[2] = folder + "/missing.dat";
  const test::InProcessRun failed = test::run_arguments_in_process(broken);
  EXPECT_TRUE(failed.failed);
  EXPECT_EQ(failed.failure.message, "File " + folder + "/missing.dat does not exist!\n");
  EXPECT_EQ(failed.failure.exit_code, 1);
  EXPECT_EQ(test::run_arguments_in_process(first).document, first_document);
}

}  // namespace
}  // namespace quorix
