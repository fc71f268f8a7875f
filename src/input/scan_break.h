// Where one scan of the data ends and the next begins: at blank lines, and with --scans x or y
// also where that coordinate takes another value; and the choice --scans auto makes from the
// data's first lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/column_sources.h"
#include "config/config.h"

namespace quorix {

/// Follows the value a scan holds in one coordinate (x or y) and tells which point starts the
/// next scan. A missing coordinate (nan) starts nothing: its point belongs to the scan it stands
/// in, and a scan that begins with such points takes its value from its first number. Values
/// compare exactly, as read (or computed by a formula); inf is a value like any other.
class ScanValue {
 public:
  /// Follows x when `by_x`, else y.
  explicit ScanValue(bool by_x) : by_x_(by_x) {}

  /// Forgets the value: the scan that begins after a blank line takes the value of its first
  /// number.
  void restart() { held_ = false; }

  /// Whether the point (x, y), read after the points before it, starts a new scan; the value
  /// followed becomes its coordinate.
  bool starts_scan(double x, double y) {
    const double value = by_x_ ? x : y;
    if (value != value) return false;  // missing
    if (held_ && value == value_) return false;
    const bool change = held_;
    value_ = value;
    held_ = true;
    return change;
  }

 private:
  bool by_x_;
  bool held_ = false;
  double value_ = 0;
};

/// How a report names where the value of a scan comes from: "column 2", "the y formula", or the
/// letter for the constant 0.
std::string scan_value_name(char letter, const ColumnSource& source);

/// How often a coordinate changes from one point to the next (missing values left out).
std::uint64_t value_changes(std::span<const double> values);

/// How much of the data's beginning --scans auto looks at.
constexpr std::size_t scan_break_look_ahead = 1 << 17;

/// The coordinate that holds in runs along a sequence of points, as --scans auto reads it: the
/// one that changes less often from one point to the next (points whose value is missing left
/// out), when its runs are on average at least two points long. One value through all the
/// points counts as one run. `blank_line` when neither holds: fewer than two points, a tie
/// (both change as often, or neither changes), or runs too short.
ScanBreak coordinate_in_runs(std::span<const double> x, std::span<const double> y);

/// What --scans auto found at the data's beginning.
struct ScanChoice {
  ScanBreak scan_break;  ///< blank_line, x or y.
  bool blank_lines;      ///< A blank line stands between two data lines.
  std::uint64_t points;  ///< Points read from the head.
};

/// Chooses where scans break from `head`, the data's first characters (the whole data when
/// `whole`), read from line `first_line` on with `columns`: at blank lines when a blank line
/// stands between two data lines (or ends a cut head after a data line), else where the
/// coordinate that holds in runs (see `coordinate_in_runs`) changes. A line the head cuts is
/// left out; a line that would fail to read ends the look (the map's reading reports it).
ScanChoice choose_scan_break(std::string_view head, bool whole, int first_line,
                             const ColumnSpec& columns);

}  // namespace quorix
