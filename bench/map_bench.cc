// Speed of writing the map: the quadrangles of one strip in the plain and the compact form, and
// the rods of one scan, between two scans of 1000 points, into a destination that drops the text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "input/scan_reader.h"
#include "config/option_values.h"
#include "config/config.h"
#include "render/compact_map.h"
#include "render/layout.h"
#include "render/map.h"
#include "render/document_writer.h"
#include "render/rods.h"

namespace quorix {
namespace {

constexpr std::size_t points = 1000;

/// A destination that takes every byte and keeps none.
class DiscardSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
  bool close() override { return true; }
};

/// The default page, and two neighbouring scans of a smooth surface with their in-range flags and
/// page points, as the map loop leaves them before it draws a strip.
void prepare_strip(bool compact, bool rods) {
  settings = Settings{};
  settings.try_reduce_size = compact;
  settings.algorithm = rods;
  settings.algorithm_TR_width = 1;
  std::string paper = "a4l";
  parse_paper(paper);
  derive_layout();
  scan_buffer = ScanBuffer{};
  allocate_buffers();
  ScanBuffer& b = scan_buffer;
  page_scans.previous.resize(b.capacity);
  page_scans.current.resize(b.capacity);
  for (std::size_t i = 0; i < points; ++i) {
    const double x = 10.0 * static_cast<double>(i) / (points - 1);
    b.previous_x[i] = b.current_x[i] = x;
    b.previous_y[i] = 5;
    b.current_y[i] = 5.01;
    b.previous_z[i] = 5 + 4 * std::sin(1.3 * x);
    b.current_z[i] = 5 + 4 * std::sin(1.3 * x + 0.01);
    b.previous_in_range[i] = b.current_in_range[i] = 1;
    page_scans.previous[i] = map_point(b.previous_x[i], b.previous_y[i]);
    page_scans.current[i] = map_point(b.current_x[i], b.current_y[i]);
  }
  ps_out.attach(std::make_unique<DiscardSink>(), OutputKind::file);
  ps_out.set_fixed(true);
  if (compact) start_compact();
  if (rods) start_rods();
}

/// One strip of quadrangles per iteration.
void quadrangle_strip(benchmark::State& state, bool compact) {
  prepare_strip(compact, false);
  for (auto _ : state) {
    bool gave_up = false;
    benchmark::DoNotOptimize(draw_grid_strip(points, points, gave_up));
  }
  if (compact) finish_compact();
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(points - 1));
}
BENCHMARK_CAPTURE(quadrangle_strip, plain, false);
BENCHMARK_CAPTURE(quadrangle_strip, compact, true);

/// The rods of one scan per iteration.
void rod_scan(benchmark::State& state) {
  prepare_strip(false, true);
  for (auto _ : state) benchmark::DoNotOptimize(draw_rod_strip(points, points));
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(points));
}
BENCHMARK(rod_scan);

}  // namespace
}  // namespace quorix
