// Every run parameter, with the values a run starts from.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

/// An interval (from, to) of data values.
struct Range {
  double from;
  double to;
};

/// Two reals that belong together (sizes, shifts, positions), x first.
struct RealPair {
  double x;
  double y;
};

/// A tick set: the first tick, the step between ticks and the last tick.
struct TickRange {
  double from;
  double step;
  double to;
};

/// The chosen paper, in units of 0.01 bp. Set only by `parse_paper`.
struct PaperFormat {
  double width = 0;         ///< Horizontal extent in page coordinates.
  double height = 0;        ///< Vertical extent in page coordinates.
  double offset_x = 0;      ///< Graph offset as a fraction of the width.
  double offset_y = 0;      ///< Graph offset as a fraction of the height.
  double font_divisor = 0;  ///< Divides the nominal font sizes.
  int landscape = 1;        ///< 1: the page is turned.
};

/// Which of the three ranges are found from the data.
struct AutoscaleFlags {
  bool x = false;
  bool y = false;
  bool z = false;
  bool any() const { return x || y || z; }
};

/// A list of words that the option scanner walks; element 0 names the owner of the list (the
/// program, or the setup file whose option words these are).
using ArgumentList = std::vector<std::string>;

/// Longest text kept in the title and the axis labels.
constexpr std::size_t short_text_limit = 127;

/// Stores `value` into a title or label, cut to `short_text_limit` characters.
void set_short_text(std::string& field, std::string_view value);

/// Every run parameter. Later writers overwrite earlier ones field by field.
struct Settings {
  // Files and data selection.
  std::optional<std::string> input_data_file;  ///< Must be present after configuration.
  std::optional<std::string> output_ps_file;   ///< Absent or "-": standard output.
  int from_line = 3;                           ///< First data-file line read (from 1).
  int from_scan = 1;                           ///< First scan used (from 1).
  int take_nth_point = 0;                      ///< Thinning; 0 behaves as 1.
  int average_points = 0;                      ///< Above 1: groups of points are averaged.

  // Ranges and scaling.
  Range rangeX{0, 10};
  Range rangeY{0, 10};
  Range rangeZ{0, 10};  ///< Holds logarithms once the layout is derived with `logZ` on.
  int logZ = 0;         ///< Non-zero: z values are used as decimal logarithms.
  AutoscaleFlags autoscale;

  // Drawing.
  bool algorithm = false;           ///< On: truncation rods instead of the grid of quadrangles.
  double algorithm_TR_width = 0.5;  ///< Rod width; never 0.
  char flush_scans = 'L';           ///< Alignment of scans: L, R or C.
  bool try_reduce_size = false;     ///< Compact form of the grid map.
  int draw_graph_boundary = 1;      ///< Non-zero: frame around the graph.
  bool picture_photo = false;       ///< On: negative image.
  bool background = false;          ///< On: black background.
  char color_map = 'g';             ///< g gray, r RGB colour.
  std::array<int, 3> color_rgb_param{7, 5, 15};  ///< RGB formula numbers; -n uses 1 - gray.
  std::optional<std::string> gray_formula;       ///< Prepared text; absent means none.

  // Page and text.
  PaperFormat paper_format;
  bool paper_chosen = false;
  RealPair graph_rel_size{0.8, 0.8};
  RealPair graph_rel_shift{0, 0};
  double rel_font_size = 1.0;  ///< Always positive.
  std::string title;           ///< At most `short_text_limit` characters; empty: none.
  std::string label_x;
  std::string label_y;
  bool plot_2line_note = true;
  RealPair plot_2line_note_at{0, -0.15};

  // Gray-scale legend box.
  int gray_box_levels = 4;  ///< 0 none, n > 0 discrete boxes, n < 0 smooth box.
  RealPair gray_box_pos{1.03, 0.8};
  RealPair gray_box_size{0.05, 0.05};

  // Ticks and grids.
  bool user_ticks_x = false;
  bool user_ticks_y = false;
  TickRange ticks_x_range{-1e305, -1, -2e305};
  TickRange ticks_y_range{-1e305, -1, -2e305};
  bool ticks_out = true;
  bool vertical_yticks_labels = true;
  double minor_x_freq = 1;
  double minor_y_freq = 1;
  int where_minorX = 0;  ///< 0 none, 1 on the axis edge, 2 on both edges.
  int where_minorY = 0;
  bool major_gridX = true;
  bool major_gridY = true;
  int when_gridX = 0;  ///< 0 never, 1 before the map, 2 after it.
  int when_gridY = 0;

  // Run control.
  bool wait_before_close = false;
  ArgumentList command_line;  ///< The program's arguments, element 0 its name.
};

/// The one instance.
extern Settings settings;

}  // namespace quorix
