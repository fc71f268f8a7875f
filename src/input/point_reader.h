// Reading one data point: the needed columns of a line, thinning, and the x, y, z sources.
#pragma once

#include <string_view>
#include <vector>

#include "config/column_sources.h"
#include "formula/function_table.h"

namespace quorix {

class TextReader;

/// What `PointReader::read` found.
enum class PointResult { point = 0, scan_end = 1, file_end = 2 };

/// Reads points from a text reader with the column sources of a run. The autoscale pass and the
/// map each have one; both draw random() from the run's one generator.
class PointReader {
 public:
  /// `columns` and `random` must outlive the reader. `take_nth_point` of 1 (or 0) takes every
  /// point.
  PointReader(const ColumnSpec& columns, int take_nth_point, FormulaRandom& random);

  /// Reads the next point (honouring take-every-n-th-point and the formulas). The columns are
  /// separated by blanks, commas or semicolons, one kind per line; nan in a column is a missing
  /// value, inf an infinity. Bad lines fail with the reader's report naming the line and a second
  /// line saying what was wrong; a formula error fails with its code on standard output.
  PointResult read(TextReader& reader, double& x, double& y, double& z, bool stop_at_scan_end);

  /// Starts thinning afresh: the next point read is taken.
  void restart_thinning() { countdown_ = 1; }

 private:
  /// The value of a formula source; a formula that fails ends the run.
  double formula_value(const ColumnFormula& formula, std::span<const double> row, char letter);

  const ColumnSpec& columns_;
  int take_nth_point_;
  FormulaRandom& random_;
  int countdown_ = 0;           ///< Points still to skip for take-every-n-th-point.
  std::vector<double> values_;  ///< Element 0 is 0; element n holds column n.
};

/// Whether a line of text reads as a data line of at least `columns` columns (and at least one):
/// numbers or the words nan and inf, separated as data columns are, perhaps a comment after them,
/// and nothing else.
bool reads_as_data(std::string_view line, int columns);

}  // namespace quorix
