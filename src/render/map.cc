// The map interface: the choice of the form, the prefix and the page points of the two scans.
#include "render/map.h"

#include <algorithm>

#include "render/compact_map.h"
#include "render/document_writer.h"
#include "render/grid_map.h"
#include "render/image_map.h"
#include "render/rods.h"

namespace quorix {

std::unique_ptr<MapWriter> MapWriter::create(const Config& config, const Layout& layout,
                                             ColorMapping& colors, DocumentWriter& out) {
  if (config.image_dpi && config.map_form == MapForm::rods)
    return std::make_unique<ImageRodMap>(config, layout, colors, out);
  if (config.image_dpi) return std::make_unique<ImageMap>(config, layout, colors, out);
  if (config.map_form == MapForm::rods)
    return std::make_unique<RodMap>(config, layout, colors, out);
  if (config.compact) return std::make_unique<CompactGridMap>(config, layout, colors, out);
  return std::make_unique<GridMap>(config, layout, colors, out);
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
