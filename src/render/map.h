// The map: the strips of quadrangles (or rods) between consecutive scans, written as the scans
// arrive. The map forms sit behind one small interface that receives pairs of scans.
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "config/config.h"
#include "render/layout.h"
#include "util/number_format.h"
#include "util/reporter.h"
#include "util/scan_view.h"

namespace quorix {

class ColorMapping;
class DocumentWriter;

/// One quadrangle of the grid map in page units: the corner A, then the relative sides A to B,
/// B to D and D to E (E to A closes it).
struct Quadrangle {
  long long ax, ay;
  long long ab_x, ab_y;
  long long bd_x, bd_y;
  long long de_x, de_y;
};

/// A point on the page as the map writes it: integer coordinates in page units.
struct PagePoint {
  int x;
  int y;
  /// False for a data point whose x or y is not a finite number: it has no place on the page
  /// (its coordinates saturate), so no quadrangle or rod that needs it is drawn.
  bool on_page = true;
};

/// The page point of a data point as the map writes it: truncated toward zero, saturated to 32
/// bits.
inline PagePoint map_point(const Layout& layout, double x, double y) {
  return {trunc_to_int(layout.page_x(x)), trunc_to_int(layout.page_y(y)),
          std::isfinite(x) && std::isfinite(y)};
}

/// A form of the map. The run hands it every scan once (`map_current`), then each pair of
/// consecutive scans (`draw_strip`).
class MapWriter {
 public:
  /// The form `style` asks for: rods, the compact grid or the plain grid, drawn as vectors or,
  /// with `image_dpi`, into an image of that resolution. Everything passed must outlive it.
  static std::unique_ptr<MapWriter> create(const MapStyle& style, std::optional<int> image_dpi,
                                           const Layout& layout, ColorMapping& colors,
                                           DocumentWriter& out, Reporter& reporter);
  virtual ~MapWriter() = default;

  /// Writes the map's line width and begin comment, and switches the writer to fixed notation.
  void begin();

  /// Maps the points of the scan just read to the page. Throws std::bad_alloc when the page
  /// points of a long scan find no memory.
  void map_current(const ScanView& current);

  /// A run of strips begins with `first` (after `map_current` of it): the forms that hold scans
  /// back draw what they hold of the run before.
  virtual void start_run(const ScanView& first);

  /// Hands the page points of the current scan (`count` points) to the previous one.
  void keep_current(std::size_t count);

  /// Draws the strip between the previous scan and the current one. Returns whether anything
  /// was drawn; `gave_up` is set when writing failed for good.
  virtual bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) = 0;

  /// After the user stopped the map between strips: draws what no strip has drawn yet.
  virtual void draw_after_stop(const ScanView& previous, const ScanView& current);

  /// Writes what the form still holds back.
  virtual void finish();

  /// After a failure has ended the map (no memory for a scan): writes what the form holds back
  /// when it is all there is of the strips drawn (the picture of the image form). Throws nothing.
  virtual void finish_after_failure() noexcept {}

 protected:
  MapWriter(const MapStyle& style, const Layout& layout, ColorMapping& colors, DocumentWriter& out,
            Reporter& reporter)
      : style_(style), layout_(layout), colors_(colors), out_(out), reporter_(reporter) {}

  /// The line width part of the prefix.
  virtual void write_line_width() = 0;

  const MapStyle& style_;
  const Layout& layout_;
  ColorMapping& colors_;
  DocumentWriter& out_;
  Reporter& reporter_;  ///< Hears when the output gives up.
  /// The page points of the two scans. A scan's points are mapped once, when it is read, and
  /// move to the previous scan after its strip.
  std::vector<PagePoint> previous_page_;
  std::vector<PagePoint> current_page_;
};

/// The first alignment indices of two scans of `np` and `nc` points.
void align_scans(ScanAlignment alignment, std::size_t np, std::size_t nc, std::size_t& i,
                 std::size_t& j);

/// The point of a neighbour scan of `their_count` points paired with point `i` of a scan, where
/// `own` and `theirs` are the first indices that `align_scans` gives the two scans; none when
/// point `i` has no partner there.
inline std::optional<std::size_t> paired_point(std::size_t i, std::size_t own, std::size_t theirs,
                                               std::size_t their_count) {
  if (i < own) return std::nullopt;
  const std::size_t k = i - own + theirs;
  if (k >= their_count) return std::nullopt;
  return k;
}

}  // namespace quorix
