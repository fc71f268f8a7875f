// Reading one data point: the needed columns of a line, thinning, and the x, y, z sources.
#include "input/point_reader.h"

#include <algorithm>
#include <iostream>
#include <new>

#include "config/config.h"
#include "config/column_sources.h"
#include "input/text_reader.h"
#include "platform/console.h"

namespace quorix {
namespace {

// The value of one coordinate from its source; a formula that fails ends the program.
double source_value(const ColumnSource& source, std::span<const double> values, char letter) {
  if (source.column > 0)
    return static_cast<std::size_t>(source.column) < values.size() ? values[source.column] : 0;
  if (source.column == 0 || !source.formula) return 0;
  const double value = source.formula->evaluate(values);
  if (formula_error != 0) {
    std::cout << "Error (" << formula_error << ") in formula of " << letter << " column.\n";
    exit_program(1);
  }
  return value;
}

}  // namespace

PointResult read_point(double& x, double& y, double& z, SetupReader& reader,
                       bool stop_at_scan_end) {
  ColumnSpec& spec = column_spec;
  if (spec.column_values.empty()) {
    try {
      spec.column_values.assign(static_cast<std::size_t>(std::max(spec.columns_to_read, 1)) + 1, 0);
    } catch (const std::bad_alloc&) {
      report_out_of_memory();
    }
  }
  double* values = spec.column_values.data();
  const int columns =
      std::min(spec.columns_to_read, static_cast<int>(spec.column_values.size()) - 1);

  for (;;) {
    values[1] = reader.read_double();
    for (int i = 2; i <= columns; ++i) {
      if (reader.at_line_end()) reader.report_at_line("not enough columns");
      const bool read = reader.extract_double(values[i]);
      if (i < columns && reader.eof()) return PointResult::file_end;
      if (!read) reader.report_wrong("line");
    }
    reader.skip_line();

    if (--spec.point_countdown > 0) {
      if (stop_at_scan_end && reader.at_line_end()) return PointResult::scan_end;
      reader.skip_comment_lines();
      if (reader.eof()) return PointResult::file_end;
      continue;
    }

    const std::span<const double> row(values, static_cast<std::size_t>(columns) + 1);
    x = source_value(spec.x, row, 'X');
    y = source_value(spec.y, row, 'Y');
    z = source_value(spec.z, row, 'Z');
    spec.point_countdown = settings.take_nth_point;
    return PointResult::point;
  }
}

}  // namespace quorix
