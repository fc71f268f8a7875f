// The fatal exit and the waits for the user.
#include "platform/console.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace quorix {
namespace {

ExitHandler exit_handler = nullptr;
std::array<void (*)(), 8> exit_cleanups{};
int exit_cleanup_count = 0;

// Longest run of characters discarded while waiting for a line end.
constexpr int wait_limit = 32535;

}  // namespace

void set_exit_handler(ExitHandler handler) { exit_handler = handler; }

void add_exit_cleanup(void (*cleanup)()) {
  for (int i = 0; i < exit_cleanup_count; ++i)
    if (exit_cleanups[static_cast<std::size_t>(i)] == cleanup) return;
  if (exit_cleanup_count < static_cast<int>(exit_cleanups.size()))
    exit_cleanups[static_cast<std::size_t>(exit_cleanup_count++)] = cleanup;
}

void exit_program(int code) {
  // Each clean-up runs once even if it ends up here again.
  while (exit_cleanup_count > 0) exit_cleanups[static_cast<std::size_t>(--exit_cleanup_count)]();
  std::cout.flush();
  std::cerr.flush();
  if (exit_handler != nullptr) exit_handler(code);
  std::exit(code);
}

void discard_input_line() {
  // Standard input is read through C stdio so that nothing beyond the line end is consumed from
  // a terminal; what a pipe delivers past it may be buffered, which is harmless here.
  for (int count = 0; count < wait_limit; ++count) {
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
