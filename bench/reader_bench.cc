// Speed of the data path into memory: reals read through the reader, and whole points read with
// read_point (plain columns and a z formula), over text written as an instrument writes it, and
// over the same numbers separated by commas.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "config/column_sources.h"
#include "input/point_reader.h"
#include "text/text_reader.h"

namespace quorix {
namespace {

constexpr int lines = 100000;

/// Lines of three "%.6g" numbers separated by `separator`, scans of 1000 lines separated by a
/// blank line.
std::string data_text(const char* separator) {
  std::string t;
  char line[96];
  for (int i = 0; i < lines; ++i) {
    const double x = (i % 1000) * 0.01001, y = (i / 1000) * 0.1;
    std::snprintf(line, sizeof line, "%.6g%s%.6g%s%.6g\n", x, separator, y, separator,
                  5 + 4 * std::sin(x) * std::cos(y));
    t += line;
    if (i % 1000 == 999) t += '\n';
  }
  return t;
}

const std::string& instrument_text() {
  static const std::string text = data_text(" ");
  return text;
}

const std::string& comma_text() {
  static const std::string text = data_text(",");
  return text;
}

/// Reads every real of the text with read_double, starting again at its end.
void read_reals(benchmark::State& state) {
  TextReader reader;
  const std::string& text = instrument_text();
  reader.open_text(text);
  for (auto _ : state) {
    if (reader.at_file_end()) {
      state.PauseTiming();
      reader.open_text(text);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(reader.read_double());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()) / (3 * lines));
}
BENCHMARK(read_reals);

/// Reads points with read_point as the scan reader does, with the given z source, from
/// `text_of()`.
void read_points(benchmark::State& state, const char* z_source,
                 const std::string& (*text_of)()) {
  ColumnSpec columns;
  set_column_source(columns, z_source, 3);
  FormulaRandom random;
  PointReader points(columns, 1, random);
  TextReader reader;
  const std::string& text = text_of();
  reader.open_text(text);
  double x = 0, y = 0, z = 0;
  for (auto _ : state) {
    while (reader.at_line_end()) reader.skip_line();  // the blank line between scans
    if (reader.eof()) {
      state.PauseTiming();
      reader.open_text(text);
      state.ResumeTiming();
    }
    points.restart_thinning();
    benchmark::DoNotOptimize(points.read(reader, x, y, z, true));
    benchmark::DoNotOptimize(z);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()) / lines);
}
BENCHMARK_CAPTURE(read_points, columns, "z", instrument_text);
BENCHMARK_CAPTURE(read_points, z_formula, "sqrt(abs($3))*2", instrument_text);
BENCHMARK_CAPTURE(read_points, commas, "z", comma_text);

}  // namespace
}  // namespace quorix
