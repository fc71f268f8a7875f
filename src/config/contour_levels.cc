#include "config/contour_levels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace quorix {
namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A finite number and nothing else.
std::optional<double> finite_number(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// m times ten to the e, as the decimal text "me" reads: 0.1 is the double nearest a tenth.
double scaled(double m, int e) {
  return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e);
}

// The multiples of m times ten to the e strictly between low and high, each as its decimal text
// reads (3 × 0.1 is 0.3, not 0.30000000000000004); nothing when they would be too many to draw.
std::optional<std::vector<double>> multiples_inside(double low, double high, double m, int e) {
  const double step = scaled(m, e);
  if (!(step > 0) || !std::isfinite(step)) return std::nullopt;
  // Beyond 2^52 steps from 0 the count of steps no longer moves by one.
  if (!((high - low) / step <= static_cast<double>(max_contour_levels) + 1) ||
      !(std::max(std::abs(low), std::abs(high)) / step < 0x1p52))
    return std::nullopt;
  std::vector<double> levels;
  for (double k = std::floor(low / step); k * step < high + step; ++k) {
    const double v = k == 0 ? 0.0 : scaled(k * m, e);
    if (v > low && v < high) levels.push_back(v);
  }
  if (levels.size() > max_contour_levels) return std::nullopt;
  return levels;
}

std::vector<double> round_levels(double low, double high, std::size_t count) {
  // From the step that fits the whole range down, the first that gives count levels or more;
  // where that would be too many, the last that gave fewer.
  const int top = static_cast<int>(std::ceil(std::log10(high - low))) + 1;
  std::vector<double> fewer;
  for (int e = top; e > top - 40; --e) {
    for (const double m : {5.0, 2.0, 1.0}) {
      std::optional<std::vector<double>> levels = multiples_inside(low, high, m, e);
      if (!levels) return fewer;
      if (levels->size() >= count) return std::move(*levels);
      fewer = std::move(*levels);
    }
  }
  return fewer;
}

std::vector<double> log_levels(double low, double high, std::size_t count) {
  // Decades first; then 1, 2 and 5 times each decade; then 1 to 9 times; each only while the
  // levels are not too many to draw.
  const int first = static_cast<int>(std::floor(std::log10(low)));
  const int last = static_cast<int>(std::ceil(std::log10(high)));
  std::vector<double> fewer;
  for (const std::vector<double>& mantissas :
       {std::vector<double>{1}, std::vector<double>{1, 2, 5},
        std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
    if (static_cast<double>(last - first + 1) * static_cast<double>(mantissas.size()) >
        static_cast<double>(max_contour_levels))
      break;
    std::vector<double> levels;
    for (int e = first; e <= last; ++e)
      for (const double m : mantissas) {
        const double v = scaled(m, e);
        if (v > low && v < high) levels.push_back(v);
      }
    if (levels.size() >= count) return levels;
    fewer = std::move(levels);
  }
  return fewer;
}

}  // namespace

std::optional<ContourLevels> parse_contour_levels(std::string_view text, std::string& why) {
  const std::string_view whole = trimmed(text);
  ContourLevels choice;
  if (whole.starts_with("step=")) {
    const std::optional<double> step = finite_number(whole.substr(5));
    if (!step || !(*step > 0)) {
      why = "the step after \"step=\" must be a number above 0";
      return std::nullopt;
    }
    choice.kind = ContourLevels::Kind::step;
    choice.step = *step;
    return choice;
  }
  if (whole.find(',') != std::string_view::npos) {
    choice.kind = ContourLevels::Kind::list;
    std::string_view rest = whole;
    while (true) {
      const std::size_t comma = rest.find(',');
      const std::string_view part = trimmed(rest.substr(0, comma));
      const bool last = comma == std::string_view::npos;
      // One empty part is allowed, after the last comma: "0," is the one level 0.
      if (part.empty() && last) break;
      const std::optional<double> level = finite_number(part);
      if (!level) {
        why = "\"" + std::string(part) + "\" in the list of levels is not a number";
        return std::nullopt;
      }
      choice.levels.push_back(*level == 0 ? 0.0 : *level);
      if (choice.levels.size() > max_contour_levels) {
        why = "more than " + std::to_string(max_contour_levels) + " levels";
        return std::nullopt;
      }
      if (last) break;
      rest = rest.substr(comma + 1);
    }
    std::sort(choice.levels.begin(), choice.levels.end());
    choice.levels.erase(std::unique(choice.levels.begin(), choice.levels.end()), choice.levels.end());
    return choice;
  }
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), count);
  if (whole.empty() || error != std::errc() || end != whole.data() + whole.size() || count < 1 ||
      count > max_contour_levels) {
    why = "expected a number of levels from 1 to " + std::to_string(max_contour_levels) +
          ", \"step=S\" or a list of levels \"a,b,c\"";
    return std::nullopt;
  }
  choice.count = count;
  return choice;
}

std::vector<double> contour_levels(const ContourLevels& choice, double low, double high, bool log_z,
                                   bool& too_many) {
  too_many = false;
  if (choice.kind == ContourLevels::Kind::list) return choice.levels;
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(high - low)) return {};
  if (low > high) std::swap(low, high);
  if (choice.kind == ContourLevels::Kind::step) {
    if ((high - low) / choice.step > static_cast<double>(max_contour_levels)) {
      too_many = true;
      return {};
    }
    // Strictly inside, as for a count: a level at the very top or bottom would only ring the
    // highest or lowest points.
    std::vector<double> levels;
    if (!(std::max(std::abs(low), std::abs(high)) / choice.step < 0x1p52)) return levels;
    for (double k = std::floor(low / choice.step); k * choice.step < high; ++k)
      if (k * choice.step > low) levels.push_back(k == 0 ? 0.0 : k * choice.step);
    return levels;
  }
  if (!(high > low)) return {};
  if (log_z && low > 0) return log_levels(low, high, choice.count);
  return round_levels(low, high, choice.count);
}

}  // namespace quorix
