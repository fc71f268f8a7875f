// The colour bar as Ghostscript draws it: its ends in the palette's end colours, no seam along
// it, everything on the paper, log-z labels, and the setup keys that ask for it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/palette_ends.h"

namespace quorix {
namespace {

// Three scans of three points with z from 0 to 10.
constexpr const char* small_data = "note one\nnote two\n0 0 0\n5 0 5\n10 0 10\n\n"
                                   "0 5 2\n5 5 6\n10 5 8\n\n0 10 1\n5 10 4\n10 10 10\n";

using test::Box;

// Where the bar's image lies in page units, and how page units map to the device.
struct BarPlace {
  double x = 0, y = 0, width = 0, length = 0;
  double turned_height = -1;  ///< The paper height of a turned page (page units); -1: upright.
};

BarPlace bar_place(const std::string& document) {
  BarPlace place;
  const std::size_t mark = document.find("%quorix_colorbar");
  if (mark == std::string::npos) {
    ADD_FAILURE() << "no colour bar in the document";
    return place;
  }
  const std::size_t at = document.find("gsave ", document.find("} for\n", mark));
  if (std::sscanf(document.c_str() + at, "gsave %lf %lf translate %lf %lf scale", &place.x,
                  &place.y, &place.width, &place.length) != 4)
    ADD_FAILURE() << "no place of the bar's image";
  const std::size_t turn = document.find(" 0 translate 90 rotate");
  const std::size_t line = document.rfind('\n', turn) + 1;
  if (document[line] != '%') place.turned_height = std::stod(document.substr(line, turn - line));
  return place;
}

// The pixel of page point (x, y) (page units) in a picture rendered at `resolution`.
std::array<int, 2> pixel_of(const BarPlace& place, const test::Picture& picture, int resolution,
                            double x, double y) {
  const double k = resolution / 7200.0;  // pixels per page unit
  if (place.turned_height < 0)
    return {static_cast<int>(x * k), static_cast<int>(picture.height - y * k)};
  return {static_cast<int>((place.turned_height - y) * k), static_cast<int>(picture.height - x * k)};
}

// The colours along the bar's middle line, from its low end to its high end, a pixel apart,
// starting and ending a pixel and a half inside (clear of the frame's hairline).
std::vector<std::array<int, 3>> colours_along(const std::string& document,
                                              const test::Picture& picture, int resolution) {
  const BarPlace place = bar_place(document);
  std::vector<std::array<int, 3>> colours;
  const double step = 7200.0 / resolution;
  for (double y = place.y + 1.5 * step; y <= place.y + place.length - 1.5 * step; y += step) {
    const auto [px, py] = pixel_of(place, picture, resolution, place.x + place.width / 2, y);
    colours.push_back(picture.rgb(px, py));
  }
  return colours;
}

// The text of every stream of a PDF that inflates, one after the other.
std::string inflated_streams(const std::string& pdf) {
  std::string text;
  for (std::size_t at = pdf.find("stream"); at != std::string::npos;
       at = pdf.find("stream", at + 1)) {
    std::size_t start = at + 6;
    if (pdf.compare(start, 2, "\r\n") == 0)
      start += 2;
    else if (pdf.compare(start, 1, "\n") == 0)
      start += 1;
    else
      continue;  // "endstream", or the word inside some text
    z_stream z{};
    if (inflateInit(&z) != Z_OK) continue;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
    z.avail_in = static_cast<uInt>(pdf.size() - start);
    char chunk[1 << 14];
    int result = Z_OK;
    while (result == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      result = inflate(&z, Z_NO_FLUSH);
      text.append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
  }
  return text;
}

// Relative luminance times 255.
double luminance(const std::array<int, 3>& c) {
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

class ColorbarDocument : public test::RenderingTest {
 protected:
  void fill_folder() override { write("d.dat", small_data); }

  // Draws d.dat into `name` with `options`; returns the document.
  std::string draw(const std::string& name, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"-i", "d.dat", "-o", name};
    args.insert(args.end(), options.begin(), options.end());
    const test::RunResult result = test::run_quorix(folder, args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return test::read_file(folder + "/" + name);
  }

  // The box around the ink of a document, in bp of the device page.
  test::Box ink_of(const std::string& name) { return test::ink_box(path(name)); }
};

TEST_F(ColorbarDocument, EndsShowThePalettesEndColours) {
  struct Case {
    std::vector<std::string> options;
    std::array<int, 3> low;   ///< At the bar's lower end.
    std::array<int, 3> high;  ///< At its upper end.
  };
  const test::PaletteEnds& viridis = test::palette_ends_of("viridis");
  const test::PaletteEnds& bluered = test::palette_ends_of("bluered");
  const test::PaletteEnds& gray = test::palette_ends_of("gray");
  const Case cases[] = {
      {{"--palette", "viridis"}, viridis.low, viridis.high},
      {{"--palette", "viridis", "-n"}, viridis.high, viridis.low},
      {{"--palette", "viridis", "-P", "a4"}, viridis.low, viridis.high},
      {{"--palette", "bluered"}, bluered.low, bluered.high},
      {{}, gray.low, gray.high},  // the gray scale
      {{"-n"}, gray.high, gray.low},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("--colorbar");
    const std::string document = draw("bar.ps", options);
    const std::vector<std::array<int, 3>> colours =
        colours_along(document, render("bar.ps", {.dpi = 150}), 150);
    ASSERT_GT(colours.size(), 100u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(colours.front()[k], c.low[k], 2) << testing::PrintToString(c.options) << k;
      EXPECT_NEAR(colours.back()[k], c.high[k], 2) << testing::PrintToString(c.options) << k;
    }
  }
}

// Drawn with smoothed edges, which would show a light line between strips: along viridis the
// lightness only grows (only falls in a negative image), pixel by pixel.
TEST_F(ColorbarDocument, HasNoSeams) {
  for (const bool negative : {false, true}) {
    std::vector<std::string> options = {"--palette", "viridis", "--colorbar"};
    if (negative) options.push_back("-n");
    const std::string document = draw("bar.ps", options);
    for (const int resolution : {72, 150}) {
      const std::vector<std::array<int, 3>> colours = colours_along(
          document, render("bar.ps", {.dpi = resolution, .smooth_edges = true}), resolution);
      ASSERT_GT(colours.size(), 50u);
      for (std::size_t i = 1; i < colours.size(); ++i) {
        const double rise = luminance(colours[i]) - luminance(colours[i - 1]);
        EXPECT_GT(negative ? -rise : rise, -1.0)
            << "pixel " << i << (negative ? " of the negative" : "") << " at " << resolution;
      }
    }
  }
}

// A PDF's indexed colours hold eight bits: the bar goes into it as one image of eight-bit
// samples, not as a rectangle for each of its samples.
TEST_F(ColorbarDocument, InAPdfTheBarIsOneImage) {
  draw("bar.pdf", {"--palette", "viridis", "--colorbar"});
  const std::string pdf = test::read_file(folder + "/bar.pdf");
  const std::string streams = inflated_streams(pdf);
  ASSERT_NE(streams.find("BT"), std::string::npos) << "no page text found";
  EXPECT_TRUE(streams.find("\nBI") != std::string::npos ||
              pdf.find("/Subtype/Image") != std::string::npos);
  EXPECT_LT(test::count_of(streams, " re f"), 100);
}

// Whatever the paper, graph and fonts, the bar adds no ink beyond the paper: where the page
// with the bar reaches beyond the paper, the page without it does just as far.
TEST_F(ColorbarDocument, StaysOnThePaper) {
  struct Case {
    std::vector<std::string> options;
    Box paper;  ///< In bp of the device page.
  };
  const Box landscape{0, 0, 596.1175, 847.1168}, portrait{0, 0, 596.1175, 847.1168};
  const Case cases[] = {
      {{}, landscape},
      {{"-P", "a4"}, portrait},
      {{"-P", "a4", "-f", "2", "--colorbar-label", "Intensity (counts per second)"}, portrait},
      {{"-g", "0.98", "0.98"}, landscape},
      {{"-g", "0.95", "0.95", "-P", "a4"}, portrait},
      {{"-f", "3"}, landscape},
      {{"-s", "0.2", "0"}, landscape},
      {{"-s", "0", "0.6"}, landscape},
      {{"-z", "1000000", "1000003", "--colorbar-label", "Counts"}, landscape},
  };
  for (const Case& c : cases) {
    std::vector<std::string> with_bar = c.options, without = c.options;
    with_bar.push_back("--colorbar");
    without.insert(without.end(), {"-K", "0", "0", "0"});
    draw("bar.ps", with_bar);
    draw("plain.ps", without);
    const Box bar = ink_of("bar.ps"), plain = ink_of("plain.ps");
    const std::string label = testing::PrintToString(c.options);
    EXPECT_GE(bar.x0, std::min(c.paper.x0, plain.x0) - 0.5) << label;
    EXPECT_GE(bar.y0, std::min(c.paper.y0, plain.y0) - 0.5) << label;
    EXPECT_LE(bar.x1, std::max(c.paper.x1, plain.x1) + 0.5) << label;
    EXPECT_LE(bar.y1, std::max(c.paper.y1, plain.y1) + 0.5) << label;
  }
}

TEST_F(ColorbarDocument, LogarithmicZHasLabelsAtDecades) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {{"-l", "-z", "1", "100"}, {"1", "2", "5", "10", "20", "50", "100"}},
      {{"-l", "-z", "0.001", "1000"}, {"0.001", "0.01", "0.1", "1", "10", "100", "1000"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("--colorbar");
    const std::string document = draw("bar.ps", options);
    const std::string bar = document.substr(document.find("%quorix_colorbar"));
    std::size_t at = 0;
    for (const std::string& label : c.labels) {
      at = bar.find(" M (" + label + ") show\n", at);
      EXPECT_NE(at, std::string::npos) << label;
    }
    render("bar.ps", {.dpi = 20});
  }
}

// Each tick stands at its label's value along the bar, linearly or on the logarithmic scale.
TEST_F(ColorbarDocument, TicksStandAtTheirValuesAlongTheBar) {
  struct Case {
    std::vector<std::string> options;
    double from, to;
    bool log;
  };
  const Case cases[] = {
      {{"-z", "0", "10"}, 0, 10, false},
      {{"-z", "-3", "7.5"}, -3, 7.5, false},
      {{"-z", "0", "10", "-P", "a4", "-f", "2"}, 0, 10, false},
      {{"-l", "-z", "1", "100"}, 1, 100, true},
      {{"-l", "-z", "0.001", "1000"}, 0.001, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1] + " " + c.options[2] + (c.options.size() > 3 ? " ..." : ""));
    std::vector<std::string> options = c.options;
    options.push_back("--colorbar");
    const std::string document = draw("bar.ps", options);
    const std::string bar = document.substr(document.find("%quorix_colorbar"));
    double left = 0, bottom = 0, width = 0, length = 0;
    const std::size_t frame = bar.find("qxlinewidth w ");
    ASSERT_NE(frame, std::string::npos);
    ASSERT_EQ(std::sscanf(bar.c_str() + frame, "qxlinewidth w %lf %lf N %lf 0 V 0 %lf V", &left,
                          &bottom, &width, &length),
              4);
    int ticks = 0;
    for (std::size_t at = bar.find(" 0 V stroke "); at != std::string::npos;
         at = bar.find(" 0 V stroke ", at + 1)) {
      const std::size_t line = bar.rfind('\n', at) + 1;
      double x = 0, y = 0, tick = 0, label_x = 0, label_y = 0;
      char label[32] = {};
      ASSERT_EQ(std::sscanf(bar.c_str() + line, "%lf %lf M %lf 0 V stroke %lf %lf M (%31[^)]) show",
                            &x, &y, &tick, &label_x, &label_y, label),
                6)
          << bar.substr(line, 80);
      const double value = std::atof(label);
      const double share = c.log ? std::log10(value / c.from) / std::log10(c.to / c.from)
                                 : (value - c.from) / (c.to - c.from);
      EXPECT_NEAR(y, bottom + share * length, 1.5) << label;
      EXPECT_NEAR(x, left + width, 1.5) << label;  // from the bar's right side outwards
      ++ticks;
    }
    EXPECT_GE(ticks, 4);
  }
}

// The setup keys draw what the options draw; the bar takes the legend's place, also when the
// legend was switched off; a title with a Symbol group and parentheses renders.
TEST_F(ColorbarDocument, SetupKeysAndOptionsAgree) {
  const auto bar_of = [](const std::string& document) {
    const std::size_t from = document.find("%quorix_colorbar");
    EXPECT_EQ(document.find("%now gray boxes with keys"), std::string::npos);
    return from == std::string::npos ? std::string() : document.substr(from);
  };
  const std::string title = "Height (nm) {/Symbol m}";
  const std::string by_options =
      bar_of(draw("options.ps", {"--colorbar", "--colorbar-label", title, "-K", "0", "0", "0"}));
  test::write_file(folder + "/bar.qrx", "quorix_version: 1\ninput_data_file: d.dat\n"
                                        "output_ps_file: keys.ps\ncolorbar: y\ncolorbar_label: " +
                                            title + "\nEND\n");
  const test::RunResult result = test::run_quorix(folder, {"bar.qrx"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(bar_of(test::read_file(folder + "/keys.ps")), by_options);
  EXPECT_NE(by_options.find("(Height \\(nm\\) ) qxs /Symbol findfont"), std::string::npos);
  render("options.ps", {.dpi = 20});
}

}  // namespace
}  // namespace quorix
