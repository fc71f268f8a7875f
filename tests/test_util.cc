// Helpers shared by the tests.
#include "test_util.h"

#include "driver/settings.h"

namespace quorix::test {

void reset_globals() { settings = Settings{}; }

}  // namespace quorix::test
