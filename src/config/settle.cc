// Settling the configuration from the command line and the setup file.
#include "config/settle.h"

#include <algorithm>
#include <utility>

#include "config/modern.h"
#include "config/option_scanner.h"
#include "config/setup_file.h"
#include "text/data_source.h"
#include "util/failure.h"
#include "util/file_names.h"

namespace quorix {
namespace {

// A first argument that begins like an option means that no setup file was given.
bool is_option_word(const std::string& word) {
  return !word.empty() && (word[0] == '-' || word[0] == '/');
}

// In safe mode a name that would run a command through the shell ends the run before anything
// runs or is opened.
void refuse_command(const char* what, const std::string& name, bool is_command) {
  if (is_command)
    fail(std::string("Refused in safe mode (--safe): the ") + what + " " + name +
         " would run a command\n");
}

}  // namespace

SettledConfig settle_configuration(ArgumentList command_line, Reporter& reporter) {
  SettledConfig settled;
  Config& config = settled.config;
  config.run.command_line = std::move(command_line);
  const ArgumentList& args = config.run.command_line;
  const bool setup_given = !is_option_word(args[1]);
  const int first_option = setup_given ? 2 : 1;
  if (setup_given) settled.setup_file = args[1];
  // Safe mode is decided once, before anything is read: the word --safe anywhere on the command
  // line makes the run safe, even where an option takes it as its value (a label, a title), and
  // nothing read later turns it off. The setup file itself may be a command.
  config.run.safe = std::find(args.begin() + 1, args.end(), "--safe") != args.end();
  if (setup_given && config.run.safe)
    refuse_command("setup file", args[1], DataSource::resolve(args[1]).runs_command());
  // The present-day defaults come first, so that the setup file and every option override them.
  // Only an option counts: "-T --modern" is a title.
  if (meets_long_option(args, first_option, "modern")) apply_modern_defaults(config);

  ArgumentList extra_options;
  if (setup_given) extra_options = read_setup_file(args[1], config, reporter);
  settled.next_index = scan_options(config, extra_options, first_option, reporter);
  settle_modern_defaults(config);

  if (config.run.safe) {
    if (config.data.input_file)
      refuse_command("data source", *config.data.input_file,
                     DataSource::resolve(*config.data.input_file).runs_command());
    if (config.output.file)
      refuse_command("output", *config.output.file, names_output_pipe(*config.output.file));
  }
  require_input_file(config);
  return settled;
}

}  // namespace quorix
