// One run of the program: configuration, plan, the data, the document; and the program's entry.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/plan.h"
#include "app/progress.h"
#include "config/config.h"
#include "formula/function_table.h"
#include "render/color_map.h"
#include "render/document_writer.h"
#include "render/layout.h"
#include "text/data_source.h"
#include "text/text_reader.h"
#include "util/reporter.h"

namespace quorix {

class ContourLayer;
class ScanReader;

/// Everything one map needs, from the command line to the closed document. A run owns its
/// readers, its document writer and its state; two runs in one process share nothing. It wires
/// the settled configuration, its plan, the data's reader and scan pairs, the map and the
/// document together.
class Run {
 public:
  /// A run of `command_line` (the program's arguments, element 0 its name, at least one more):
  /// its setup file and options settle the configuration. Messages go to `reporter`, which must
  /// outlive the run.
  Run(ArgumentList command_line, Reporter& reporter);

  /// A run of the settled `config` over `data` (data in memory, or any other source), reading
  /// neither a setup file nor a command line (tests and fuzzing).
  Run(Config config, DataSource data, Reporter& reporter);

  ~Run();

  /// Sends the document into `sink` instead of the destination the configuration names (tests
  /// and fuzzing).
  void send_document_to(std::unique_ptr<ByteSink> sink);

  /// Settles the configuration, plans, draws the map and closes the document. Returns whether the
  /// document was written without a failure. Throws a `Failure` for a fault that ends the run;
  /// what the run owns is closed when it goes out of scope.
  bool execute();

 private:
  void settle();
  void refuse_output_over_inputs(const DataSource& data) const;
  void open_document();
  void draw_map_from(ScanReader& scans);
  /// Completes and closes the document; a `complete` document replaces its target file.
  void close_map(const ScanReader& scans, bool complete);
  bool output_is_pipe() const;

  Reporter& reporter_;
  ArgumentList command_line_;             ///< Read when the configuration is settled from it.
  std::optional<DataSource> given_data_;  ///< The data given instead of those named.
  std::optional<const Config> config_;    ///< Settled once, then only read.
  std::optional<std::string> setup_file_;
  int leftover_index_ = -1;  ///< Where the scan of the command line stopped; -1: none was read.
  FormulaRandom random_;  ///< Shared by the autoscale pass, the map and the gray formula.
  /// The plan, which holds a copy of the data: declared before their reader, it outlives it.
  std::optional<const RunPlan> plan_;
  std::optional<Layout> layout_;
  /// The data. Declared before the document writer: on a failure the document is closed first.
  TextReader reader_;
  DocumentWriter out_;
  std::unique_ptr<ByteSink> test_sink_;
  std::optional<ColorMapping> colors_;
  std::optional<ProgressLine> progress_;
  std::unique_ptr<ContourLayer> contours_;  ///< The contour lines, when asked for.
  ScanBreak scan_break_ = ScanBreak::blank_line;  ///< Where the map's scans end.
  std::uint64_t strips_ = 0;                      ///< Pairs of scans handed to the map.
  bool stopped_at_console_ = false;  ///< The person at the console ended the map early.
};

/// The whole program: banner, usage screen or one run, elapsed time. The one place where a
/// failure becomes its report and exit code. Returns the exit code.
int program_main(int argc, char** argv);

/// "Elapsed time: ... s = ... min\n" for a run of `ticks` hundredths of a second.
std::string elapsed_time_text(long long ticks);

}  // namespace quorix
