// What a run tells the person at the console beside its document: its account of the work (the
// files read, the ranges found, the statistics), warnings and hints. Every layer writes through a
// reporter that is passed down to it; only the program's shell decides where the text goes.
#pragma once

#include <string_view>

namespace quorix {

/// What a message is.
enum class ReportKind {
  account,  ///< What the run does and found: files read, ranges, statistics.
  warning,  ///< Something went wrong or was set aside, and the run goes on.
  hint,     ///< How to get what was probably meant.
};

/// The receiver of a run's messages.
class Reporter {
 public:
  virtual ~Reporter() = default;

  /// Takes `text` as it is to stand, line ends included; a line may come in several pieces.
  virtual void write(ReportKind kind, std::string_view text) = 0;

  void account(std::string_view text) { write(ReportKind::account, text); }
  void warning(std::string_view text) { write(ReportKind::warning, text); }
  void hint(std::string_view text) { write(ReportKind::hint, text); }
};

/// A reporter that drops every message (fuzzing, and code that has nobody to tell).
class SilentReporter final : public Reporter {
 public:
  void write(ReportKind, std::string_view) override {}
};

}  // namespace quorix
