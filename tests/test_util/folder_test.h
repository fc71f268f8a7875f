// A fixture for tests that work in a temporary folder of their own.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"
#include "test_util/rendering.h"

namespace quorix::test {

/// A test in a fresh temporary folder, made before it and removed after it when it passed; the
/// folder of a failed test stays for a look (some tests leave hundreds of megabytes).
class FolderTest : public testing::Test {
 protected:
  /// Makes the folder and fills it.
  void SetUp() override;
  void TearDown() override;
  /// Writes what the fixture's tests find in their folder; nothing unless overridden.
  virtual void fill_folder() {}

  /// The path of `name` in the folder.
  std::string path(const std::string& name) const { return folder + "/" + name; }
  /// Writes `text` into the file `name` of the folder; its path.
  std::string write(const std::string& name, const std::string& text) const;
  /// The content of the file `name` of the folder ("" when it cannot be read).
  std::string read(const std::string& name) const { return read_file(path(name)); }
  /// The names in the folder, sorted, without the files that hold a run's console streams.
  std::vector<std::string> names() const;

  std::string folder;
};

/// A test that draws documents in a folder of its own and looks at them as rendered. It is
/// skipped when Ghostscript is missing, or fails then when QUORIX_REQUIRE_GS is set.
class RenderingTest : public FolderTest {
 protected:
  /// Checks that Ghostscript is at hand, then does as FolderTest.
  void SetUp() override;
  /// Runs the program with `args` in the folder; the run must succeed.
  void draw(const std::vector<std::string>& args);
  /// Draws the data file `data` with `options` twice: into `plain`, and with `extra` added into
  /// `other`, two documents that differ by what `extra` asks for. Both runs must succeed.
  void draw_twice(const std::string& data, const std::vector<std::string>& options,
                  const std::string& plain, const std::string& other,
                  const std::vector<std::string>& extra);
  /// The document `name` of the folder rendered; see render_document.
  Picture render(const std::string& name, const RenderOptions& options = {}) {
    return render_document(path(name), options);
  }
};

}  // namespace quorix::test
