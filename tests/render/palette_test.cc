// Palettes: CPT files read or refused line by line, tables sampled from built-in and CPT colours,
// and the lightness of the built-in palettes.
#include "render/palette.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/palette_ends.h"

namespace quorix {
namespace {

using Bytes = std::array<unsigned char, 3>;

// CIE L* of an 8-bit sRGB colour (D65 white).
double lightness(const Bytes& c) {
  const auto linear = [](unsigned char byte) {
    const double v = byte / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double y = 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
  return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

const BuiltinPalette& builtin(std::string_view name) {
  for (const BuiltinPalette& palette : builtin_palette_list())
    if (palette.name == name) return palette;
  ADD_FAILURE() << "no built-in palette " << name;
  return builtin_palette_list().front();
}

// The eleven lightness values at 0, 0.1, ..., 1.
std::vector<double> eleven_lightnesses(const PaletteTable& table) {
  std::vector<double> values;
  for (int i = 0; i <= 10; ++i) {
    const double place = i * (palette_entries - 1) / 10.0;
    const auto k = static_cast<std::size_t>(std::min(place, palette_entries - 2.0));
    const double f = place - static_cast<double>(k);
    Bytes mixed;
    for (std::size_t c = 0; c < 3; ++c)
      mixed[c] = static_cast<unsigned char>(
          std::lround(table[k][c] + (table[k + 1][c] - table[k][c]) * f));
    values.push_back(lightness(mixed));
  }
  return values;
}

TEST(BuiltinPalettes, SequentialOnesGrowLighterStrictly) {
  for (std::string_view name : {"gray", "viridis", "cividis", "magma", "inferno", "plasma"}) {
    const std::vector<double> l = eleven_lightnesses(sample_palette(builtin(name).colors));
    for (std::size_t i = 1; i < l.size(); ++i) EXPECT_GT(l[i], l[i - 1] + 3) << name << " at " << i;
  }
}

TEST(BuiltinPalettes, DivergingOneIsSymmetricAroundItsLightCentre) {
  const std::vector<double> l = eleven_lightnesses(sample_palette(builtin("bluered").colors));
  EXPECT_GT(l[5], 95);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_LT(l[i], l[i + 1]) << i;
    EXPECT_NEAR(l[i], l[10 - i], 5) << i;
  }
}

TEST(BuiltinPalettes, TablesKeepTheirPublishedEnds) {
  const auto rgb = [](const Bytes& c) { return test::Rgb{c[0], c[1], c[2]}; };
  for (const test::PaletteEnds& c : test::palette_ends) {
    const PaletteTable table = sample_palette(builtin(c.name).colors);
    EXPECT_EQ(rgb(table.front()), c.low) << c.name;
    EXPECT_EQ(rgb(table.back()), c.high) << c.name;
  }
  // The white centre of the eleven ColorBrewer classes lies halfway.
  const PaletteTable bluered = sample_palette(builtin("bluered").colors);
  EXPECT_NEAR(bluered[127][0], 247, 1);
  EXPECT_NEAR(bluered[128][2], 247, 1);
}

TEST(SamplePalette, InterpolatesBetweenEvenlySpacedColours) {
  const PaletteColor colors[] = {{0, 0, 0}, {1, 0.5, 0}, {1, 1, 1}};
  const PaletteTable table = sample_palette(colors);
  EXPECT_EQ(table[0], (Bytes{0, 0, 0}));
  EXPECT_EQ(table[51], (Bytes{102, 51, 0}));      // 0.2 of the way: 0.4 into the first span
  EXPECT_EQ(table[204], (Bytes{255, 204, 153}));  // 0.8: 0.6 into the second span
  EXPECT_EQ(table[255], (Bytes{255, 255, 255}));
}

TEST(ParseCpt, ReadsSegmentsCommentsAndOutOfRangeColours) {
  const CptPalette palette = parse_cpt(
      "# COLOR_MODEL = RGB\n"
      "\n"
      "-5\t0 0 255   0 255 255 255   # blue to white\r\n"
      "0 255 255 255 5.5 255 0 0 L\n"
      "5.5 255 0 0 10 128 0 0 ;hot\n"
      "B 0 0 0\nF 255 255 0\nN 128 128 128",
      "p.cpt");
  ASSERT_EQ(palette.segments.size(), 3u);
  EXPECT_EQ(palette.segments[0].z0, -5);
  EXPECT_EQ(palette.segments[1].z1, 5.5);
  EXPECT_EQ(palette.segments[2].z1, 10);
  EXPECT_DOUBLE_EQ(palette.segments[2].color1.r, 128 / 255.0);
  EXPECT_DOUBLE_EQ(palette.segments[0].color0.b, 1);
  ASSERT_TRUE(palette.below && palette.above && palette.missing);
  EXPECT_EQ(palette.below->r, 0);
  EXPECT_EQ(palette.above->g, 1);
  EXPECT_DOUBLE_EQ(palette.missing->b, 128 / 255.0);
}

TEST(ParseCpt, RefusesMalformedFilesNamingTheLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"0 0 0 0 1 255 255\n", "Palette file p.cpt, line 1: expected \"z0 r g b z1 r g b\"\n"},
      {"# a\n0 0 0 0 1 255 255 255 X\n",
       "Palette file p.cpt, line 2: expected \"z0 r g b z1 r g b\"\n"},
      {"0 0 0 0 1 255 255 255 7\n", "Palette file p.cpt, line 1: expected \"z0 r g b z1 r g b\"\n"},
      {"zero 0 0 0 1 255 255 255\n", "Palette file p.cpt, line 1: zero is not a z value\n"},
      {"0 0 0 0 nan 255 255 255\n", "Palette file p.cpt, line 1: nan is not a z value\n"},
      {"0 0 0 0 1 256 255 255\n",
       "Palette file p.cpt, line 1: 256 is not a colour component from 0 to 255\n"},
      {"0 0 -1 0 1 255 255 255\n",
       "Palette file p.cpt, line 1: -1 is not a colour component from 0 to 255\n"},
      {"0 red 0 0 1 255 255 255\n",
       "Palette file p.cpt, line 1: red is not a colour component from 0 to 255\n"},
      {"0 0/0/0 1 255/255/255\n", "Palette file p.cpt, line 1: expected \"z0 r g b z1 r g b\"\n"},
      {"1 0 0 0 0 255 255 255\n", "Palette file p.cpt, line 1: z1 lies below z0\n"},
      {"0 0 0 0 1 9 9 9\n\n1.5 9 9 9 2 255 255 255\n",
       "Palette file p.cpt, line 3: z0 is not the z1 of the line before\n"},
      {"0 0 0 0 2 9 9 9\n1 9 9 9 3 255 255 255\n",
       "Palette file p.cpt, line 2: z0 is not the z1 of the line before\n"},
      {"0 0 0 0 1 9 9 9\nB 0 0\n", "Palette file p.cpt, line 2: B takes three colour components\n"},
      {"0 0 0 0 1 9 9 9\nF 0 0 300\n",
       "Palette file p.cpt, line 2: 300 is not a colour component from 0 to 255\n"},
      {"N 0 0 0 0\n0 0 0 0 1 9 9 9\n",
       "Palette file p.cpt, line 1: N takes three colour components\n"},
      {"# COLOR_MODEL = HSV\n0 0 0 0 1 9 9 9\n",
       "Palette file p.cpt, line 1: only the RGB colour model is read\n"},
      {"# only comments\nB 0 0 0\n", "Palette file p.cpt has no \"z0 r g b z1 r g b\" line\n"},
      {"", "Palette file p.cpt has no \"z0 r g b z1 r g b\" line\n"},
      {"3 0 0 0 3 9 9 9\n", "Palette file p.cpt spans no z range\n"},
  };
  for (const Case& c : cases) {
    const Failure failure = test::failure_of([&] { parse_cpt(c.text, "p.cpt"); });
    EXPECT_EQ(failure.message, c.message) << c.text;
    EXPECT_EQ(failure.stream, ConsoleStream::err) << c.text;
    EXPECT_EQ(failure.exit_code, 1) << c.text;
  }
}

TEST(SampleCptPalette, NormalisedFileMapsTheGrayValueAndOtherFilesTheZRange) {
  // 0..1 black to white: the gray value itself, whatever the z range.
  const CptPalette unit = parse_cpt("0 0 0 0 1 255 255 255\n", "u.cpt");
  const PaletteTable by_gray = sample_palette(unit, Range{100, 200}, false);
  EXPECT_EQ(by_gray[0], (Bytes{0, 0, 0}));
  EXPECT_EQ(by_gray[51], (Bytes{51, 51, 51}));
  EXPECT_EQ(by_gray[255], (Bytes{255, 255, 255}));

  // 10..20 in data units over a drawn range 0..40: below 10 the B colour, above 20 the F colour.
  const CptPalette part = parse_cpt("10 0 0 0 20 255 255 255\nB 0 0 255\nF 255 0 0\n", "p.cpt");
  const PaletteTable by_z = sample_palette(part, Range{0, 40}, false);
  EXPECT_EQ(by_z[0], (Bytes{0, 0, 255}));
  EXPECT_EQ(by_z[51], (Bytes{0, 0, 255}));       // z 8
  EXPECT_EQ(by_z[102], (Bytes{153, 153, 153}));  // z 16
  EXPECT_EQ(by_z[255], (Bytes{255, 0, 0}));
  // Without B and F the end colours go on.
  const PaletteTable plain =
      sample_palette(parse_cpt("10 0 0 0 20 255 255 255\n", "p.cpt"), Range{0, 40}, false);
  EXPECT_EQ(plain[0], (Bytes{0, 0, 0}));
  EXPECT_EQ(plain[255], (Bytes{255, 255, 255}));

  // Logarithmic z: the drawn range holds logarithms, the file plain values (1..100 here).
  const CptPalette decades =
      parse_cpt("1 0 0 0 10 100 100 100\n10 100 100 100 100 200 200 200\n", "d.cpt");
  const PaletteTable log = sample_palette(decades, Range{0, 2}, true);
  EXPECT_EQ(log[0], (Bytes{0, 0, 0}));
  EXPECT_EQ(log[255], (Bytes{200, 200, 200}));
  EXPECT_NEAR(log[128][0], 100, 1);  // the middle gray value is z = 10
}

// Samples that fall exactly on a segment's ends: the file's first z takes its first colour, not
// the B colour, and its last z its last colour, not the F colour; where two segments meet, the
// colour they share.
TEST(SampleCptPalette, ExactEndsOfTheSegmentsTakeTheSegmentsColours) {
  const Range range{0, 40};
  // The z of table entry i, written with all its digits so that the file holds it exactly.
  const auto z_of = [&](int i) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g",
                  range.from + static_cast<double>(i) / 255 * (range.to - range.from));
    return std::string(text);
  };
  const std::string file = z_of(64) + " 0 0 0 " + z_of(128) + " 100 100 100\n" + z_of(128) +
                           " 100 100 100 " + z_of(192) + " 200 200 200\nB 0 0 255\nF 255 0 0\n";
  const PaletteTable table = sample_palette(parse_cpt(file, "ends.cpt"), range, false);
  EXPECT_EQ(table[63], (Bytes{0, 0, 255}));
  EXPECT_EQ(table[64], (Bytes{0, 0, 0}));
  EXPECT_EQ(table[128], (Bytes{100, 100, 100}));
  EXPECT_EQ(table[192], (Bytes{200, 200, 200}));
  EXPECT_EQ(table[193], (Bytes{255, 0, 0}));
}

TEST(ResolvePalette, NamesTheBuiltInPalettesForAnUnknownOne) {
  const Failure failure = test::failure_of([] {
    resolve_palette("/nonexistent/viridi", Range{0, 1}, false);
  });
  EXPECT_EQ(failure.message,
            "Palette /nonexistent/viridi is neither a built-in palette (bluered, cividis, gray, "
            "inferno, magma, plasma, viridis) nor a readable CPT file\n");
  EXPECT_EQ(failure.exit_code, 1);
}

// A palette file is a regular file of at most a megabyte. Anything else is refused before it is
// read: /dev/zero would fill the memory, a FIFO without a writer would keep the run waiting.
TEST(ResolvePalette, ReadsOnlyARegularFileOfAtMostAMegabyte) {
  constexpr std::size_t megabyte = 1 << 20;
  const std::string folder = test::make_temp_folder();
  const auto in_folder = [&](const std::string& name) { return folder + "/" + name; };
  // Exactly a megabyte: a red-to-blue line, then a comment that fills the rest.
  const std::string line = "0 255 0 0 1 0 0 255\n";
  const std::string full = line + "#" + std::string(megabyte - line.size() - 2, 'x') + "\n";
  test::write_file(in_folder("full.cpt"), full);
  test::write_file(in_folder("over.cpt"), full + "\n");
  ASSERT_EQ(mkfifo(in_folder("fifo.cpt").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(in_folder("folder.cpt").c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/zero", in_folder("zero.cpt").c_str()), 0);

  const ResolvedPalette read = resolve_palette(in_folder("full.cpt"), Range{0, 1}, false);
  EXPECT_EQ(read.table[0], (Bytes{255, 0, 0}));
  EXPECT_EQ(read.table[255], (Bytes{0, 0, 255}));

  struct Case {
    std::string name;
    std::string fault;  ///< What follows the name in the report.
  };
  const Case cases[] = {
      {"/dev/zero", " is a device, not a regular file\n"},
      {in_folder("zero.cpt"), " is a device, not a regular file\n"},
      {in_folder("fifo.cpt"), " is a FIFO, not a regular file\n"},
      {in_folder("folder.cpt"), " is a folder, not a regular file\n"},
      {in_folder("over.cpt"), " is larger than 1 MB (1048576 bytes)\n"},
  };
  for (const Case& c : cases) {
    const Failure failure = test::failure_of([&] { resolve_palette(c.name, Range{0, 1}, false); });
    EXPECT_TRUE(test::is_report(failure, "Palette file " + c.name + c.fault)) << c.name;
  }
}

}  // namespace
}  // namespace quorix
