// Helpers shared by the tests: clean global state, temporary folders, running the program.
#pragma once

#include <string>

namespace quorix::test {

/// Puts every process-wide record back to the state a run starts from.
void reset_globals();

}  // namespace quorix::test
