// The reporter of a run at the console: every message on the error stream, as it comes.
#pragma once

#include "util/reporter.h"

namespace quorix {

/// Writes each message to the error stream at once, so that it keeps its place among the other
/// lines there (the reports of a failure, Ghostscript's and gzip's own words).
class ConsoleReporter final : public Reporter {
 public:
  void write(ReportKind kind, std::string_view text) override;
};

}  // namespace quorix
