// The compact form of the grid map: the ending that consecutive quadrangle lines share is
// defined once as a procedure and called.
#pragma once

#include <array>
#include <string_view>

#include "render/grid_map.h"

namespace quorix {

/// The compact grid map. Each quadrangle is one line of relative moves; one line is held back
/// until the next shows whether the two share an ending.
class CompactGridMap : public GridMap {
 public:
  CompactGridMap(const MapStyle& style, const Layout& layout, ColorMapping& colors,
                 DocumentWriter& out, Reporter& reporter)
      : GridMap(style, layout, colors, out, reporter) {}

  bool draw_strip(const ScanView& previous, const ScanView& current, bool& gave_up) override;

  /// Writes the quadrangle still held back, if any.
  void finish() override;

 protected:
  void write_point_cell(const Quadrangle& cell, std::optional<double> gray,
                        double light) override {
    write_quadrangle(cell, gray, light);
  }

 public:

  /// Eight integers of at most 24 characters each and the operators between them.
  static constexpr std::size_t line_capacity = 8 * max_integer_chars + 16;

  /// A line of text in a fixed buffer: nothing is allocated per quadrangle.
  struct LineText {
    std::array<char, line_capacity> chars;
    std::size_t size = 0;
    std::string_view view() const { return {chars.data(), size}; }
  };

 private:
  /// Takes the next quadrangle with its gray value (none: the missing colour) and the intensity
  /// of its light, and writes what can be written.
  void write_quadrangle(const Quadrangle& quadrangle, std::optional<double> gray, double light);
  /// Writes a line cut before its last `cut` characters, followed by a call of x.
  void write_calling(std::optional<double> gray, double light, std::string_view line,
                     std::size_t cut);

  struct CompactState {
    LineText pending;
    bool has_pending = false;
    std::optional<double> pending_gray;
    double pending_light = 0.5;
    LineText body;  ///< The text of the procedure x.
    bool body_active = false;
  };
  CompactState state_;
};

}  // namespace quorix
