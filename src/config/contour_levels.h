// Which contour levels a map draws: a number of round levels, a step, or the levels themselves.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

/// The most levels one map draws: more lines than this would blacken it.
constexpr std::size_t max_contour_levels = 1000;

/// The levels as the user gave them.
struct ContourLevels {
  enum class Kind { count, step, list };
  Kind kind = Kind::count;
  std::size_t count = 0;       ///< Kind::count: at least this many round levels.
  double step = 0;             ///< Kind::step: every multiple of it in the z range.
  std::vector<double> levels;  ///< Kind::list: ascending, each once.
  bool operator==(const ContourLevels&) const = default;
};

/// Reads a level choice: "N" (a whole number from 1 to max_contour_levels: that many
/// round levels at least), "step=S" (S positive), or a list "a,b,c" of numbers (a single level
/// with a comma after it: "0,"). Spaces around the parts are allowed. Returns nothing when the
/// text is none of these, and then says why in `why`.
std::optional<ContourLevels> parse_contour_levels(std::string_view text, std::string& why);

/// The levels of `choice` for a map whose z runs from `low` to `high`. A count gives the round
/// levels strictly inside the range: the largest step of 1, 2 or 5 times a power of ten that
/// gives at least that many, and for a logarithmic z (both ends above 0) the decades, with 2
/// and 5 times them when too few. A step gives its multiples strictly inside the range. A list
/// is taken as it is. Never more than max_contour_levels: a step that would give more gives none, and
/// `too_many` is set.
std::vector<double> contour_levels(const ContourLevels& choice, double low, double high, bool log_z,
                                   bool& too_many);

}  // namespace quorix
