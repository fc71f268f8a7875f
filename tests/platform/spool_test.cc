#include "platform/spool.h"

#include <gtest/gtest.h>

#include <string>

namespace quorix::platform {
namespace {

// Text read back whole and in order, from memory or from the file it moved to past the limit;
// the spool can be used again after it is drained.
TEST(Spool, GivesBackWhatWasWrittenFromMemoryOrFile) {
  for (const std::size_t limit : {std::size_t{1} << 20, std::size_t{10}}) {
    Spool spool(limit);
    std::string written;
    for (int k = 0; k < 5000; ++k) {
      const std::string piece = std::to_string(k) + (k % 7 == 0 ? "\n" : " ");
      spool.write(piece);
      written += piece;
    }
    EXPECT_EQ(spool.on_file(), limit == 10) << limit;
    EXPECT_EQ(spool.size(), written.size());
    for (int round = 0; round < 2; ++round) {
      std::string read;
      spool.drain([&read](std::string_view piece) { read.append(piece); });
      EXPECT_EQ(read, written) << limit;
      EXPECT_EQ(spool.size(), 0u);
      spool.write(written);
    }
  }
}

}  // namespace
}  // namespace quorix::platform
