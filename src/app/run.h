// One run of the program: configuration, the data, the document; and the program's entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/progress.h"
#include "config/config.h"
#include "formula/function_table.h"
#include "input/data_copy.h"
#include "render/color_map.h"
#include "render/document_writer.h"
#include "render/layout.h"
#include "text/text_reader.h"

namespace quorix {

class ScanReader;

/// Everything one map needs, from the command line to the closed document. A run owns its
/// readers, its document writer and its state; two runs in one process share nothing.
class Run {
 public:
  /// `command_line`: the program's arguments, element 0 its name, at least one more.
  explicit Run(ArgumentList command_line);
  ~Run();

  /// Sends the document into `sink` instead of the destination the configuration names (tests
  /// and fuzzing).
  void send_document_to(std::unique_ptr<ByteSink> sink);

  /// Reads the data from `text` instead of the data file the configuration names (tests and
  /// fuzzing). The autoscale pass still reads the named file.
  void read_data_from_text(std::string text);

  /// Takes `config` as the settled configuration instead of reading the command line and the
  /// setup file (tests and fuzzing).
  void use_config(Config config);

  /// Reads the configuration, draws the map and closes the document. Returns whether the
  /// document was written without a failure. Throws a `Failure` for a fault that ends the run;
  /// what the run owns is closed when it goes out of scope.
  bool execute();

 private:
  void configure();
  void choose_first_lines(TextReader& reader);
  void choose_map_form(std::uint64_t points, bool estimated);
  void refuse_output_over_inputs(const std::string* setup_file) const;
  void open_document();
  void draw_map_from(ScanReader& scans);
  /// Completes and closes the document; a `complete` document replaces its target file.
  void close_map(const ScanReader& scans, bool complete);
  void refuse_command(const char* what, const std::string& name, bool is_command) const;

  Config config_;
  FormulaRandom random_;  ///< Shared by the autoscale pass, the map and the gray formula.
  std::optional<Layout> layout_;
  DataCopy data_copy_;  ///< Outlives every reader of it.
  /// The data. Declared before the document writer: on a failure the document is closed first.
  TextReader reader_;
  DocumentWriter out_;
  std::unique_ptr<ByteSink> test_sink_;
  std::optional<std::string> test_data_;
  bool configured_ = false;
  std::optional<ColorMapping> colors_;
  std::optional<ProgressLine> progress_;
  bool setup_given_ = false;
};

/// The whole program: banner, usage screen or one run, elapsed time. The one place where a
/// failure becomes its report and exit code. Returns the exit code.
int program_main(int argc, char** argv);

/// "Elapsed time: ... s = ... min\n" for a run of `ticks` hundredths of a second.
std::string elapsed_time_text(long long ticks);

}  // namespace quorix
