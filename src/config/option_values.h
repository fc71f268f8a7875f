// Parsers that turn option arguments and setup-file words into run parameters: numbers, the paper
// name, the colour parameter and the take-every-n-th-point value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"
#include "util/reporter.h"

namespace quorix {

/// Reads a whole option argument as a decimal real the way strtod does (leading white space and a
/// sign allowed; an empty argument is 0; no hexadecimal, infinity or NaN). An argument that is not
/// wholly a number fails with "Wrong number <text>\n" on the error stream.
double parse_real(std::string_view text);

/// Reads a whole option argument as a base-10 integer the way strtol does, with the same failure;
/// a number outside the 32-bit range is refused too.
int parse_integer(std::string_view text);

/// Stores the two reals `from` and `to` into `target`, one after the other.
void parse_range(std::string_view from, std::string_view to, Range& target);

/// Stores the two reals `x` and `y` into `target`, one after the other.
void parse_pair(std::string_view x, std::string_view y, RealPair& target);

/// Stores the three reals `from`, `step` and `to` into `target`, one after the other.
void parse_tick_range(std::string_view from, std::string_view step, std::string_view to,
                      TickRange& target);

/// The two words of `list` at `next_index` as the note position; moves `next_index` past them.
/// Fewer than two words left fail with "Missing x or y -N Y\n".
RealPair parse_note_position(const ArgumentList& list, int& next_index);

/// The paper of a name in any case: "dos", "dosl", "a4" or "a4l"; nothing for another name (the
/// caller reports it).
std::optional<PaperFormat> find_paper(std::string_view name);

/// The smallest and largest width or height of a figure, in bp (200 inches is the largest page
/// PDF readers take).
constexpr double min_figure_length = 10;
constexpr double max_figure_length = 14400;

/// A length in bp from "NUMBER UNIT" without a blank: a decimal number and one of cm, mm, in
/// or pt (the PostScript point, 1/72 inch), in `min_figure_length` to `max_figure_length`;
/// nothing for anything else (the caller reports it).
std::optional<double> parse_figure_length(std::string_view text);

/// The graph's aspect from "equal" (in any case) or a positive decimal number; nothing for
/// anything else (the caller reports it).
std::optional<GraphAspect> parse_aspect(std::string_view text);

/// The light of relief shading from "AZIMUTH" or "AZIMUTH/ELEVATION" in degrees: an azimuth from
/// 0 to 360 (clockwise from north), an elevation above 0 up to 90 (45 when not given); nothing
/// for anything else (the caller reports it).
std::optional<ReliefLight> parse_relief_light(std::string_view text);

/// A whole number from `min` to `max`: the whole of `text` decimal digits (leading zeros allowed;
/// no sign, blank, point or exponent). Nothing for anything else (the caller reports it). Reads
/// the PNG resolution and that of the image form.
std::optional<int> parse_whole_in_range(std::string_view text, int min, int max);

/// Reads "red;green;blue" (three integers, semicolons, nothing after). A malformed text fails
/// with "Wrong parameter for colouring: " and the text, naming `line_number` when one is given. A
/// number beyond -33..33 is warned about through `reporter` and becomes 0.
std::array<int, 3> parse_color_param(std::string_view text, std::optional<std::int64_t> line_number,
                                     Reporter& reporter);

/// Brings `data.take_nth_point` to a value of 1 or more: 0 and -1 become 1, and -n (n of 2 or
/// more) becomes 1 with `average_points` n.
void normalise_take_nth(DataSelection& data);

/// Prepares a gray formula text (blanks removed, lower case); "x" means no formula.
std::optional<std::string> gray_formula_of(std::string text);

/// Parses an autoscale word: a combination of x, y and z of at most three letters. Anything else
/// fails with "Autoscale option requires  xyz  combination\n".
AutoscaleFlags parse_autoscale(std::string_view axes);

}  // namespace quorix
