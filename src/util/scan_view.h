// A scan of the data as the map sees it, shared by the reader of the scans and the map forms.
#pragma once

#include <cstddef>

namespace quorix {

/// A scan: parallel arrays of `count` points.
struct ScanView {
  const double* x;
  const double* y;
  const double* z;                ///< nan where the value is missing: no quadrangle or rod uses it.
  const unsigned char* in_range;  ///< Inside the x and y ranges.
  std::size_t count;
};

}  // namespace quorix
