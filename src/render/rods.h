// The truncation-rod form of the map: every point of a scan becomes a thick segment.
#pragma once

#include <optional>

#include "render/map.h"

namespace quorix {

struct RodScan;

/// Truncation rods: each point of a scan is drawn as a segment from the midpoint with its
/// predecessor to the midpoint with its successor, stroked in the colour of its own z; its width
/// follows the distance to the point of the same index in the neighbouring scan.
class RodMap : public MapWriter {
 public:
  RodMap(const Config& config, const Layout& layout, ColorMapping& colors, DocumentWriter& out)
      : MapWriter(config, layout, colors, out) {}

  /// Draws the previous scan, with the current scan as the neighbour that sets the widths.
  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;

  /// Draws the current scan, which no strip has drawn, with the previous scan as the neighbour.
  void draw_after_stop(const ScanView& previous, const ScanView& current) override;

 protected:
  void write_line_width() override;

 private:
  bool draw_scan(const RodScan& s, const RodScan& t);

  /// The distance whose width was written last; absent until the first width is written.
  std::optional<long long> last_distance_;
};

}  // namespace quorix
