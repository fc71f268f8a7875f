// The map interface: the choice of the form, the prefix and the page points of the two scans.
#include "render/map.h"

#include <algorithm>

#include "render/compact_map.h"
#include "render/document_writer.h"
#include "render/grid_map.h"
#include "render/image_map.h"
#include "render/rods.h"
#include "render/smooth_shading.h"

namespace quorix {

std::unique_ptr<MapWriter> MapWriter::create(const MapStyle& style, std::optional<int> image_dpi,
                                             const Layout& layout, ColorMapping& colors,
                                             DocumentWriter& out, Reporter& reporter) {
  // Smooth shading interpolates between the data points themselves, the corners of the grid's
  // quadrangles; a categorical palette has no colours between its keys, so it stays flat.
  if (style.shading == Shading::smooth && style.form != MapForm::rods && !layout.keyed_palette) {
    if (image_dpi)
      return std::make_unique<SmoothImageMap>(style, *image_dpi, layout, colors, out, reporter);
    return std::make_unique<SmoothGridMap>(style, layout, colors, out, reporter);
  }
  if (image_dpi && style.form == MapForm::rods)
    return std::make_unique<ImageRodMap>(style, *image_dpi, layout, colors, out, reporter);
  if (image_dpi)
    return std::make_unique<ImageMap>(style, *image_dpi, layout, colors, out, reporter);
  if (style.form == MapForm::rods)
    return std::make_unique<RodMap>(style, layout, colors, out, reporter);
  if (style.compact) return std::make_unique<CompactGridMap>(style, layout, colors, out, reporter);
  return std::make_unique<GridMap>(style, layout, colors, out, reporter);
}

void MapWriter::begin() {
  out_.set_fixed(true);
  write_line_width();
  out_ << "\n%quorix_map_begin\n";
}

void MapWriter::map_current(const ScanView& current) {
  // Both arrays hold every index the strips may read.
  if (current_page_.size() < current.count) {
    current_page_.resize(current.count);
    previous_page_.resize(current.count);
  }
  PagePoint* page = current_page_.data();
  for (std::size_t i = 0; i < current.count; ++i)
    page[i] = map_point(layout_, current.x[i], current.y[i]);
}

void MapWriter::keep_current(std::size_t count) {
  std::copy_n(current_page_.begin(), count, previous_page_.begin());
}

void MapWriter::start_run(const ScanView&) {}

void MapWriter::draw_after_stop(const ScanView&, const ScanView&) {}

void MapWriter::finish() {}

void align_scans(ScanAlignment alignment, std::size_t np, std::size_t nc, std::size_t& i,
                 std::size_t& j) {
  i = j = 0;
  switch (alignment) {
    case ScanAlignment::centre:
      if (np < nc)
        j = (nc - np) / 2;
      else
        i = (np - nc) / 2;
      break;
    case ScanAlignment::right:
      if (np < nc)
        j = nc - np;
      else
        i = np - nc;
      break;
    case ScanAlignment::left:
      break;
  }
}

}  // namespace quorix
