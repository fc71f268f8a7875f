// The plan of a run: what the run derives from its settled configuration before it draws, made
// once by one function and then only read. Where the data are read (a copy of data that can be
// read only once), where they begin and whether their first lines are notes, the ranges drawn,
// and the map's form.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "config/config.h"
#include "formula/function_table.h"
#include "input/data_copy.h"
#include "input/first_lines.h"
#include "render/relief_shading.h"
#include "text/data_source.h"
#include "util/reporter.h"

namespace quorix {

/// What a run derives from its configuration.
struct RunPlan {
  /// The data as the configuration names them (reports, the progress line, the output check).
  DataSource data;
  /// Where the autoscale pass and the map read them: `data`, or their copy.
  DataSource readable;
  /// The copy of data that can be read only once; it lives as long as the plan.
  std::shared_ptr<const DataCopy> copy;
  /// Where the data begin and whether the two lines before are notes; absent when the data can be
  /// looked at only by the map's own reader (the notes follow the text, and the data are read
  /// once), which then chooses them the same way.
  std::optional<FirstLines> first_lines;
  /// Where scans end (blank_line, x or y); absent, as `first_lines`, when --scans auto leaves it
  /// to what the map's own reader sees of data read once.
  std::optional<ScanBreak> scan_break;
  /// The ranges drawn: found from the data for the autoscaled axes, else as configured.
  AxisRanges ranges;
  /// Present: the map is drawn as an image of this resolution; absent: as vectors.
  std::optional<int> image_dpi;
  /// With relief shading: the squared slopes of the data, summed by a pass before the map.
  std::optional<SlopeSums> slopes{};
};

/// Plans a run of `config` over `data` (the source its data file names, or data given in
/// memory). Copies data that are read twice but can be read only once; looks at the first lines
/// of a file when the notes follow the text; checks that a named output can be written before
/// the autoscale pass reads everything; runs that pass and, with relief shading, the pass that
/// sums the slopes; and chooses the image form: at the
/// picture's resolution for a picture (PNG, JPEG, TIFF) unless --vector is named, and for a large
/// map when the configuration leaves that to the run (telling `reporter`). Fails with the report
/// of whatever stands in the way.
RunPlan make_plan(const Config& config, DataSource data, FormulaRandom& random, Reporter& reporter);

/// Where scans end for `config` over data that begin with `head` (all of the data when `whole`),
/// read from line `first_line` on: as configured, or for --scans auto as the head shows them,
/// telling `reporter` when that is where a coordinate changes.
ScanBreak resolve_scan_break(const Config& config, std::string_view head, bool whole,
                             int first_line, Reporter& reporter);

/// The first lines as the configuration gives them: the configured first line, notes shown or
/// not; nothing when they follow the text of the data.
std::optional<FirstLines> configured_first_lines(const Config& config);

}  // namespace quorix
