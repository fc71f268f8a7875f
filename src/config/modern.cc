// The present-day defaults of --modern.
#include "config/modern.h"

namespace quorix {

void apply_modern_defaults(Config& config) {
  config.run.modern = true;
  config.scales.autoscale = {true, true, true};
  config.texts.notes = NotesChoice::when_text;
  config.data.scan_break = ScanBreak::from_data;  // a CSV of x,y,z rows has no blank lines
  config.map.palette = "viridis";
  config.legend.colorbar = true;
  config.map.seamless = true;
  config.map.cells = CellPlacement::points;  // a cell for every point, as a reader expects
  config.page.paper_box = true;
  config.map.image_when_large = true;
  // A smaller graph leaves the paper room for the notes below it and the colour bar beside it,
  // and larger letters read at the size a figure is printed.
  config.page.graph_size = {0.76, 0.7};
  config.page.graph_shift = {0, 0.06};
  config.texts.notes_at = {0, -0.24};
  config.texts.notes_fitted = true;
  config.page.font_scale = 1.5;
  config.axes.vertical_y_labels = false;  // tick labels read without turning the head
  config.axes.same_decimals = true;       // 48.8 49.0 49.2, not 48.8 49 49.2
  config.output.crop = true;              // a PDF or PNG page as large as the figure
}

void settle_modern_defaults(Config& config) {
  Scales& scales = config.scales;
  if (!config.run.modern || scales.autoscale_given) return;
  if (scales.ranges_given.x) scales.autoscale.x = false;
  if (scales.ranges_given.y) scales.autoscale.y = false;
  if (scales.ranges_given.z) scales.autoscale.z = false;
}

}  // namespace quorix
