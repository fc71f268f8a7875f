// The entry and the run sequence.
#include "driver/run.h"

#include <iostream>

#include "util/console.h"
#include "util/number_format.h"
#include "util/platform.h"

namespace quorix {

// Ticks count at 100 per second: 6000 ticks give "60 s = 1 min", each number through general_text
// with 3 as its second argument.
std::string elapsed_time_text(long long ticks) {
  const double seconds = static_cast<double>(ticks) / 100.0;
  const double minutes = seconds / 60.0;
  return "Elapsed time: " + general_text(seconds, 3) + " s = " + general_text(minutes, 3) +
         " min\n";
}

void print_usage(int code) { exit_program(code); }

bool run() { return true; }

int program_main(int argc, char** argv) {
  const long long start = platform::clock_ticks();
  settings.command_line.assign(argv, argv + argc);
  // With no argument after the program name, print_usage(0) is reached before run.
  if (argc < 2) print_usage(0);
  const bool written = run();
  std::cerr << elapsed_time_text(platform::clock_ticks() - start);
  // 0 when run reports success, else 1.
  return written ? 0 : 1;
}

}  // namespace quorix
