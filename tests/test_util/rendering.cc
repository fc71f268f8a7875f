// Documents as pictures.
#include "test_util/rendering.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "test_util.h"

namespace quorix::test {

Rgb Picture::rgb(int x, int y) const {
  // This is the byte offset: (y × width + x) × channels, computed in size_t so large pictures do
  // not overflow int. For example, width 10, 3 channels and (2, 1) give 36. x and y must lie
  // inside the picture, since nothing checks them.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        static_cast<std::size_t>(channels);
  const auto at = [&](std::size_t k) {
    // Going through unsigned char yields 0..255 even where char is signed.
    return static_cast<int>(static_cast<unsigned char>(data[k]));
  };
  if (channels == 1) return {at(i), at(i), at(i)};
  return {at(i), at(i + 1), at(i + 2)};
}

// In a three-channel picture this is the red component.
int Picture::gray(int x, int y) const { return rgb(x, y)[0]; }

testing::AssertionResult same_pixels(const Picture& a, const Picture& b) {
  // Sizes are compared first, because comparing pixels of unequal pictures would read past the
  // smaller. Equal bytes skip the pixel loop.
  if (a.width != b.width || a.height != b.height || a.channels != b.channels)
    return testing::AssertionFailure() << a.width << " x " << a.height << " pixels of "
                                       << a.channels << " channels against " << b.width << " x "
                                       << b.height << " of " << b.channels;
  if (a.data == b.data) return testing::AssertionSuccess();
  long differing = 0;
  int first_x = -1, first_y = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.rgb(x, y) != b.rgb(x, y) && ++differing == 1) first_x = x, first_y = y;
  return testing::AssertionFailure() << differing << " pixels differ, the first at (" << first_x
                                     << ", " << first_y << ")";
}

long pixels_of(const Picture& picture, const Rgb& colour, int tolerance) {
  long count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const Rgb p = picture.rgb(x, y);
      // Components are compared separately. With tolerance 2, (12, 8, 10) counts for (10, 10, 10),
      // but (13, 10, 10) does not.
      if (std::abs(p[0] - colour[0]) <= tolerance && std::abs(p[1] - colour[1]) <= tolerance &&
          std::abs(p[2] - colour[2]) <= tolerance)
        ++count;
    }
  return count;
}

std::optional<std::array<int, 2>> amid_square(const Picture& picture, const Rgb& colour,
                                              int radius) {
  // Centres stay radius pixels from every edge, so the square fits. Radius 0 finds the first pixel
  // exactly equal to colour. The inner loops stop at the first mismatch.
  for (int y = radius; y + radius < picture.height; ++y)
    for (int x = radius; x + radius < picture.width; ++x) {
      bool all = true;
      for (int dy = -radius; dy <= radius && all; ++dy)
        for (int dx = -radius; dx <= radius && all; ++dx)
          all = picture.rgb(x + dx, y + dy) == colour;
      if (all) return std::array<int, 2>{x, y};
    }
  return std::nullopt;
}

Picture read_pnm(const std::string& file) {
  // The magic number, width, height and the largest value, with comment lines between them.
  if (file.size() < 2 || file[0] != 'P' || (file[1] != '5' && file[1] != '6')) return {};
  std::size_t at = 2;
  int header[3] = {};
  for (int& field : header) {
    while (at < file.size() &&
           (std::isspace(static_cast<unsigned char>(file[at])) || file[at] == '#')) {
      // A comment runs to the end of its line. With no newline after it, the header is incomplete
      // and the file is rejected.
      if (file[at] == '#') at = file.find('\n', at);
      if (at == std::string::npos) return {};
      ++at;
    }
    if (at >= file.size() || !std::isdigit(static_cast<unsigned char>(file[at]))) return {};
    // atoi reads the digits that the next loop then steps over.
    field = std::atoi(file.c_str() + at);
    while (at < file.size() && std::isdigit(static_cast<unsigned char>(file[at]))) ++at;
  }
  Picture picture;
  picture.width = header[0];
  picture.height = header[1];
  picture.channels = file[1] == '6' ? 3 : 1;
  // One blank ends the header.
  const std::size_t size = static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height) *
                           static_cast<std::size_t>(picture.channels);
  // at + 1 skips the single blank after the largest value. All pixel bytes must be present, and
  // bytes after them are ignored. For example, a 4 × 2 P6 needs 24 bytes.
  if (header[2] != 255 || at + 1 + size > file.size()) return {};
  picture.data = file.substr(at + 1, size);
  return picture;
}

bool tools_at_hand(std::initializer_list<std::string_view> tools) {
  for (const std::string_view tool : tools) {
    // command -v looks the program up through the shell; only its exit status is used.
    if (shell("command -v " + std::string(tool)).ok) continue;
    // FAIL and GTEST_SKIP return from the function they stand in: here the lambda.
    if (std::getenv("QUORIX_REQUIRE_GS") != nullptr)
      [&] { FAIL() << tool << " is missing"; }();
    else
      [&] { GTEST_SKIP() << tool << " is not installed"; }();
    // Returns false after the lambda has added the failure or the skip, because those macros only
    // left the lambda. The caller must return itself.
    return false;
  }
  return true;
}

std::string run_ghostscript(const std::string& arguments) {
  const CommandResult said = shell("gs -q -dSAFER -dBATCH -dNOPAUSE " + arguments);
  EXPECT_TRUE(said.ok) << said.output;
  // Searching the output for "Error" catches reports even when the exit status is 0.
  EXPECT_EQ(said.output.find("Error"), std::string::npos) << said.output;
  return said.output;
}

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << '[' << box.x0 << ' ' << box.y0 << ' ' << box.x1 << ' ' << box.y1 << ']';
}

Box ink_box(const std::string& path) {
  // The page is 6000 bp and the drawing is moved 2000 bp right and up, so ink up to 2000 bp left
  // of or below the paper still lands on the canvas. The return subtracts that shift.
  const std::string said = run_ghostscript(
      "-sDEVICE=bbox -dDEVICEWIDTHPOINTS=6000 -dDEVICEHEIGHTPOINTS=6000 -dFIXEDMEDIA "
      "-c '2000 2000 translate' -f " +
      shell_quote(path));
  Box box;
  const std::size_t at = said.find("%%HiResBoundingBox:");
  // %%%% in the format matches the literal "%%". On failure box stays all zero, so -2000 is
  // returned for each edge.
  if (at == std::string::npos ||
      std::sscanf(said.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box.x0, &box.y0,
                  &box.x1, &box.y1) != 4)
    ADD_FAILURE() << "no ink box: " << said;
  return {box.x0 - 2000, box.y0 - 2000, box.x1 - 2000, box.y1 - 2000};
}

Picture render_document(const std::string& path, const RenderOptions& options) {
  const std::string resolution = std::to_string(options.dpi);
  std::string output;
  if (options.renderer == Renderer::pdftoppm) {
    // pdftoppm names the picture after the stem it is given.
    const std::string stem = path + ".page";
    output = stem + (options.gray ? ".pgm" : ".ppm");
    // With -singlefile, pdftoppm writes the first page to the stem plus .ppm or .pgm with no page
    // number, which is the name output holds.
    const CommandResult said = shell("pdftoppm -r " + resolution + " -singlefile" +
                                     (options.gray ? " -gray " : " ") + shell_quote(path) + " " +
                                     shell_quote(stem));
    EXPECT_TRUE(said.ok) << path << ": " << said.output;
    EXPECT_EQ(said.output.find("Error"), std::string::npos) << path << ": " << said.output;
  } else {
    const std::string device = options.gray ? "pgmraw" : "ppmraw";
    // The picture is named after the document plus the device, for example doc.ps.ppmraw.
    output = path + "." + device;
    run_ghostscript("-sDEVICE=" + device + " -r" + resolution +
                    (options.smooth_edges ? " -dGraphicsAlphaBits=4" : "") +
                    (options.eps_crop ? " -dEPSCrop" : "") + " -sOutputFile=" +
                    shell_quote(output) + " " + shell_quote(path));
  }
  // A missing output file reads as "", for which read_pnm returns an empty picture, so this path
  // also ends in the added failure.
  Picture picture = read_pnm(read_file(output));
  if (picture.data.empty()) ADD_FAILURE() << "no picture from " << path;
  return picture;
}

}  // namespace quorix::test
