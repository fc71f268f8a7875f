// What the harnesses of the two setup formats share: the report of reading a setup file, and the
// refusals every setup reader owes before it reads a byte of what is no regular file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "config/setup_file.h"
#include "fuzz_files.h"
#include "fuzz_support.h"

namespace quorix::fuzz {

/// The report that reading the setup file `name` ends with; empty when it was read.
inline std::string report_of_setup(const std::string& name) {
  std::string message;
  run_input([&] {
    try {
      SilentReporter reporter;
      Config config;
      read_setup_file(name, config, reporter);
    } catch (const Failure& failure) {
      message = failure.message;
      throw;
    }
  });
  return message;
}

/// Within ten seconds: every special file is refused by name, and the command `endless`, which
/// gives more than the limit, is cut off.
inline void require_setup_refusals(const std::string& endless) {
  within_seconds(10, [&] {
    for (const std::string& name : special_files())
      if (report_of_setup(name).find("\nSetup file " + name + " is ") != 0) {
        std::fprintf(stderr, "a special file was read as a setup file: %s\n", name.c_str());
        std::abort();
      }
    require_refusal(report_of_setup(endless),
                    "\nSetup file " + endless + " is larger than 1 MB (1048576 bytes)\n");
  });
}

}  // namespace quorix::fuzz
