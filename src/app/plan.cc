// Planning a run from its settled configuration.
#include "app/plan.h"

#include <string>
#include <utility>

#include "app/cell_reach.h"
#include "app/relief_slopes.h"
#include "config/modern.h"
#include "input/autoscale.h"
#include "input/scan_break.h"
#include "platform/platform.h"
#include "render/converter.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

// A large map becomes an image, unless the form was chosen.
std::optional<int> map_form_for(const MapStyle& map, std::uint64_t points, bool estimated,
                                Reporter& reporter) {
  if (!map.image_when_large || map.vector || map.image_dpi || points <= image_point_threshold)
    return map.image_dpi;
  reporter.account("The map has " + std::string(estimated ? "about " : "") +
                   std::to_string(points) + " points: it is drawn as an image of " +
                   std::to_string(default_image_dpi) + " dpi (--vector draws it with vectors)\n");
  return default_image_dpi;
}

}  // namespace

ScanBreak resolve_scan_break(const Config& config, std::string_view head, bool whole,
                             int first_line, Reporter& reporter) {
  const DataSelection& data = config.data;
  if (data.scan_break != ScanBreak::from_data) return data.scan_break;
  const ScanChoice choice = choose_scan_break(head, whole, first_line, data.columns);
  if (choice.scan_break != ScanBreak::blank_line) {
    const bool by_x = choice.scan_break == ScanBreak::x;
    reporter.account(std::string("Scans end where ") +
                     scan_value_name(by_x ? 'x' : 'y', by_x ? data.columns.x : data.columns.y) +
                     " changes (--scans " + (by_x ? "x" : "y") + "): no blank line in the first " +
                     std::to_string(choice.points) + " points\n");
  }
  return choice.scan_break;
}

std::optional<FirstLines> configured_first_lines(const Config& config) {
  if (config.texts.notes == NotesChoice::when_text) return std::nullopt;
  return FirstLines{config.texts.notes == NotesChoice::shown, config.data.first_line};
}

RunPlan make_plan(const Config& config, DataSource data, FormulaRandom& random,
                  Reporter& reporter) {
  RunPlan plan{.data = data,
               .readable = data,
               .copy = nullptr,
               .first_lines = configured_first_lines(config),
               .scan_break = std::nullopt,
               .ranges = config.scales.ranges,
               .image_dpi = config.map.image_dpi};
  const bool passes_before_map =
      (config.run.modern && config.scales.autoscale.any()) || config.map.shade.has_value();
  if (passes_before_map && !data.can_read_twice()) {
    // The autoscale pass (or that of the slopes) and the map both read the data: standard input
    // and a command's output are copied once so that figures from a pipe work as from a file.
    auto copy = std::make_shared<DataCopy>();
    copy->make(data);
    plan.readable = DataSource::resolve(copy->name());
    plan.copy = std::move(copy);
  }
  if (!plan.first_lines && plan.readable.can_read_twice()) {
    // Data that can be read again are looked at now; the others in the map's own reader.
    TextReader head;
    head.open(plan.readable);
    plan.first_lines = choose_first_lines(head.peek_text(first_lines_look_ahead),
                                          config.data.columns.columns_to_read);
  }
  if (config.data.scan_break != ScanBreak::from_data) {
    plan.scan_break = config.data.scan_break;
  } else if (plan.first_lines && plan.readable.can_read_twice()) {
    TextReader head;
    head.open(plan.readable);
    const std::string_view text = head.peek_text(scan_break_look_ahead);
    plan.scan_break = resolve_scan_break(config, text, text.size() < scan_break_look_ahead,
                                         plan.first_lines->first_line, reporter);
  }
  // A picture's map is drawn in the picture's own pixels: as vectors it would take Ghostscript
  // many times longer to come to the same pixels.
  const bool picture =
      !config.map.vector && is_picture(output_form_of(config.output.file.value_or("-")));
  if (picture) plan.image_dpi = config.output.dpi;
  if (config.scales.autoscale.any()) {
    const int first_line = plan.first_lines ? plan.first_lines->first_line : config.data.first_line;
    const DataRanges ranges =
        run_autoscale(config.data, config.scales, first_line, plan.readable, random, reporter,
                      plan.scan_break.value_or(ScanBreak::blank_line));
    plan.ranges = {ranges.x, ranges.y, ranges.z};
    // Cells centred on the points reach half a step beyond them; the autoscaled x and y ranges
    // hold the whole outer cells. (Rods stand for the points themselves; smooth shading draws
    // between them.)
    if (config.map.cells == CellPlacement::points && config.map.form != MapForm::rods &&
        config.map.shading == Shading::flat &&
        (config.scales.autoscale.x || config.scales.autoscale.y)) {
      if (const std::optional<CellReach> reach =
              cell_reach(config, first_line, plan.readable, random,
                         plan.scan_break.value_or(ScanBreak::blank_line)))
        plan.ranges = widen_for_cells(config, plan.ranges, *reach);
    }
    if (!picture) plan.image_dpi = map_form_for(config.map, ranges.points, false, reporter);
  } else if (!picture && config.map.image_when_large && !config.map.vector &&
             !config.map.image_dpi) {
    // Without an autoscale pass the points are not counted: a plain file's size tells about how
    // many there are.
    if (const std::optional<std::uint64_t> size = plan.readable.plain_file_size()) {
      TextReader head;
      head.open(plan.readable);
      plan.image_dpi = map_form_for(
          config.map, estimate_data_lines(head.peek_text(first_lines_look_ahead), *size), true,
          reporter);
    }
  }
  if (config.map.shade) {
    const int first_line = plan.first_lines ? plan.first_lines->first_line : config.data.first_line;
    plan.slopes = relief_slopes(config, first_line, plan.readable, plan.ranges, random,
                                plan.scan_break.value_or(ScanBreak::blank_line));
  }
  return plan;
}

}  // namespace quorix
