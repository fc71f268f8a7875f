// Speed of the image form: scan-converting the cells of a 1000 x 1000 map into a picture of the
// default graph at 300 dpi (the upright cells of a regular grid, and slanted ones), and writing
// that picture into a destination that drops the text.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "render/document_writer.h"
#include "render/image_data.h"
#include "render/image_map.h"

namespace quorix {
namespace {

// The picture of the default landscape graph at 300 dpi.
constexpr int width = 2825;
constexpr int height = 1988;
constexpr int cells = 1000;

class DiscardSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
  bool close() override { return true; }
};

// The sample of cell (i, j): the benchmark surface, with noise of about a hundred steps.
std::uint16_t cell_sample(int i, int j) {
  const double x = 10.0 * i / cells, y = 10.0 * j / cells;
  const double noise = static_cast<double>((i * 7919 + j * 104729) % 200) / 200.0 - 0.5;
  return gray_sample((5 + 4 * std::sin(1.3 * x) * std::cos(0.9 * y) + 0.2 * noise) / 10);
}

// Fills one row of cells per iteration; `slant` leans every cell, so none is upright.
void fill_cells(GrayImage& image, int row, double slant) {
  const double w = static_cast<double>(width) / cells, h = static_cast<double>(height) / cells;
  const double y0 = row * h, y1 = y0 + h;
  for (int i = 0; i < cells; ++i) {
    const double x0 = i * w, x1 = x0 + w;
    const std::array<PixelPoint, 4> corners{
        PixelPoint{x0, y0}, {x1, y0 + slant}, {x1 + slant, y1 + slant}, {x0 + slant, y1}};
    image.fill(corners, cell_sample(i, row));
  }
}

void image_fill(benchmark::State& state, double slant) {
  GrayImage image(width, height);
  int row = 0;
  for (auto _ : state) {
    fill_cells(image, row, slant);
    row = (row + 1) % cells;
  }
  benchmark::DoNotOptimize(image.at(0, 0));
  state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK_CAPTURE(image_fill, upright, 0.0);
BENCHMARK_CAPTURE(image_fill, slanted, 0.3);

// Writes the whole picture of a 1000 x 1000 map: rows and runs found, predicted, deflated and
// written as ASCII85.
void image_write(benchmark::State& state) {
  GrayImage image(width, height);
  for (int row = 0; row < cells; ++row) fill_cells(image, row, 0);
  ImageFrame frame;
  frame.pixel = 24;
  frame.width = width;
  frame.height = height;
  for (auto _ : state) {
    SilentReporter reporter;
    DocumentWriter out(reporter);
    out.attach(std::make_unique<DiscardSink>(), OutputKind::file);
    write_image(out, frame, image);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(width) * height * 3 / 2);
}
BENCHMARK(image_write)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorix
