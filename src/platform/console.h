// The fatal exit shared by every report, and the waits for the person at the console.
#pragma once

namespace quorix {

/// Ends the program with `code` after the registered clean-ups (terminal mode, open document,
/// child processes) have run and the console streams are flushed.
[[noreturn]] void exit_program(int code);

/// A replacement for the final step of `exit_program`; it must not return (it may throw). Test
/// harnesses use it to end one input and go on with the next. nullptr restores the default.
using ExitHandler = void (*)(int code);
void set_exit_handler(ExitHandler handler);

/// Registers a clean-up that `exit_program` runs before it ends the program, latest first.
/// Registering the same function twice keeps one entry.
void add_exit_cleanup(void (*cleanup)());

/// Discards standard input up to and including the next line end, at most 32535 characters.
/// Returns at once at the end of standard input.
void discard_input_line();

/// Writes "Press ENTER to continue...\n" to standard output, then waits as `discard_input_line`.
void press_enter_to_continue();

}  // namespace quorix
