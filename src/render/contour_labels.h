// Contour labels: where a level's value is written along its lines (upright, in the line's
// direction, on nearly straight stretches, never over another label), the gaps cut into the
// lines under them, and the document text that writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/contour_lines.h"
#include "render/layout.h"

namespace quorix {

class DocumentWriter;

/// A label on a contour line.
struct ContourLabel {
  double x = 0;  ///< The centre of the text, in page units.
  double y = 0;
  /// The direction the text reads in, in degrees counterclockwise from the page's x axis; the
  /// text is never upside down: -90 < angle <= 90.
  double angle = 0;
};

/// A contour line as it is drawn: the pieces to stroke, with gaps where the labels go, and the
/// labels. The pieces lie one after another in `points`; piece i ends before `ends[i]`.
struct LabelledLine {
  std::vector<ContourPoint> points;  ///< The points of every piece, piece after piece.
  std::vector<std::size_t> ends;     ///< The end of each piece in `points`.
  /// The line was closed and got no label: its one piece returns to its first point (the point
  /// is repeated) and is stroked closed, so that the join at the start is drawn like any other.
  /// Every other piece is open, its ends being the line's ends or the edges of a gap.
  bool closed = false;
  std::vector<ContourLabel> labels;  ///< In the order they lie along the line.

  /// The number of pieces.
  std::size_t piece_count() const { return ends.size(); }
  /// The points of piece `i`.
  std::span<const ContourPoint> piece(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::span<const ContourPoint>(points).subspan(begin, ends[i] - begin);
  }
};

/// Places the labels of the contour lines of one map, line after line as they are found. It
/// remembers the labels placed so far, in a grid of cells over the graph, so that no label is
/// put over another; as labels never overlap and all lie inside the graph, what it holds is
/// bounded by the graph's size, not by the data's.
class ContourLabeller {
 public:
  /// `graph` is the rectangle the labels lie wholly inside; `font_size` is the labels' font size
  /// and `spacing` the distance along a line from one label to the next, both in page units.
  /// A spacing below the font size is taken as the font size.
  ContourLabeller(const BoundingBox& graph, double font_size, double spacing);

  /// Places labels of text `text_width` page units wide along `line` (closed: it returns from
  /// its last point to its first, which is not repeated) and cuts the line under them, into
  /// `out`, whose earlier content is replaced (its storage is reused).
  ///
  /// A label goes where the line is nearly straight over the label's length and half a font
  /// size more at each end; where it lies wholly inside the graph, clear of every label placed
  /// before; and where the line itself keeps out of its box but for the stretch it lies along
  /// (a thin loop gets no label over its other side). A line gets as many labels as spacings
  /// fit along it (at least one), spread evenly, the first half their distance from the start
  /// so that an open line's ends do not crowd. Each is looked for in its share of the line, at
  /// the place nearest the middle of the share that suits, and keeps three quarters of the
  /// distance from the label before (on a closed line also from the first, round the start);
  /// a share without such a place goes without. A line shorter than twice the gap it would
  /// have gets none: a label hides at most half of its line. Under each label the line has a
  /// gap as long as the text and a quarter of the font size at each end, measured along the
  /// line, its ends interpolated on the line's segments.
  void place(std::span<const ContourPoint> line, bool closed, double text_width, LabelledLine& out);

 private:
  /// A placed label's box: its centre, its direction (a unit vector), half its length along
  /// the direction and half its height across.
  struct Box {
    double x, y, ux, uy, half_length, half_height;
  };

  /// The line being labelled, measured along its length.
  void measure(std::span<const ContourPoint> line, bool closed);
  /// The point at `length` along the line (any real, for a closed line, which goes round).
  ContourPoint point_at(double length) const;
  /// Whether the line is nearly straight from `from` to `to` along it.
  bool straight(double from, double to) const;
  /// The box of a label centred at `centre` along the line, if one fits there.
  bool fit(double centre, Box& box) const;
  /// The place nearest `wanted` from `from` to `to` along the line where a label fits: its
  /// centre `at` and its box. False when there is none.
  bool search(double wanted, double from, double to, double& at, Box& box) const;
  bool inside_graph(const Box& box) const;
  bool clear_of_labels(const Box& box) const;
  /// Whether the line keeps out of `box` but for the stretch from `from` to `to` along it, the
  /// one the label lies along.
  bool clear_of_line(const Box& box, double from, double to) const;
  /// Files the line's segments by the cells of the grid they pass through.
  void index_segments();
  /// The cells a box's surrounding rectangle touches: [cx0, cx1] × [cy0, cy1].
  void cells_of(const Box& box, int& cx0, int& cy0, int& cx1, int& cy1) const;
  void remember(const Box& box);
  /// Appends the part of the line from `from` to `to` along it as a piece of `out`.
  void append_piece(double from, double to, LabelledLine& out) const;

  BoundingBox graph_;
  double font_size_;
  double spacing_;
  double cell_size_ = 1;
  int columns_ = 1;
  int rows_ = 1;
  std::vector<Box> boxes_;
  std::vector<std::vector<std::uint32_t>> cells_;  ///< The boxes that reach into each cell.

  // The line being labelled and its lengths: lengths_[i] is the length up to point i (and, for
  // a closed line, lengths_[n] the whole length, back at the first point).
  std::span<const ContourPoint> line_;
  bool closed_ = false;
  double total_ = 0;
  double text_length_ = 0;  ///< The current text's width plus its margins: the gap's length.
  std::vector<double> lengths_;
  std::vector<double> centres_;  ///< The centres of the labels placed on the line, along it.
  /// The line's segments (segment i runs from point i to the next) by the cells they pass
  /// through inside the graph: (cell, segment) pairs in order.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> segment_cells_;
};

/// Defines the procedure that writes a contour label, "x y angle (text) qxcl": the text centred
/// on x y and turned by angle degrees, in the map's Helvetica of nominal size `font_size` (as
/// written before ScaleFont), in the current colour. Written once, before the first label.
void write_contour_label_procedure(DocumentWriter& out, int font_size);

/// The document's line that writes `text` as the label `label`: its centre in whole page units,
/// its angle to a tenth of a degree.
std::string contour_label_text(const ContourLabel& label, std::string_view text);

/// Writes the line of `contour_label_text` into the document.
void write_contour_label(DocumentWriter& out, const ContourLabel& label, std::string_view text);

}  // namespace quorix
