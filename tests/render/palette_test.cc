// Palettes: CPT files read or refused line by line, tables sampled from built-in and CPT colours,
// and the lightness of the built-in palettes.
#include "render/palette.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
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

TEST(ParseCpt, RefusesMalformedFilesNamingTheLineAndWord) {
  struct Case {
    std::string text;
    std::string message;  // after "Palette file p.cpt"
  };
  const Case cases[] = {
      {"0 0 0 0 1 255 255\n",
       ", line 1: the line ends after word 7, where a component from 0 to 255 was expected"},
      {"# a\n0 0 0 0 1 255 255 255 X\n",
       ", line 2: word 9 \"X\": expected L, U, B, \";label\" or the end of the line"},
      {"0 0 0 0 1 255 255 255 7\n",
       ", line 1: word 9 \"7\": expected L, U, B, \";label\" or the end of the line"},
      {"0 red 1 blue L X\n", ", line 1: word 5 \"L\": expected L, U, B, \";label\" or the end of the line"},
      {"zero 0 0 0 1 255 255 255\n", ", line 1: word 1 \"zero\": expected a z value or B, F, N"},
      {"0 0 0 0 nan 255 255 255\n", ", line 1: word 5 \"nan\": expected z1"},
      {"0 0 0 0 1 256 255 255\n", ", line 1: word 6 \"256\": expected a component from 0 to 255"},
      {"0 0 -1 0 1 255 255 255\n", ", line 1: word 3 \"-1\": expected a component from 0 to 255"},
      {"0 red 0 0 1 255 255 255\n", ", line 1: word 2 \"red\": expected a component from 0 to 255"},
      {"0 0/0 1 white\n", ", line 1: word 2 \"0/0\": expected r/g/b or c/m/y/k"},
      {"0 0/0/256 1 white\n", ", line 1: word 2 \"0/0/256\": expected r/g/b with components from 0 to 255"},
      {"0 0/0/0/101 1 white\n",
       ", line 1: word 2 \"0/0/0/101\": expected c/m/y/k with percentages from 0 to 100"},
      {"0 361-1-1 1 white\n", ", line 1: word 2 \"361-1-1\": expected h-s-v with a hue from 0 to 360"},
      {"0 0-1.5-1 1 white\n",
       ", line 1: word 2 \"0-1.5-1\": expected h-s-v with saturation and value from 0 to 1"},
      {"0 1-1 1 white\n", ", line 1: word 2 \"1-1\": expected h-s-v"},
      // A word from '#' that is no colour starts a comment.
      {"0 #12345 1 white\n",
       ", line 1: the line ends after word 1, where a colour (r g b, r/g/b, gray, #rrggbb, name, "
       "h-s-v, c/m/y/k or -) was expected"},
      {"0 blu 1 white\n",
       ", line 1: word 2 \"blu\": expected a colour (r g b, r/g/b, gray, #rrggbb, name, h-s-v, "
       "c/m/y/k or -)"},
      {"0 300 1 white\n", ", line 1: word 2 \"300\": expected a gray from 0 to 255"},
      {"0 red 1 -\n", ", line 1: word 2 \"red\": expected - at both ends"},
      {"1 0 0 0 0 255 255 255\n", ", line 1: word 5 \"0\": expected z1 not below z0"},
      {"0 0 0 0 1 9 9 9\n\n1.5 9 9 9 2 255 255 255\n",
       ", line 3: word 1 \"1.5\": expected z0 equal to the z1 of the line before"},
      {"0 0 0 0 2 9 9 9\n1 9 9 9 3 255 255 255\n",
       ", line 2: word 1 \"1\": expected z0 equal to the z1 of the line before"},
      {"0 0 0 0 1 9 9 9\nB 0 0\n",
       ", line 2: the line ends after word 3, where a component from 0 to 255 was expected"},
      {"0 0 0 0 1 9 9 9\nF 0 0 300\n", ", line 2: word 4 \"300\": expected a component from 0 to 255"},
      {"N 0 0 0 0\n0 0 0 0 1 9 9 9\n",
       ", line 1: word 5 \"0\": expected the end of the line after the colour"},
      {"B\n", ", line 1: the line ends after word 1, where a colour (r g b, r/g/b, gray, #rrggbb, "
              "name, h-s-v, c/m/y/k or -) was expected"},
      {"# COLOR_MODEL = LAB\n0 0 0 0 1 9 9 9\n",
       ", line 1: COLOR_MODEL \"LAB\": expected RGB, HSV or CMYK"},
      {"# COLOR_MODEL = HSV\n0 0 0 0 1 9 9 9\n",
       ", line 2: word 7 \"9\": expected a saturation or value from 0 to 1"},
      {"# COLOR_MODEL = HSV\n0 0 0 0 1 361 1 1\n",
       ", line 2: word 6 \"361\": expected a hue from 0 to 360"},
      {"# COLOR_MODEL = HSV\n0 0 0 0 1 9 1 2\n",
       ", line 2: word 8 \"2\": expected a saturation or value from 0 to 1"},
      {"# COLOR_MODEL = CMYK\n0 0 0 0 0 1 9 9 9 101\n",
       ", line 2: word 10 \"101\": expected a percentage from 0 to 100"},
      {"# RANGE = 5/-5\n0 red 1 blue\n", ", line 1: RANGE \"5/-5\": expected lo/hi with lo below hi"},
      {"# HINGE = x\n0 red 1 blue\n", ", line 1: HINGE \"x\": expected a z value"},
      {"1.5 red\n", ", line 1: word 1 \"1.5\": expected a whole number as key"},
      {"1 red\n2 blue\n1 green\n", ", line 3: word 1 \"1\": expected a key not given before"},
      {"1 -\n", ", line 1: word 2 \"-\": expected a colour (a key cannot be skipped)"},
      {"0 red 1 blue\n2 green\n",
       ", line 2: a key line \"z colour\" in a file of segments (line 1)"},
      {"2 green\n0 red 1 blue\n",
       ", line 2: a segment in a file of keys \"z colour\" (line 1)"},
      {";alone\n0 red 1 blue\n", ", line 1: a label with no segment or key before it"},
      {"# only comments\nB 0 0 0\n", " has no \"z0 colour z1 colour\" or \"key colour\" line"},
      {"", " has no \"z0 colour z1 colour\" or \"key colour\" line"},
      {"3 0 0 0 3 9 9 9\n", " spans no z range"},
  };
  for (const Case& c : cases) {
    const Failure failure = test::failure_of([&] { parse_cpt(c.text, "p.cpt"); });
    EXPECT_EQ(failure.message, "Palette file p.cpt" + c.message + "\n") << c.text;
    EXPECT_EQ(failure.stream, ConsoleStream::err) << c.text;
    EXPECT_EQ(failure.exit_code, 1) << c.text;
  }
}

// Every way of writing a colour, as the B colour of a file in each colour model.
TEST(ParseCpt, ReadsEveryFormOfAColour) {
  struct Case {
    std::string model;  // the COLOR_MODEL header, if any
    std::string colour;
    Bytes rgb;
  };
  const Case cases[] = {
      {"", "10 20 30", {10, 20, 30}},
      {"", "10/20/30", {10, 20, 30}},
      {"", "128", {128, 128, 128}},
      {"", "#FF8000", {255, 128, 0}},
      {"", "#ff8000", {255, 128, 0}},
      {"", "white", {255, 255, 255}},
      {"", "DarkSeaGreen", {143, 188, 143}},
      {"", "gray50", {127, 127, 127}},
      {"", "lightred", {255, 128, 128}},
      {"", "green", {0, 255, 0}},
      {"", "120-1-1", {0, 255, 0}},
      {"", "30-0.5-1", {255, 191, 128}},
      {"", "0-0-0.5", {128, 128, 128}},
      {"", "20/40/60/10", {184, 138, 92}},
      {"", "-", {255, 255, 255}},
      {"# COLOR_MODEL = RGB", "+10 20 30", {10, 20, 30}},
      {"# COLOR_MODEL = hsv", "240 1 1", {0, 0, 255}},
      {"# COLOR_MODEL = +HSV", "60 1 0.5", {128, 128, 0}},
      {"# COLOR_MODEL = HSV", "0/255/0", {0, 255, 0}},
      {"# COLOR_MODEL = CMYK", "0 100 100 0", {255, 0, 0}},
      {"# COLOR_MODEL = cmyk", "0/0/0/50", {128, 128, 128}},
  };
  for (const Case& c : cases) {
    const CptPalette palette =
        parse_cpt(c.model + "\n0 black 1 white\nB " + c.colour + "\n", "c.cpt");
    ASSERT_TRUE(palette.below) << c.colour;
    const Bytes got{static_cast<unsigned char>(std::lround(palette.below->r * 255)),
                    static_cast<unsigned char>(std::lround(palette.below->g * 255)),
                    static_cast<unsigned char>(std::lround(palette.below->b * 255))};
    EXPECT_EQ(got, c.rgb) << c.model << " " << c.colour;
  }
}

// The words around the colours: single-word colours, flags, labels, comments, CRLF and tabs.
TEST(ParseCpt, ReadsLabelsFlagsCommentsAndHexColoursApart) {
  const CptPalette palette = parse_cpt(
      "# COLOR_MODEL = RGB\r\n"
      "\t# a comment; not a label\n"
      "0\t#000000\t1\tred\tU\t;low part # still the label\r\n"
      "1 red 2 0/0/255 # a comment\n"
      "2 0/0/255 3 white L;\n"
      "N - # not painted\n",
      "w.cpt");
  ASSERT_EQ(palette.segments.size(), 3u);
  EXPECT_EQ(palette.segments[0].label, "low part # still the label");
  EXPECT_EQ(palette.segments[1].label, "");
  EXPECT_DOUBLE_EQ(palette.segments[0].color1.r, 1);
  EXPECT_DOUBLE_EQ(palette.segments[1].color1.b, 1);
  EXPECT_EQ(palette.segments[2].z1, 3);
  ASSERT_TRUE(palette.missing);
  EXPECT_DOUBLE_EQ(palette.missing->g, 1);
  EXPECT_FALSE(palette.categorical());
}

TEST(ParseCpt, ReadsKeysOfACategoricalFileInOrder) {
  const CptPalette palette = parse_cpt(
      "# COLOR_MODEL = RGB\n7 red ;seven\n-2\t0/0/255\n3 #00ff00;three\nN gray\n", "k.cpt");
  ASSERT_TRUE(palette.categorical());
  EXPECT_TRUE(palette.segments.empty());
  ASSERT_EQ(palette.keys.size(), 3u);
  EXPECT_EQ(palette.keys[0].key, -2);
  EXPECT_EQ(palette.keys[1].key, 3);
  EXPECT_EQ(palette.keys[1].label, "three");
  EXPECT_EQ(palette.keys[2].key, 7);
  EXPECT_EQ(palette.keys[2].label, "seven");
  EXPECT_DOUBLE_EQ(palette.keys[2].color.r, 1);
  EXPECT_DOUBLE_EQ(palette.keys[0].color.b, 1);
  ASSERT_TRUE(palette.missing);
  EXPECT_DOUBLE_EQ(palette.missing->r, 190 / 255.0);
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

// A file mixed in HSV turns its hue between the ends; the same ends mixed in RGB do not.
TEST(SampleCptPalette, MixesInTheFilesColourModel) {
  const std::string wheel = "0 0-1-1 1 360-1-1\n";
  const PaletteTable hsv = sample_palette(parse_cpt("# COLOR_MODEL = HSV\n" + wheel, "h.cpt"),
                                          Range{0, 1}, false);
  const PaletteTable rgb = sample_palette(parse_cpt(wheel, "r.cpt"), Range{0, 1}, false);
  EXPECT_EQ(hsv[0], (Bytes{255, 0, 0}));
  EXPECT_EQ(hsv[85], (Bytes{0, 255, 0}));   // a third of the way: hue 120
  EXPECT_EQ(hsv[170], (Bytes{0, 0, 255}));  // two thirds: hue 240
  EXPECT_EQ(hsv[255], (Bytes{255, 0, 0}));
  EXPECT_EQ(rgb[85], (Bytes{255, 0, 0}));
  // Colours given as r/g/b in an HSV file are mixed as their hues: red to blue through green.
  const PaletteTable via =
      sample_palette(parse_cpt("# COLOR_MODEL = +HSV\n0 255/0/0 1 0/0/255\n", "v.cpt"),
                     Range{0, 1}, false);
  EXPECT_EQ(via[0], (Bytes{255, 0, 0}));
  EXPECT_EQ(via[255], (Bytes{0, 0, 255}));
  EXPECT_EQ(via[128][1], 255);
  // CMYK files mix the RGB colours their ends stand for.
  const PaletteTable cmyk = sample_palette(
      parse_cpt("# COLOR_MODEL = CMYK\n0 0 0 0 100 1 0 0 0 0\n", "c.cpt"), Range{0, 1}, false);
  EXPECT_EQ(cmyk[51], (Bytes{51, 51, 51}));
}

// Where two segments of different colours meet, z takes the upper one's colour; the last z of
// the file its last colour.
TEST(SampleCptPalette, ASharedEndBelongsToTheUpperSegment) {
  const CptPalette steps = parse_cpt("0 red 1 red\n1 blue 2 blue\n2 white 3 white\n", "s.cpt");
  EXPECT_DOUBLE_EQ(cpt_color(steps, 1).b, 1);
  EXPECT_DOUBLE_EQ(cpt_color(steps, 2).g, 1);
  EXPECT_DOUBLE_EQ(cpt_color(steps, 3).g, 1);
  EXPECT_DOUBLE_EQ(cpt_color(steps, 0.999).r, 1);
  EXPECT_DOUBLE_EQ(cpt_color(steps, 0.999).b, 0);
}

// Normalised files stretch over the drawn range: -1..1 linearly, or with a hard hinge each half
// over its side of z 0, or the one side the range lies on.
TEST(SampleCptPalette, StretchesNormalisedFilesAroundTheirHinge) {
  const std::string halves = "-1 0/0/255 0 white\n0 white 1 255/0/0\n";
  struct Case {
    std::string header;
    Range range;
    int white_at;   // the table entry that is white (-1: none)
    Bytes low, high;
  };
  // Over -51..204 z 0 falls on entry 51; with a soft or no hinge the file's centre stays at the
  // middle of the table.
  const Case cases[] = {
      {"# HARD_HINGE\n", Range{-51, 204}, 51, {0, 0, 255}, {255, 0, 0}},
      {"# HINGE = 0\n", Range{-51, 204}, 51, {0, 0, 255}, {255, 0, 0}},
      {"# SOFT_HINGE\n", Range{-51, 204}, -1, {0, 0, 255}, {255, 0, 0}},
      {"", Range{-51, 204}, -1, {0, 0, 255}, {255, 0, 0}},
      {"# HARD_HINGE\n", Range{10, 20}, 0, {255, 255, 255}, {255, 0, 0}},
      {"# HARD_HINGE\n", Range{0, 20}, 0, {255, 255, 255}, {255, 0, 0}},
      {"# HARD_HINGE\n", Range{-20, -10}, 255, {0, 0, 255}, {255, 255, 255}},
      {"# HARD_HINGE\n", Range{-20, 0}, 255, {0, 0, 255}, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    const PaletteTable table = sample_palette(parse_cpt(c.header + halves, "h.cpt"), c.range, false);
    const std::string what = c.header + std::to_string(c.range.from);
    EXPECT_EQ(table[0], c.low) << what;
    EXPECT_EQ(table[255], c.high) << what;
    const Bytes white{255, 255, 255};
    if (c.white_at >= 0) {
      EXPECT_EQ(table[static_cast<std::size_t>(c.white_at)], white) << what;
    } else {
      EXPECT_NE(table[51], white) << what;
    }
  }
  // Linear: the file's centre at the middle, between entries 127 and 128.
  const PaletteTable linear = sample_palette(parse_cpt(halves, "l.cpt"), Range{-51, 204}, false);
  EXPECT_GE(linear[127][0], 253);
  EXPECT_GE(linear[128][2], 253);
  // Logarithmic z never reaches 0: the upper half.
  const PaletteTable log =
      sample_palette(parse_cpt("# HARD_HINGE\n" + halves, "g.cpt"), Range{-1, 1}, true);
  EXPECT_EQ(log[0], (Bytes{255, 255, 255}));
}

TEST(KeyTable, PutsEachKeyAtItsSlotAndTheOtherColourElsewhere) {
  const std::vector<CptKey> keys = {{-2, {1, 0, 0}, ""}, {5, {0, 0, 1}, "five"}};
  const PaletteTable table = key_table(keys, {0.5, 0.5, 0.5});
  EXPECT_EQ(table[0], (Bytes{255, 0, 0}));
  EXPECT_EQ(table[1], (Bytes{0, 0, 255}));
  EXPECT_EQ(table[2], (Bytes{128, 128, 128}));
  EXPECT_EQ(table[max_palette_keys], (Bytes{128, 128, 128}));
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
  const test::TempFolder temp;
  const std::string& folder = temp.path();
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

// GMT as the oracle: every palette file that GMT installs reads here and paints, at the z values
// GMT samples, GMT's colours within 2/255. GMT is a peer, not a dependency: without it the test is
// skipped, unless QUORIX_REQUIRE_GMT is set (as `make unit-tests` sets it).
class GmtPalettes : public testing::Test {
 protected:
  void SetUp() override {
    if (test::shell("command -v gmt").ok) return;
    if (std::getenv("QUORIX_REQUIRE_GMT") != nullptr)
      FAIL() << "gmt is missing";
    else
      GTEST_SKIP() << "gmt is not installed";
  }

  // What GMT writes for `arguments` (its warnings left out), read as a palette file.
  static CptPalette gmt_palette(const std::string& arguments) {
    const test::CommandResult said = test::shell("(gmt makecpt " + arguments + " -Fr 2>/dev/null)");
    EXPECT_TRUE(said.ok) << arguments;
    try {
      return parse_cpt(said.output, "gmt makecpt " + arguments);
    } catch (const Failure& failure) {
      ADD_FAILURE() << failure.message << said.output;
      return {};
    }
  }

  // Notes the difference of each channel between GMT's colour and a table entry.
  void compare(const PaletteColor& gmt, const Bytes& ours, const std::string& where) {
    const double theirs[3] = {gmt.r * 255, gmt.g * 255, gmt.b * 255};
    for (std::size_t c = 0; c < 3; ++c) {
      const double d = std::abs(theirs[c] - ours[c]);
      worst[c] = std::max(worst[c], d);
      EXPECT_LE(d, 2) << where << " channel " << c;
    }
    ++colours;
  }

  double worst[3] = {0, 0, 0};
  int colours = 0;
};

TEST_F(GmtPalettes, EveryInstalledFileReadsAndPaintsGmtsColours) {
  const test::CommandResult folder = test::shell("gmt --show-sharedir");
  ASSERT_TRUE(folder.ok);
  std::string share = folder.output;
  while (!share.empty() && (share.back() == '\n' || share.back() == '\r')) share.pop_back();
  const test::CommandResult listed =
      test::shell("find " + test::shell_quote(share + "/cpt") + " -name '*.cpt' | sort");
  ASSERT_TRUE(listed.ok);
  std::istringstream names(listed.output);
  int files = 0, categorical = 0;
  for (std::string path; std::getline(names, path);) {
    ++files;
    const std::string text = test::read_file(path);
    CptPalette palette;
    try {
      palette = parse_cpt(text, path);
    } catch (const Failure& failure) {
      ADD_FAILURE() << failure.message;
      continue;
    }
    const std::string quoted = test::shell_quote(path);
    if (palette.categorical()) {
      ++categorical;
      // Each key's colour, as GMT reads the file.
      const CptPalette gmt = gmt_palette("-C" + quoted);
      ASSERT_EQ(gmt.keys.size(), palette.keys.size()) << path;
      const PaletteTable table = key_table(palette.keys, {0, 0, 0});
      for (std::size_t k = 0; k < gmt.keys.size() && k < max_palette_keys; ++k) {
        EXPECT_EQ(gmt.keys[k].key, palette.keys[k].key) << path;
        compare(gmt.keys[k].color, table[k], path + " key " + std::to_string(gmt.keys[k].key));
      }
      continue;
    }
    // Ranges of 255 across z 0, and for a hinged file also above it and below it: table entry i
    // stands for z = from + i.
    std::vector<Range> ranges = {Range{-40, 215}};
    if (palette.hard_hinge) ranges.insert(ranges.end(), {Range{15, 270}, Range{-270, -15}});
    for (const Range range : ranges) {
      const PaletteTable table = sample_palette(palette, range, false);
      char span[64];
      std::snprintf(span, sizeof span, " -T%g/%g/5 -Z", range.from, range.to);
      const CptPalette gmt = gmt_palette("-C" + quoted + span);
      ASSERT_FALSE(gmt.segments.empty()) << path;
      const bool discrete = std::all_of(gmt.segments.begin(), gmt.segments.end(), [](const auto& s) {
        return s.color0.r == s.color1.r && s.color0.g == s.color1.g && s.color0.b == s.color1.b;
      });
      if (discrete) {
        // GMT stretches a file of one colour a slice without sampling it: every entry takes its
        // slice's colour, except the few within rounding of a slice's printed end.
        for (std::size_t i = 0; i < palette_entries; ++i) {
          const double z = range.from + static_cast<double>(i);
          const bool near_end = std::any_of(gmt.segments.begin(), gmt.segments.end(),
                                            [&](const auto& s) { return std::abs(s.z0 - z) < 1e-3; });
          if (!near_end) compare(cpt_color(gmt, z), table[i], path + " z " + std::to_string(z));
        }
        continue;
      }
      // GMT samples every fifth z; its colours there are the ends of its segments.
      for (std::size_t k = 0; k <= gmt.segments.size(); ++k) {
        const bool last = k == gmt.segments.size();
        const double z = last ? gmt.segments.back().z1 : gmt.segments[k].z0;
        const PaletteColor& colour = last ? gmt.segments.back().color1 : gmt.segments[k].color0;
        const auto entry = static_cast<std::size_t>(std::lround(z - range.from));
        compare(colour, table[entry], path + " z " + std::to_string(z));
      }
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_GT(categorical, 0);
  std::cout << "GMT palettes: " << files << " files (" << categorical << " categorical), "
            << colours << " colours, largest difference per channel " << worst[0] << ' '
            << worst[1] << ' ' << worst[2] << " of 255\n";
}

}  // namespace
}  // namespace quorix
