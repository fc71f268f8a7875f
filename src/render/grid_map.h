// The grid form of the map: a filled quadrangle between each two neighbouring points of one scan
// and the two points they are paired with in the next.
#pragma once

#include "render/map.h"

namespace quorix {

/// The grid map; each quadrangle is one line of moves from the top of the stack down.
class GridMap : public MapWriter {
 public:
  GridMap(const Config& config, const Layout& layout, ColorMapping& colors, DocumentWriter& out)
      : MapWriter(config, layout, colors, out) {}

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;

 protected:
  void write_line_width() override;
  /// Writes one quadrangle with its gray value.
  virtual void write_quadrangle(const Quadrangle& q, double gray);
};

}  // namespace quorix
