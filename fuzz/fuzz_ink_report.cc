// libFuzzer harness: Ghostscript's report of a page's ink, read into the box of an EPS. Whatever
// the report, a box that is read becomes a header with one whole-point box around the ink and a
// placement that puts the ink inside it; read as what a failing Ghostscript said, it becomes one
// line of report.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "render/converter.h"

using namespace quorix;

namespace {

[[noreturn]] void broken(const char* what, std::string_view report, const std::string& prologue) {
  std::fprintf(stderr, "%s\nreport:   [%.*s]\nprologue: [%s]\n", what,
               static_cast<int>(report.size()), report.data(), prologue.c_str());
  std::abort();
}

constexpr std::string_view document_header =
    "%!PS-Adobe-2.0\n%%Creator: quorix\n%%BoundingBox: 0 0 1 1\n%%Pages: 1\n"
    "%%Orientation: Landscape\n%%EndComments\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialize();
  return 0;
}

// The input is the report; its first byte also chooses whether the page is turned.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view report = fuzz::as_text(data, size);
  const bool turned = size > 0 && (data[0] & 1) != 0;
  const std::string failure = ghostscript_failure(OutputForm::png, "out.png", report);
  constexpr std::string_view failure_start = "Cannot convert to PNG: Ghostscript (gs) ";
  if (!failure.starts_with(failure_start) || failure.find('\n') != failure.size() - 1 ||
      failure.size() > failure_start.size() + 40 + report.size())
    broken("the failure is not one line of report", report, failure);
  const std::optional<InkBox> ink = ink_box_from_report(report);
  if (!ink) return 0;
  const std::string prologue = eps_prologue(document_header, *ink, turned);
  if (prologue.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: quorix\n%%BoundingBox: 0 0 ", 0) != 0)
    broken("the header does not start as an EPS's", report, prologue);
  if (prologue.find("%%BoundingBox:", 30) != prologue.rfind("%%BoundingBox:"))
    broken("more than one box", report, prologue);
  if (prologue.find("%%Orientation") != std::string::npos)
    broken("the paper's orientation is kept", report, prologue);
  long long width = -1, height = -1;
  double hx0, hy0, hx1, hy1, tx, ty;
  const std::size_t box = prologue.find("%%BoundingBox:");
  const std::size_t hires = prologue.find("%%HiResBoundingBox:");
  const std::size_t placement = prologue.find("%%EndComments\n");
  if (hires == std::string::npos || placement == std::string::npos ||
      std::sscanf(prologue.c_str() + box, "%%%%BoundingBox: 0 0 %lld %lld", &width, &height) != 2 ||
      std::sscanf(prologue.c_str() + hires, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &hx0, &hy0,
                  &hx1, &hy1) != 4 ||
      std::sscanf(prologue.c_str() + placement + 14, "%lf %lf translate", &tx, &ty) != 2)
    broken("the boxes or the placement cannot be read", report, prologue);
  // The ink, moved, lies inside the whole-point box; the tolerance covers the digits written.
  const double scale = std::max({1.0, std::abs(ink->x0), std::abs(ink->x1), std::abs(ink->y0),
                                 std::abs(ink->y1)});
  const double tolerance = 1e-6 * scale;
  if (ink->x0 + tx < -tolerance || ink->y0 + ty < -tolerance ||
      ink->x1 + tx > static_cast<double>(width) + tolerance ||
      ink->y1 + ty > static_cast<double>(height) + tolerance)
    broken("the ink lies outside the box", report, prologue);
  if (std::abs(hx0 - (ink->x0 + tx)) > tolerance + 1e-6 ||
      std::abs(hy1 - (ink->y1 + ty)) > tolerance + 1e-6)
    broken("the high-resolution box is not the ink's", report, prologue);
  return 0;
}
