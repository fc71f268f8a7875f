// The program's release, as the banner and --version name it.
#pragma once

namespace quorix {

/// The release's name in the banner that starts every run's report.
inline constexpr const char* release_name = "December 2026";

}  // namespace quorix
