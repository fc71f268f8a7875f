// The waits for the person at the console.
#include "platform/console.h"

#include <cstdio>
#include <iostream>

#include "util/line_limit.h"

namespace quorix {

void discard_input_line() {
  // Standard input is read through C stdio so that nothing beyond the line end is consumed from
  // a terminal; what a pipe delivers past it may be buffered, which is harmless here.
  for (std::size_t count = 0; count < line_skip_limit; ++count) {
    const int c = std::getchar();
    if (c == EOF || c == '\n') return;
  }
}

void press_enter_to_continue() {
  std::cout << "Press ENTER to continue...\n";
  std::cout.flush();
  discard_input_line();
}

}  // namespace quorix
