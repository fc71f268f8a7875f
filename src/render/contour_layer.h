// The contour lines drawn over the map. They are found strip by strip as the scans arrive and
// set aside until the map is complete, since a line found now could otherwise be painted over by
// the cells of the next strip; then they are written over it, inside the graph's clip.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/spool.h"
#include "render/contour_labels.h"
#include "render/contour_lines.h"
#include "render/layout.h"
#include "util/scan_view.h"

namespace quorix {

class DocumentWriter;

/// The levels of a map's contour lines.
struct ContourLevelSet {
  std::vector<double> values;  ///< In the data's own z, ascending.
  std::vector<bool> major;     ///< Which levels are drawn thicker.
  bool too_many = false;       ///< The step asked for more levels than a map draws: none.
};

/// The levels `style` asks for over the z range of `layout`. With `style.major` = K, every
/// K-th level is major: of evenly spaced levels those at a multiple of K steps from zero (so that
/// the thicker lines fall on round values), of a list every K-th from the lowest.
ContourLevelSet contour_level_set(const ContourStyle& style, const Layout& layout);

/// Marks each contour level across `bar` in the lines' colour and width (a major level's
/// wider), where `place` (0 at the bar's bottom, 1 at its top) puts the level's value; a level
/// whose place lies outside 0..1 is not marked.
void write_level_marks(DocumentWriter& out, const ContourStyle& style, const ContourLevelSet& levels,
                       const LevelBar& bar, const std::function<double(double)>& place);

/// Finds the contour lines of the map scan by scan and writes them once the map is drawn.
class ContourLayer : private ContourSink {
 public:
  /// `style` and `layout` must outlive it; `font_scale` scales the labels' letters as it scales
  /// the page's.
  ContourLayer(const ContourStyle& style, ContourLevelSet levels, const Layout& layout,
               ScanAlignment alignment, double font_scale);
  ~ContourLayer() override;

  /// Takes the next scan: `follows` when it continues the scan before it (a strip lies between
  /// them), false when a new run of scans begins.
  void add_scan(const ScanView& scan, bool follows);

  /// Ends the lines still open; call after the last scan.
  void finish();

  /// Writes the lines found into the document (a no-op when there are none) and forgets them.
  void write(DocumentWriter& out);

  /// The lines written to the spool so far.
  std::size_t lines() const { return lines_; }

 private:
  void line(std::size_t level, std::span<const ContourPoint> points, bool closed) override;
  /// Adds the text of one piece of a line to `text_`.
  void append_piece(std::span<const ContourPoint> points, bool closed);

  /// A scan's page points, with z missing where the point has no place on the page.
  struct PageScan {
    std::vector<double> x, y, z;
    ContourScan view() const { return {x.data(), y.data(), z.data(), x.size()}; }
  };

  const ContourStyle& style_;
  ContourLevelSet levels_;
  const Layout& layout_;
  ScanAlignment alignment_;
  StripContourer contourer_;
  PageScan previous_, current_;
  bool have_previous_ = false;
  platform::Spool spool_;
  std::string text_;  ///< A line's text, made before it goes to the spool.
  std::size_t lines_ = 0;
  // Labels, with --contour-labels: where they go, the levels' texts and widths, and the labels
  // found, written after every line so that none is drawn over.
  std::optional<ContourLabeller> labeller_;
  int label_font_ = 0;  ///< Nominal size, as the document writes it before ScaleFont.
  std::vector<std::string> level_texts_;
  std::vector<double> level_widths_;  ///< In page units.
  LabelledLine labelled_;
  std::string label_text_;  ///< A line's labels, made before they go to their spool.
  platform::Spool labels_;
  int width_state_ = -1;  ///< The width last set: 0 normal, 1 major, -1 none yet.
};

}  // namespace quorix
