// The console's reporter.
#include "app/console_reporter.h"

#include <iostream>

namespace quorix {

void ConsoleReporter::write(ReportKind, std::string_view text) {
  std::cerr << text;
  std::cerr.flush();
}

}  // namespace quorix
