// The waits for the person at the console.
#pragma once

namespace quorix {

/// Discards standard input up to and including the next line end, at most `line_skip_limit`
/// characters. Returns at once at the end of standard input.
void discard_input_line();

/// Writes "Press ENTER to continue...\n" to standard output, then waits as `discard_input_line`.
void press_enter_to_continue();

}  // namespace quorix
