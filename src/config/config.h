// The settled configuration of a run: every parameter the options and the setup file give, in
// named parts, read-only once they have been read. What a run derives from it (the data's first
// lines, autoscaled ranges, the map's form) is kept apart, in the run's plan.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/color_value.h"
#include "config/column_sources.h"
#include "config/contour_levels.h"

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

/// A paper, in units of 0.01 bp.
struct PaperFormat {
  double width = 0;         ///< Horizontal extent in page coordinates.
  double height = 0;        ///< Vertical extent in page coordinates.
  double offset_x = 0;      ///< Graph offset as a fraction of the width.
  double offset_y = 0;      ///< Graph offset as a fraction of the height.
  double font_divisor = 0;  ///< Divides the nominal font sizes.
  bool landscape = true;    ///< The page is turned.
  const char* size_name = "A4";  ///< The paper's name in the document's comments.
  /// The sheet as its standard states it, where it differs from the lengths above (which the
  /// layout keeps for the documents it has always made); 0: as above.
  double sheet_width = 0;
  double sheet_height = 0;
};

/// Which of the three ranges are found from the data.
struct AutoscaleFlags {
  bool x = false;
  bool y = false;
  bool z = false;
  bool any() const { return x || y || z; }
};

/// The x, y and z ranges of a map; z as the data's own values (not their logarithms).
struct AxisRanges {
  Range x{0, 10};
  Range y{0, 10};
  Range z{0, 10};
};

/// How the map is drawn.
enum class MapForm {
  grid,  ///< Quadrangles between consecutive scans.
  rods,  ///< A thick segment (truncation rod) for every point.
};

/// How scans of different lengths are paired point by point.
enum class ScanAlignment { left, right, centre };

/// Where the cells of the grid map lie.
enum class CellPlacement {
  corners,  ///< A cell between four neighbouring points, coloured by their mean z.
  points,   ///< A cell around each point, reaching halfway to its neighbours, in its own z.
};

/// How gray values are painted.
enum class ColorMode { gray, rgb };

/// How a quadrangle of the grid map is coloured: in one colour (the mean of its corners' z), or
/// with the gray values of its four corners interpolated across it (--shading smooth).
enum class Shading { flat, smooth };

/// Where minor ticks are drawn.
enum class MinorTicks { none, axis_edge, both_edges };

/// When a grid is drawn.
enum class GridTime { never, before_map, after_map };

/// Whether the first two lines of the data are shown as notes.
enum class NotesChoice {
  shown,      ///< Always.
  hidden,     ///< Never.
  when_text,  ///< When they are text and not data; the run looks at the data to decide.
};

/// Where one scan of the data ends and the next begins. A blank line always ends a scan.
enum class ScanBreak {
  blank_line,  ///< Only at blank lines.
  x,           ///< Also where x takes another value (the value that holds is the scan's x).
  y,           ///< Also where y takes another value.
  from_data,   ///< Chosen from the data's first lines: blank lines when they have any, else the
               ///< coordinate that holds in runs (see input/scan_break.h).
};

/// A list of words that the option scanner walks; element 0 names the owner of the list (the
/// program, or the setup file whose option words these are).
using ArgumentList = std::vector<std::string>;

/// Longest text kept in the title and the axis labels.
constexpr std::size_t short_text_limit = 127;

/// Stores `value` into a title or label, cut to `short_text_limit` characters.
void set_short_text(std::string& field, std::string_view value);

/// The user ticks of one axis.
struct UserTicks {
  bool on = false;                  ///< The user's ticks are used.
  std::optional<TickRange> range;   ///< Absent: none given, and the axis gets no ticks when on.
};

/// The resolution of a PNG document, in dots per inch, when none is given, and the range a given
/// one must lie in.
constexpr int default_dpi = 150;
constexpr int min_dpi = 10;
constexpr int max_dpi = 2400;

/// Resolutions of the image form of the map.
constexpr int default_image_dpi = 300;
constexpr int min_image_dpi = 10;
constexpr int max_image_dpi = 2400;

/// What is read of the data: the source, the lines, scans and points used, and where x, y and z
/// come from.
struct DataSelection {
  std::optional<std::string> input_file;  ///< Must be present after configuration.
  int first_line = 3;                     ///< First data-file line read (from 1).
  int first_scan = 1;                     ///< First scan used (from 1).
  int take_nth_point = 0;                 ///< Thinning; 0 behaves as 1.
  int average_points = 0;                 ///< Above 1: groups of points are averaged.
  ScanBreak scan_break = ScanBreak::blank_line;  ///< Where scans end.
  ColumnSpec columns;                     ///< Where x, y and z come from.
};

/// The ranges as asked for, and how z is scaled.
struct Scales {
  AxisRanges ranges;             ///< The ranges named (or the defaults).
  bool log_z = false;            ///< z values are used as decimal logarithms.
  AutoscaleFlags autoscale;      ///< The axes whose ranges are found from the data.
  AutoscaleFlags ranges_given;   ///< The ranges an option or the setup file named.
  bool autoscale_given = false;  ///< An option or the setup file chose the autoscaled axes.
};

/// The contour lines drawn over the map.
struct ContourStyle {
  std::optional<ContourLevels> levels;  ///< Absent: no contour lines.
  RgbColor color{26, 26, 26};  ///< A gray near black: it reads on the dark ends of palettes too.
  double width = 0.5;                   ///< In points.
  int major = 0;        ///< Every major-th level (counted from round values) drawn thicker; 0: none.
  bool labels = false;  ///< Each level's value written along its lines.
};

/// The light of relief shading: where it comes from, in degrees.
struct ReliefLight {
  double azimuth = 315;   ///< Clockwise from the top of the graph (north).
  double elevation = 45;  ///< Above the horizon.
  bool operator==(const ReliefLight&) const = default;
};

/// How the map itself is drawn and coloured.
struct MapStyle {
  MapForm form = MapForm::grid;
  double rod_width = 0.5;  ///< Never 0; negative: one fixed line width for all rods.
  ScanAlignment alignment = ScanAlignment::left;
  CellPlacement cells = CellPlacement::corners;  ///< Rods stand for one point each either way.
  bool compact = false;           ///< Compact form of the grid map.
  std::optional<int> image_dpi;   ///< Present: the map is asked for as an image of this resolution.
  bool image_when_large = false;  ///< A map of many points becomes an image (see modern.h).
  /// --vector: the map as vectors even where the destination is a picture or the map is large.
  bool vector = false;
  bool negative = false;          ///< Negative image.
  bool black_background = false;
  ColorMode color_mode = ColorMode::gray;
  std::array<int, 3> rgb_formulas{7, 5, 15};  ///< RGB formula numbers; -n uses 1 - gray.
  std::optional<std::string> gray_formula;    ///< Prepared text; absent means none.
  std::optional<std::string> palette;  ///< A built-in palette or a CPT file; absent: the formulas.
  bool seamless = false;  ///< Each map cell also stroked in its colour, against seams.
  /// The colour of cells with a missing value (and, with a black background, of the area no
  /// cell covers); absent: a palette's own or a gray, and none without a palette.
  std::optional<RgbColor> missing_color;
  Shading shading = Shading::flat;  ///< Smooth: colours interpolated between the corners.
  ContourStyle contours;
  std::optional<ReliefLight> shade;  ///< Present: the colours lit as a relief.
};

/// The proportions the graph keeps within the room its size and shift give it.
struct GraphAspect {
  bool equal_units = false;     ///< A unit of x as long on the page as a unit of y.
  std::optional<double> ratio;  ///< The graph's height over its width; absent: the room's.
};

/// The page: the paper, where the graph lies on it, the size of the letters, the frame.
struct PageStyle {
  std::optional<PaperFormat> paper;  ///< Absent: A4 landscape.
  RealPair graph_size{0.8, 0.8};
  RealPair graph_shift{0, 0};
  double font_scale = 1.0;  ///< Always positive.
  bool frame = true;        ///< Frame around the graph.
  bool paper_box = false;   ///< The document's bounding box is the whole paper.
  GraphAspect aspect;       ///< Absent ratio and unequal units: the graph fills its room.

  /// The paper in force: the chosen one, or A4 landscape.
  PaperFormat paper_in_force() const;
};

/// The texts of the page: title, axis labels and the notes.
struct PageTexts {
  std::string title;  ///< At most `short_text_limit` characters; empty: none.
  std::string label_x;
  std::string label_y;
  NotesChoice notes = NotesChoice::shown;  ///< The first two data lines as notes.
  RealPair notes_at{0, -0.15};
  /// The two note lines are set apart where nothing separates them, and made smaller until they
  /// fit the paper (a figure's notes).
  bool notes_fitted = false;
};

/// The gray-scale legend, or the colour bar in its place.
struct LegendStyle {
  int levels = 4;  ///< 0 none, n > 0 discrete boxes, n < 0 smooth box.
  RealPair position{1.03, 0.8};
  RealPair size{0.05, 0.05};
  bool colorbar = false;       ///< A continuous colour bar with ticks instead of the legend.
  std::string colorbar_label;  ///< The bar's title; empty: none.
};

/// Ticks and grids of the two axes.
struct AxesStyle {
  UserTicks ticks_x;
  UserTicks ticks_y;
  bool ticks_out = true;
  bool vertical_y_labels = true;
  bool same_decimals = false;  ///< The labels of one axis all with as many decimals as its finest.
  double minor_x_freq = 1;
  double minor_y_freq = 1;
  MinorTicks minor_x = MinorTicks::none;
  MinorTicks minor_y = MinorTicks::none;
  bool major_grid_x = true;
  bool major_grid_y = true;
  GridTime grid_x = GridTime::never;
  GridTime grid_y = GridTime::never;
};

/// The size of a figure as delivered, in bp.
struct FigureSize {
  double width = 0;
  std::optional<double> height;  ///< Absent: as the figure's ink needs at its width.
};

/// Where the document goes.
struct OutputChoice {
  std::optional<std::string> file;  ///< Absent or "-": standard output.
  int dpi = default_dpi;            ///< Resolution of a PNG document.
  bool crop = false;                ///< PDF and PNG pages as large as the ink and a margin.
  std::optional<FigureSize> size;   ///< The ink scaled to fit this page (PDF, PNG, EPS).
};

/// How the run itself behaves.
struct RunControl {
  bool wait_before_close = false;
  bool safe = false;          ///< Commands named as data source or destination are refused.
  bool modern = false;        ///< The present-day defaults of modern.h hold.
  ArgumentList command_line;  ///< The program's arguments, element 0 its name.
};

/// Every run parameter. While the options and the setup file are read, later writers overwrite
/// earlier ones field by field; once settled, the value is only read.
struct Config {
  DataSelection data;
  Scales scales;
  MapStyle map;
  PageStyle page;
  PageTexts texts;
  LegendStyle legend;
  AxesStyle axes;
  OutputChoice output;
  RunControl run;
};

}  // namespace quorix
