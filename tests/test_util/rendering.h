// Documents as pictures: rendered by Ghostscript (or pdftoppm, as PDF viewers draw), their pixels
// read and counted, the ink of a page measured.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quorix::test {

/// A colour: red, green and blue, each 0..255.
using Rgb = std::array<int, 3>;

/// A rendered picture: rows from the top, `channels` bytes a pixel (1 for gray, 3 for red, green
/// and blue).
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::string data;
  /// The components of pixel (x, y), each 0..255; a gray pixel gives the same three.
  Rgb rgb(int x, int y) const;
  /// The first component of pixel (x, y): its gray value in a gray picture.
  int gray(int x, int y) const;
};

/// Whether two pictures have the same size and the same pixels; if not, how they differ.
testing::AssertionResult same_pixels(const Picture& a, const Picture& b);

/// How many pixels lie within `tolerance` of `colour` in every component.
long pixels_of(const Picture& picture, const Rgb& colour, int tolerance = 0);

/// The first pixel (x, y), scanning rows from the top, amid a square of 2 radius + 1 pixels all
/// exactly `colour`: a filled area, not an edge or a line of text. Nothing when none is.
std::optional<std::array<int, 2>> amid_square(const Picture& picture, const Rgb& colour,
                                              int radius);

/// Reads a binary portable pixmap or graymap (P6 or P5, largest value 255); an empty picture for
/// anything else.
Picture read_pnm(const std::string& file);

/// Whether every program in `tools` is at hand. When one is missing the running test is skipped,
/// or fails when QUORIX_REQUIRE_GS is set (as it is where a missing renderer must not let tests
/// pass unseen). A test or SetUp returns when this is false.
bool tools_at_hand(std::initializer_list<std::string_view> tools);

/// Runs Ghostscript with -q -dSAFER -dBATCH -dNOPAUSE and then `arguments` (already quoted for
/// the shell) and returns what it said; any PostScript error or failed exit adds a test failure.
std::string run_ghostscript(const std::string& arguments);

/// A rectangle in bp.
struct Box {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

std::ostream& operator<<(std::ostream& out, const Box& box);

/// The box around everything the PostScript document `path` draws, in bp of its page, ink beyond
/// the paper included (it is measured on a canvas that reaches 2000 bp past the paper).
Box ink_box(const std::string& path);

/// The program that renders a document.
enum class Renderer {
  ghostscript,  ///< PostScript, EPS or PDF.
  pdftoppm,     ///< A PDF, as the PDF viewers built on poppler draw it.
};

/// How a document is rendered.
struct RenderOptions {
  int dpi = 30;
  bool gray = false;          ///< One gray channel instead of red, green and blue.
  bool smooth_edges = false;  ///< Edges smoothed as a screen viewer does (-dGraphicsAlphaBits=4).
  bool eps_crop = false;      ///< An EPS on a page of its bounding box (-dEPSCrop).
  Renderer renderer = Renderer::ghostscript;
};

/// The document `path` rendered into a picture, written beside it. A failed exit, an error the
/// renderer reports or no picture adds a test failure.
Picture render_document(const std::string& path, const RenderOptions& options = {});

}  // namespace quorix::test
