// Settling the configuration from the command line and the setup file.
#include "config/settle.h"

#include <algorithm>
#include <utility>

#include "config/modern.h"
#include "config/option_scanner.h"
#include "config/setup_file.h"
#include "platform/platform.h"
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

/// Whether the resolved `path` is `folder` or lies below it (both absolute, without links).
bool lies_within(const std::string& path, const std::string& folder) {
  if (!path.starts_with(folder)) return false;
  return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

// In safe mode a file the setup file names must lie in the setup file's folder or below it, once
// links and ".." are resolved: a setup file received from others cannot make the run read (and
// show the first lines of) any file the user may read. A name that leads to no file reads nothing
// here; opening it later reports it as missing.
void refuse_outside(const char* what, const std::string& name, const std::string& setup_name) {
  const std::optional<std::string> path = platform::resolved_path(name);
  if (!path) return;
  const std::optional<std::string> folder =
      platform::resolved_path(platform::folder_of(setup_name));
  if (folder && lies_within(*path, *folder)) return;
  fail("Refused in safe mode (--safe): the setup file " + setup_name + " names the " + what + " " +
       name + " outside its own folder; in safe mode a setup file may name only files in " +
       "its folder or below it\n");
}

/// The files a configuration names that safe mode keeps a setup file's hands off.
struct NamedFiles {
  std::optional<std::string> data;
  std::optional<std::string> palette;
};

/// Takes the named files out of `config`, leaving them unnamed. While the command line is read
/// they are held apart, so that a name it gives is told from one the setup file gave (no option
/// unnames either of them).
NamedFiles take_named_files(Config& config) {
  return {std::exchange(config.data.input_file, std::nullopt),
          std::exchange(config.map.palette, std::nullopt)};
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

  const NamedFiles defaults = take_named_files(config);
  ArgumentList extra_options;
  if (setup_given) extra_options = read_setup_file(args[1], config, reporter);
  // The setup file's option words are its own; the command line comes after them.
  scan_options(config, extra_options, static_cast<int>(args.size()), reporter);
  const NamedFiles by_setup = take_named_files(config);
  settled.next_index = scan_options(config, {}, first_option, reporter);
  const bool data_by_setup = !config.data.input_file && by_setup.data;
  const bool palette_by_setup = !config.map.palette && by_setup.palette;
  // What the command line left unnamed keeps the setup file's name, else the default.
  if (!config.data.input_file)
    config.data.input_file = by_setup.data ? by_setup.data : defaults.data;
  if (!config.map.palette)
    config.map.palette = by_setup.palette ? by_setup.palette : defaults.palette;
  settle_modern_defaults(config);
  // Relief shading lights the colour of a cell by its slope; a rod is a stroke with no slope.
  if (config.map.shade && config.map.form == MapForm::rods)
    fail("--shade lights the cells of the map, and rods (-R) have none: drop -R or --shade\n");

  if (config.run.safe) {
    if (config.data.input_file)
      refuse_command("data source", *config.data.input_file,
                     DataSource::resolve(*config.data.input_file).runs_command());
    if (config.output.file)
      refuse_command("output", *config.output.file, names_output_pipe(*config.output.file));
    if (data_by_setup && DataSource::resolve(*config.data.input_file).is_file())
      refuse_outside("data file", *config.data.input_file, args[1]);
    if (palette_by_setup) refuse_outside("palette file", *config.map.palette, args[1]);
  }
  require_input_file(config);
  return settled;
}

}  // namespace quorix
