// What the harnesses of the files a run reads whole (setup files, palettes) share: a folder of
// their own for the file an input is written into, and the names that are no regular file, which
// a reader must refuse before it reads a byte of them.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::fuzz {

/// A folder of this process's own, made at the first call and removed when the process exits.
inline const std::string& scratch_folder() {
  // Never destroyed: the handler that removes the folder at exit runs after static destructors.
  static const std::string& folder = *new std::string([] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/quorix_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_folder(), ignored);
    });
    return pattern;
  }());
  return folder;
}

/// Writes `text` into the file `name` of the scratch folder, replacing it; its path.
inline std::string write_scratch_file(const std::string& name, std::string_view text) {
  const std::string path = scratch_folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  return path;
}

/// Makes the file `path` `size` bytes long; what it gains reads as zero bytes and takes no disk.
inline void grow_file(const std::string& path, std::uint64_t size) {
  if (truncate(path.c_str(), static_cast<off_t>(size)) != 0) std::abort();
}

/// Names that are no regular file: a device, a link to it, a FIFO without a writer (opened to
/// read, it waits for ever) and a folder, made in the scratch folder.
inline std::vector<std::string> special_files() {
  const std::string& folder = scratch_folder();
  mkfifo((folder + "/fifo").c_str(), 0600);
  mkdir((folder + "/folder").c_str(), 0700);
  symlink("/dev/zero", (folder + "/zero").c_str());
  return {"/dev/zero", folder + "/zero", folder + "/fifo", folder + "/folder"};
}

/// Runs `check` under an alarm: a reader that waits on a FIFO or reads a device without end ends
/// the process instead of keeping the fuzzer waiting before its first input.
template <typename Check>
void within_seconds(unsigned seconds, Check check) {
  signal(SIGALRM, SIG_DFL);
  alarm(seconds);
  check();
  alarm(0);
}

/// Aborts, a finding for the fuzzer, when a refusal was not the one expected.
inline void require_refusal(const std::string& got, const std::string& expected) {
  if (got == expected) return;
  std::fprintf(stderr, "expected the refusal [%s]\ngot [%s]\n", expected.c_str(), got.c_str());
  std::abort();
}

}  // namespace quorix::fuzz
