// The present-day defaults of --modern.
#include "config/modern.h"

namespace quorix {

void apply_modern_defaults(Config& config) {
  config.modern = true;
  config.autoscale = {true, true, true};
  config.notes_when_text = true;
  config.palette = "viridis";
  config.colorbar = true;
  config.seamless = true;
  config.paper_box = true;
  config.image_when_large = true;
  // A smaller graph leaves the paper room for the notes below it and the colour bar beside it,
  // and larger letters read at the size a figure is printed.
  config.graph_size = {0.76, 0.7};
  config.graph_shift = {0, 0.06};
  config.notes_at = {0, -0.24};
  config.font_scale = 1.5;
  config.vertical_y_labels = false;  // tick labels read without turning the head
}

void settle_modern_defaults(Config& config) {
  if (!config.modern || config.autoscale_given) return;
  if (config.ranges_given.x) config.autoscale.x = false;
  if (config.ranges_given.y) config.autoscale.y = false;
  if (config.ranges_given.z) config.autoscale.z = false;
}

}  // namespace quorix
