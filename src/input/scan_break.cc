// Where scans break: the coordinate that holds in runs, and the choice from the data's first
// lines.
#include "input/scan_break.h"

#include <string>
#include <vector>

#include "formula/function_table.h"
#include "input/point_reader.h"
#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// How often one coordinate changes along the points.
struct Changes {
  std::uint64_t values = 0;   ///< Values that are numbers.
  std::uint64_t changes = 0;  ///< Numbers that differ from the number before them.

  /// Runs of one value are on average at least two points long.
  bool in_runs() const { return values >= 2 && 2 * (changes + 1) <= values; }
};

Changes changes_of(std::span<const double> values) {
  Changes c;
  double last = 0;
  for (const double value : values) {
    if (value != value) continue;  // missing: no value, no change
    if (c.values > 0 && value != last) ++c.changes;
    last = value;
    ++c.values;
  }
  return c;
}

}  // namespace

std::string scan_value_name(char letter, const ColumnSource& source) {
  if (source.column > 0) return "column " + std::to_string(source.column);
  if (source.column < 0) return std::string("the ") + letter + " formula";
  return std::string(1, letter);
}

std::uint64_t value_changes(std::span<const double> values) { return changes_of(values).changes; }

ScanBreak coordinate_in_runs(std::span<const double> x, std::span<const double> y) {
  const Changes cx = changes_of(x);
  const Changes cy = changes_of(y);
  if (cy.changes < cx.changes && cy.in_runs()) return ScanBreak::y;
  if (cx.changes < cy.changes && cx.in_runs()) return ScanBreak::x;
  return ScanBreak::blank_line;
}

ScanChoice choose_scan_break(std::string_view head, bool whole, int first_line,
                             const ColumnSpec& columns) {
  if (!whole) {
    // The line the look-ahead cuts would read as a short line or a wrong number.
    const std::size_t last_line_end = head.rfind('\n');
    head = head.substr(0, last_line_end == std::string_view::npos ? 0 : last_line_end + 1);
  }
  TextReader reader;
  reader.open_text(std::string(head));
  for (int line = 1; line < first_line; ++line) reader.skip_line();

  // The look reads with a generator of its own: the run's formulas draw from theirs as if
  // nothing had looked.
  FormulaRandom random;
  PointReader points(columns, 1, random);
  points.restart_thinning();
  std::vector<double> xs, ys;
  bool blank_after_point = false;
  ScanChoice choice{ScanBreak::blank_line, false, 0};
  try {
    for (;;) {
      if (reader.at_line_end()) {
        blank_after_point = !xs.empty();
        reader.skip_line();
        continue;
      }
      if (reader.eof()) break;
      double x = 0, y = 0, z = 0;
      if (points.read(reader, x, y, z, false) != PointResult::point) break;
      if (blank_after_point) {
        choice.blank_lines = true;
        break;
      }
      xs.push_back(x);
      ys.push_back(y);
      if (reader.fail()) break;  // a last line without its line end
    }
  } catch (const Failure&) {
    // A line that does not read (a word, a short line, a formula's error): the look ends there,
    // and the map's reading reports the line.
  }
  choice.points = xs.size();
  // A head cut right after a blank line: more data follow it.
  if (blank_after_point && !whole) choice.blank_lines = true;
  if (!choice.blank_lines) choice.scan_break = coordinate_in_runs(xs, ys);
  return choice;
}

}  // namespace quorix
