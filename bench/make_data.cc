// Writes a benchmark data file: two note lines, then S scans of P points with the columns x y z,
// numbers as an instrument writes them ("%.6g"), scans separated by a blank line. The same
// arguments always give the same bytes.
//
//   make_data SCANS POINTS FILE
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorix {
namespace {

/// A small linear congruential generator, so that the noise is the same on every machine.
class Noise {
 public:
  /// The next value in [-0.5, 0.5).
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) * 0x1.0p-53 - 0.5;
  }

 private:
  std::uint64_t state_ = 20261101;
};

/// Writes the file; false when it cannot be written.
bool write_data(long scans, long points, const char* name) {
  std::FILE* out = std::fopen(name, "wb");
  if (out == nullptr) return false;
  std::fprintf(out, "bench surface %ld x %ld\nz = 5 + 4 sin(1.3 x) cos(0.9 y) + noise\n", scans,
               points);
  Noise noise;
  // x and y cover the default ranges 0..10, so every point is in range and drawn.
  const double x_step = 10.0 / static_cast<double>(points > 1 ? points - 1 : 1);
  const double y_step = 10.0 / static_cast<double>(scans > 1 ? scans - 1 : 1);
  for (long s = 0; s < scans; ++s) {
    if (s > 0) std::fputc('\n', out);
    const double y = static_cast<double>(s) * y_step;
    const double wave_y = std::cos(0.9 * y);
    for (long p = 0; p < points; ++p) {
      const double x = static_cast<double>(p) * x_step;
      const double z = 5 + 4 * std::sin(1.3 * x) * wave_y + 0.2 * noise.next();
      std::fprintf(out, "%.6g %.6g %.6g\n", x, y, z);
    }
  }
  return std::fclose(out) == 0;
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: make_data SCANS POINTS FILE\n", stderr);
    return 2;
  }
  const long scans = std::strtol(argv[1], nullptr, 10);
  const long points = std::strtol(argv[2], nullptr, 10);
  if (scans < 1 || points < 1) {
    std::fputs("make_data: SCANS and POINTS must be positive\n", stderr);
    return 2;
  }
  if (!quorix::write_data(scans, points, argv[3])) {
    std::fprintf(stderr, "make_data: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
