// A fixture for tests that work in a temporary folder of their own.
#include "test_util/folder_test.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quorix::test {

// fill_folder runs after folder is set, so an override can write into it through write() or
// path().
void FolderTest::SetUp() {
  folder = make_temp_folder();
  fill_folder();
}

void FolderTest::TearDown() {
  std::error_code ignored;
  // The folder stays when the test failed. When SetUp never made it, as in a skipped
  // RenderingTest, folder is empty and nothing is removed.
  if (!folder.empty() && !HasFailure()) std::filesystem::remove_all(folder, ignored);
}

std::string FolderTest::write(const std::string& name, const std::string& text) const {
  write_file(path(name), text);
  return path(name);
}

// Sorting makes the list independent of the order the directory yields entries in.
std::vector<std::string> FolderTest::names() const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name != ".stdin" && name != ".stdout" && name != ".stderr") found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

void RenderingTest::draw(const std::vector<std::string>& args) {
  const RunResult result = run_quorix(folder, args);
  ASSERT_EQ(result.exit_code, 0) << result.err;
}

// args[3] is the output slot of {"-i", data, "-o", plain}, so the second run differs only in its
// output name and in extra, appended after options. A fatal failure in the first run stops before
// the second.
void RenderingTest::draw_twice(const std::string& data, const std::vector<std::string>& options,
                               const std::string& plain, const std::string& other,
                               const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"-i", data, "-o", plain};
  args.insert(args.end(), options.begin(), options.end());
  ASSERT_NO_FATAL_FAILURE(draw(args));
  args[3] = other;
  args.insert(args.end(), extra.begin(), extra.end());
  draw(args);
}

void RenderingTest::SetUp() {
  // The tools first: a skipped test needs no folder.
  if (tools_at_hand({"gs"})) FolderTest::SetUp();
}

}  // namespace quorix::test
