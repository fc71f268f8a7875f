// Speed of writing the map: the quadrangles of one strip in the plain and the compact form, and
// the rods of one scan, between two scans of 1000 points, into a destination that drops the text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "formula/function_table.h"
#include "render/color_map.h"
#include "render/document_writer.h"
#include "render/layout.h"
#include "render/map.h"

namespace quorix {
namespace {

// Each scan has 1000 points, so a strip between two scans holds 999 quadrangles and a scan holds
// 1000 rods.
constexpr std::size_t points = 1000;

// Accepts every write and close, so the timings cover building the map text and not storing it.
class DiscardSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
  bool close() override { return true; }
};

// Two scans of `points` points a hair apart, and a map form ready to draw the strip between them.
struct Strip {
  // The member initializers run first; the body then sets the map options and derives the layout
  // from them before the writer is made.
  explicit Strip(bool compact, bool rods) {
    config.map.compact = compact;
    config.map.form = rods ? MapForm::rods : MapForm::grid;
    config.map.rod_width = 1;
    layout = derive_layout(config, FigureChoices{});
    for (std::size_t i = 0; i < points; ++i) {
      // x spans 0 to 10 evenly: point 0 gets 0 and point 999 gets 10.
      const double x = 10.0 * static_cast<double>(i) / (points - 1);
      previous_x[i] = current_x[i] = x;
      previous_y[i] = 5;
      current_y[i] = 5.01;
      previous_z[i] = 5 + 4 * std::sin(1.3 * x);
      current_z[i] = 5 + 4 * std::sin(1.3 * x + 0.01);
      // Both views share this one array, so every point of both scans counts as in range.
      in_range[i] = 1;
    }
    out.attach(std::make_unique<DiscardSink>(), OutputKind::file);
    map = MapWriter::create(config.map, std::nullopt, layout, colors, out, reporter);
    // The writer is begun and both scans are mapped before any strip is drawn, the previous one
    // kept first, so the timed loop only draws.
    map->begin();
    map->map_current(previous());
    map->keep_current(points);
    map->map_current(current());
  }
  // Both views point into this object's vectors and hold only while the Strip lives.
  ScanView previous() const {
    return {previous_x.data(), previous_y.data(), previous_z.data(), in_range.data(), points};
  }
  ScanView current() const {
    return {current_x.data(), current_y.data(), current_z.data(), in_range.data(), points};
  }

  Config config;
  Layout layout;
  FormulaRandom random;
  ColorMapping colors{config.map, layout, random};
  SilentReporter reporter;
  DocumentWriter out{reporter};
  std::unique_ptr<MapWriter> map;
  std::vector<double> previous_x = std::vector<double>(points),
                      previous_y = std::vector<double>(points),
                      previous_z = std::vector<double>(points),
                      current_x = std::vector<double>(points),
                      current_y = std::vector<double>(points),
                      current_z = std::vector<double>(points);
  std::vector<unsigned char> in_range = std::vector<unsigned char>(points);
};

void quadrangle_strip(benchmark::State& state, bool compact) {
  Strip strip(compact, false);
  for (auto _ : state) {
    bool gave_up = false;
    benchmark::DoNotOptimize(strip.map->draw_strip(strip.previous(), strip.current(), gave_up));
  }
  // Called after the loop, outside the timed part.
  strip.map->finish();
  // Each strip counts as 999 quadrangles, one between each pair of neighbouring points.
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(points - 1));
}
BENCHMARK_CAPTURE(quadrangle_strip, plain, false);
BENCHMARK_CAPTURE(quadrangle_strip, compact, true);

void rod_scan(benchmark::State& state) {
  Strip strip(false, true);
  for (auto _ : state) {
    bool gave_up = false;
    benchmark::DoNotOptimize(strip.map->draw_strip(strip.previous(), strip.current(), gave_up));
  }
  // Each strip counts as 1000 rods, one per point.
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(points));
}
BENCHMARK(rod_scan);

}  // namespace
}  // namespace quorix
