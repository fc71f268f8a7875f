// Settling a run's configuration from its command line: the present-day defaults, the setup file
// and its option words, the options, and the refusals of safe mode.
#pragma once

#include <optional>
#include <string>

#include "config/config.h"
#include "util/reporter.h"

namespace quorix {

/// The configuration as a command line settles it.
struct SettledConfig {
  Config config;
  /// The setup file that was read (the first argument when it is no option).
  std::optional<std::string> setup_file;
  /// Where the scan of the command line stopped: a word left there is reported once the run has
  /// done what comes before that report (see `require_no_leftover`).
  int next_index = 1;
};

/// Settles the configuration of `command_line` (element 0 the program's name, at least one more
/// word): --modern's defaults first when the options give it, then the setup file when the first
/// word is none of the options, its option words, the command line's options, and what --modern
/// leaves to be settled at the end. Safe mode holds when the word --safe stands anywhere on the
/// command line, even as an option's value. In safe mode a setup file, data source or output
/// that would run a command is refused before anything runs or is opened, and so is a data file
/// or palette file that the setup file names (and the command line does not replace) outside the
/// setup file's folder. Fails when no data file was named.
SettledConfig settle_configuration(ArgumentList command_line, Reporter& reporter);

}  // namespace quorix
