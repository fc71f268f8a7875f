// Parsers of option arguments and setup-file words: numbers, paper, colour parameter, thinning.
#include "config/option_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "formula/formula.h"
#include "util/failure.h"

namespace quorix {
namespace {

/// One row of the paper table.
struct Paper {
  std::string_view name;
  PaperFormat format;
};

// ISO 216's A4, 210 by 297 mm, in 0.01 bp.
constexpr double a4_short = 210 / 25.4 * 7200;
constexpr double a4_long = 297 / 25.4 * 7200;

// Width and height are in 0.01 bp. 84711.67657893113 carries every digit of the stored A4 length.
// The layout has always placed a figure on an A4 of 596.1175 by 847.1168 bp (about 210.3 by 298.8
// mm), a little larger than ISO's; the PostScript document keeps those lengths, and a converted
// page gets the sheet's own with the drawing centred on it.
constexpr Paper paper_table[] = {
    {"dos", {110000, 82000, 0.0025, 0.035, 1.25, false}},
    {"dosl", {84000, 105000, -0.02, 0.05, 1.25, true}},
    {"a4", {59611.75, 84711.67657893113, 0.0019, 0.00647, 2.2, false, "A4", a4_short, a4_long}},
    {"a4l", {84711.67657893113, 59611.75, 0.00647, 0.0019, 2.2, true, "A4", a4_long, a4_short}},
    // US letter, 8.5 by 11 inches, with the offsets and font scale of A4.
    {"letter", {61200, 79200, 0.0019, 0.00647, 2.2, false, "Letter"}},
    {"letterl", {79200, 61200, 0.00647, 0.0019, 2.2, true, "Letter"}},
};

/// The largest value a colour formula number may have; the colour map has one formula more.
constexpr int color_param_limit = 33;

[[noreturn]] void report_wrong_number(std::string_view text) {
  fail("Wrong number " + std::string(text) + '\n');
}

/// Reads a base-10 integer from `text` as strtol does and sets `end` past it. False when no
/// digits were found or the number does not fit 32 bits.
bool read_integer(const char* text, const char*& end, int& value) {
  char* stop = nullptr;
  errno = 0;
  const long long number = std::strtoll(text, &stop, 10);
  end = stop;
  if (stop == text || errno == ERANGE) return false;
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

double parse_real(std::string_view text) {
  // strtod would also take hexadecimal numbers, "inf" and "nan"; only decimal numbers are meant.
  if (text.find_first_not_of(" \t\n\v\f\r+-.0123456789eE") != std::string_view::npos)
    report_wrong_number(text);
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // An empty argument converts nothing and is consumed whole: it reads as 0.
  if (end != copy.c_str() + copy.size()) report_wrong_number(text);
  return value;
}

int parse_integer(std::string_view text) {
  const std::string copy(text);
  if (copy.empty()) return 0;
  const char* end = nullptr;
  int value = 0;
  if (!read_integer(copy.c_str(), end, value) || end != copy.c_str() + copy.size())
    report_wrong_number(text);
  return value;
}

void parse_range(std::string_view from, std::string_view to, Range& target) {
  target.from = parse_real(from);
  target.to = parse_real(to);
}

void parse_pair(std::string_view x, std::string_view y, RealPair& target) {
  target.x = parse_real(x);
  target.y = parse_real(y);
}

void parse_tick_range(std::string_view from, std::string_view step, std::string_view to,
                      TickRange& target) {
  target.from = parse_real(from);
  target.step = parse_real(step);
  target.to = parse_real(to);
}

RealPair parse_note_position(const ArgumentList& list, int& next_index) {
  const auto count = static_cast<long long>(list.size());
  if (next_index < 0 || next_index + 2LL > count) fail("Missing x or y -N Y\n");
  const std::string& x = list[static_cast<std::size_t>(next_index)];
  const std::string& y = list[static_cast<std::size_t>(next_index) + 1];
  next_index += 2;
  RealPair position{};
  parse_pair(x, y, position);
  return position;
}

std::optional<PaperFormat> find_paper(std::string_view name) {
  std::string lowered(name);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Paper& paper : paper_table)
    if (paper.name == lowered) return paper.format;
  return std::nullopt;
}

namespace {

/// A decimal number and nothing else (no blank, sign of a hexadecimal number, "inf" or "nan").
std::optional<double> plain_decimal(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
    return std::nullopt;
  double value = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> parse_figure_length(std::string_view text) {
  struct Unit {
    std::string_view name;
    double bp;
  };
  constexpr Unit units[] = {{"cm", 72 / 2.54}, {"mm", 72 / 25.4}, {"in", 72}, {"pt", 1}};
  for (const Unit& unit : units) {
    if (!text.ends_with(unit.name)) continue;
    const std::optional<double> number = plain_decimal(text.substr(0, text.size() - 2));
    if (!number) return std::nullopt;
    const double length = *number * unit.bp;
    if (!(length >= min_figure_length && length <= max_figure_length)) return std::nullopt;
    return length;
  }
  return std::nullopt;
}

std::optional<GraphAspect> parse_aspect(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lowered == "equal") return GraphAspect{true, std::nullopt};
  const std::optional<double> ratio = plain_decimal(text);
  // A graph a thousand times taller than wide, or wider than tall, is a line.
  if (!ratio || !(*ratio >= 1e-3 && *ratio <= 1e3)) return std::nullopt;
  return GraphAspect{false, *ratio};
}

std::optional<ReliefLight> parse_relief_light(std::string_view text) {
  const std::size_t slash = text.find('/');
  const std::optional<double> azimuth = plain_decimal(text.substr(0, slash));
  if (!azimuth || !(*azimuth >= 0 && *azimuth <= 360)) return std::nullopt;
  ReliefLight light{*azimuth, 45};
  if (slash != std::string_view::npos) {
    const std::optional<double> elevation = plain_decimal(text.substr(slash + 1));
    if (!elevation || !(*elevation > 0 && *elevation <= 90)) return std::nullopt;
    light.elevation = *elevation;
  }
  return light;
}

std::optional<int> parse_whole_in_range(std::string_view text, int min, int max) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  const std::string_view digits = text.substr(first);
  // Ten digits may already leave the range of an int; any range this reads lies far inside it.
  if (digits.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::array<int, 3> parse_color_param(std::string_view text, std::optional<std::int64_t> line_number,
                                     Reporter& reporter) {
  const std::string copy(text);
  std::array<long long, 3> values{};
  const char* at = copy.c_str();
  const char* const text_end = at + copy.size();
  bool good = true;
  for (std::size_t i = 0; good && i < values.size(); ++i) {
    // As strtol reads: a number beyond the range of a long becomes its nearest end, which the
    // range check below then resets like any other number out of range.
    char* end = nullptr;
    values[i] = std::strtoll(at, &end, 10);
    good = end != at;
    // The first two numbers end at a semicolon, the last one ends the text.
    if (good && i + 1 < values.size()) good = *end == ';';
    if (good && i + 1 == values.size()) good = end == text_end;
    if (good) at = end + 1;
  }
  if (!good) {
    std::string message = "Wrong parameter for colouring: " + std::string(text);
    if (line_number) message += " on line " + std::to_string(*line_number);
    fail(message + '\n');
  }
  std::array<int, 3> formulas{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    long long value = values[i];
    if (value > color_param_limit || value < -color_param_limit) {
      reporter.warning("Warning: parameter for colouring out of range " + std::string(text) + ": " +
                       std::to_string(value) + ">=" + std::to_string(color_param_limit + 1) +
                       "; reset to 0\a\n");
      value = 0;
    }
    formulas[i] = static_cast<int>(value);
  }
  return formulas;
}

void normalise_take_nth(DataSelection& data) {
  int& nth = data.take_nth_point;
  if (nth == 0 || nth == -1) {
    nth = 1;
  } else if (nth <= -2) {
    // The smallest int has no positive counterpart; it averages as many points as an int holds.
    data.average_points =
        nth == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -nth;
    nth = 1;
  }
}

std::optional<std::string> gray_formula_of(std::string text) {
  prepare_formula(text);
  if (text == "x") return std::nullopt;
  return text;
}

AutoscaleFlags parse_autoscale(std::string_view axes) {
  if (axes.size() > 3 || axes.find_first_not_of("xyz") != std::string_view::npos)
    fail("Autoscale option requires  xyz  combination\n");
  const auto has = [axes](char c) { return axes.find(c) != std::string_view::npos; };
  return {has('x'), has('y'), has('z')};
}

}  // namespace quorix
