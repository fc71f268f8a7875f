// Reading one data point: the needed columns of a line, thinning, and the x, y, z sources.
#include "input/point_reader.h"

#include <algorithm>
#include <string>

#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {

PointReader::PointReader(const ColumnSpec& columns, int take_nth_point, FormulaRandom& random)
    : columns_(columns),
      take_nth_point_(take_nth_point),
      random_(random),
      values_(static_cast<std::size_t>(std::max(columns.columns_to_read, 1)) + 1, 0) {}

double PointReader::formula_value(const ColumnFormula& formula, std::span<const double> row,
                                  char letter) {
  const FormulaValue result = formula.evaluate(row, random_);
  if (result.error != 0)
    fail_on_out("Error (" + std::to_string(result.error) + ") in formula of " + letter +
                " column.\n");
  return result.value;
}

PointResult PointReader::read(TextReader& reader, double& x, double& y, double& z,
                              bool stop_at_scan_end) {
  double* values = values_.data();
  const int columns = std::min(columns_.columns_to_read, static_cast<int>(values_.size()) - 1);

  for (;;) {
    values[1] = reader.read_double();
    for (int i = 2; i <= columns; ++i) {
      if (reader.at_line_end()) reader.report_at_line("not enough columns");
      const bool read = reader.extract_double(values[i]);
      if (i < columns && reader.eof()) return PointResult::file_end;
      if (!read) reader.report_wrong("line");
    }
    reader.skip_line();

    if (--countdown_ > 0) {
      if (stop_at_scan_end && reader.at_line_end()) return PointResult::scan_end;
      reader.skip_comment_lines();
      if (reader.eof()) return PointResult::file_end;
      continue;
    }

    // The value of one coordinate from its source: a column (the common case, kept inline), the
    // constant 0 or a formula.
    const std::span<const double> row(values, static_cast<std::size_t>(columns) + 1);
    const auto value_of = [&](const ColumnSource& source, char letter) {
      if (source.column > 0)
        return static_cast<std::size_t>(source.column) < row.size() ? row[source.column] : 0.0;
      if (source.column == 0 || !source.formula) return 0.0;
      return formula_value(*source.formula, row, letter);
    };
    x = value_of(columns_.x, 'X');
    y = value_of(columns_.y, 'Y');
    z = value_of(columns_.z, 'Z');
    countdown_ = take_nth_point_;
    return PointResult::point;
  }
}

}  // namespace quorix
