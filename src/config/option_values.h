// Parsers that turn option arguments and setup-file words into run parameters: numbers, the paper
// name, the colour parameter and the take-every-n-th-point value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"

namespace quorix {

/// Reads a whole option argument as a decimal real the way strtod does (leading white space and a
/// sign allowed; an empty argument is 0; no hexadecimal, infinity or NaN). An argument that is not
/// wholly a number ends the program with "Wrong number <text>\n" on the error stream.
double parse_real(std::string_view text);

/// Reads a whole option argument as a base-10 integer the way strtol does, with the same report;
/// a number outside the 32-bit range is refused too.
int parse_integer(std::string_view text);

/// Stores the two reals `from` and `to` into `target`, one after the other.
void parse_range(std::string_view from, std::string_view to, Range& target);

/// Stores the two reals `x` and `y` into `target`, one after the other.
void parse_pair(std::string_view x, std::string_view y, RealPair& target);

/// Stores the three reals `from`, `step` and `to` into `target`, one after the other.
void parse_tick_range(std::string_view from, std::string_view step, std::string_view to,
                      TickRange& target);

/// Takes the two words of `list` at `next_index` as the note position and moves `next_index` past
/// them; fewer than two words left end the program with "Missing x or y -N Y\n".
void parse_note_position(const ArgumentList& list, int& next_index);

/// Lowers `name` in place and, for "dos", "dosl", "a4" or "a4l", sets `paper_format` to that
/// paper. Always sets `paper_chosen` and clears the landscape flag first. Returns false when the
/// name is not a known paper (the caller reports it).
bool parse_paper(std::string& name);

/// Reads "red;green;blue" (three integers, semicolons, nothing after) into `color_rgb_param`. A
/// malformed text ends the program with "Wrong parameter for colouring: " and the text, naming
/// `line_number` when one is given. A number beyond -33..33 is warned about and stored as 0.
void parse_color_param(std::string_view text, std::optional<std::int64_t> line_number);

/// Brings `take_nth_point` to a value of 1 or more: 0 and -1 become 1, and -n (n of 2 or more)
/// becomes 1 with `average_points` n.
void normalise_take_nth();

}  // namespace quorix
