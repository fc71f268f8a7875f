// The program's entry and its run sequence.
#pragma once

#include <string>

#include "config/config.h"

namespace quorix {

/// The whole program: banner, usage screen or one run, elapsed time. Returns the exit code.
int program_main(int argc, char** argv);

/// Writes the usage screen to the error stream and ends the program with `code`.
[[noreturn]] void print_usage(int code);

/// One run over the arguments in `settings.command_line`; returns after a complete run, with
/// whether the document was written without a failure.
bool run();

/// Puts every process-wide record back to the state a run starts from, closing the data source
/// and the document if they are open (tests and fuzzing make many runs in one process).
void reset_run_state();

/// "Elapsed time: ... s = ... min\n" for a run of `ticks` hundredths of a second.
std::string elapsed_time_text(long long ticks);

}  // namespace quorix
