// Cells centred on the points, drawn by the program and compared with matplotlib's
// pcolormesh(shading='nearest') as rendered pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_util.h"

namespace quorix {
namespace {

// matplotlib as the oracle: tests/render/cells_vs_matplotlib.py draws a grid with one missing
// value both ways and compares the pictures at every cell's centre (within 2/255). matplotlib is
// a peer, not a dependency: without it the test is skipped, unless QUORIX_REQUIRE_MATPLOTLIB is
// set (as `make unit-tests` sets it).
class CellsLikeMatplotlib : public testing::TestWithParam<const char*> {
 protected:
  // The system's Python, which the distribution's matplotlib belongs to, else the first one.
  static std::string python() {
    return test::file_exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  }
};

TEST_P(CellsLikeMatplotlib, AgreeAtEveryCellCentre) {
  if (!test::shell(python() + " -c 'import matplotlib, numpy'").ok) {
    if (std::getenv("QUORIX_REQUIRE_MATPLOTLIB") != nullptr) FAIL() << "matplotlib is missing";
    GTEST_SKIP() << "matplotlib is not installed";
  }
  const test::TempFolder folder;
  const test::CommandResult compared =
      test::shell(python() + " " +
                  test::shell_quote(test::source_dir() + "/tests/render/cells_vs_matplotlib.py") +
                  " " + test::shell_quote(test::quorix_binary()) + " " +
                  test::shell_quote(folder.path()) + " " + GetParam() + " 2>&1");
  EXPECT_TRUE(compared.ok) << compared.output;
}

// The vector grid, its compact form, the image form at two resolutions, in colour.
INSTANTIATE_TEST_SUITE_P(Forms, CellsLikeMatplotlib,
                         testing::Values("--vector", "--vector -S", "--image=300",
                                         "--image=100"));

}  // namespace
}  // namespace quorix
