// A reporter that keeps what a run tells it, for tests to read.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "util/reporter.h"

namespace quorix::test {

/// Keeps every message: all of them in their order, and those of each kind.
class RecordingReporter final : public Reporter {
 public:
  void write(ReportKind kind, std::string_view text) override {
    all_ += text;
    by_kind_[static_cast<std::size_t>(kind)] += text;
  }

  /// Every message, in the order they came.
  const std::string& text() const { return all_; }
  /// The messages of one kind.
  const std::string& of(ReportKind kind) const { return by_kind_[static_cast<std::size_t>(kind)]; }

 private:
  std::string all_;
  std::array<std::string, 3> by_kind_;
};

/// A reporter that drops every message, for calls whose messages a test does not look at.
inline Reporter& no_reporter() {
  static SilentReporter silent;  // keeps nothing
  return silent;
}

}  // namespace quorix::test
