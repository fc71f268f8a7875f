// Relief shading: the gradients of cells and points, the intensity of the light and the blend.
#include "render/relief_shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorix {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const double sin45 = std::sqrt(0.5);

// The intensity map: 0 stays 0, flat ground (the light's sine) 0.5, 1 stays 1, linear between.
struct IntensityCase {
  double hillshade, elevation, intensity;
};
const IntensityCase intensity_cases[] = {
    {0, 45, 0},        {sin45, 45, 0.5},     {1, 45, 1},          {sin45 / 2, 45, 0.25},
    {(sin45 + 1) / 2, 45, 0.75}, {0.5, 30, 0.5}, {0.25, 30, 0.25}, {0.75, 30, 0.75},
    {1, 90, 0.5},      {0.5, 90, 0.25},      {-0.2, 45, 0},       {1.3, 45, 1},
};

TEST(ReliefShading, IntensitySendsFlatGroundToOneHalf) {
  for (const IntensityCase& c : intensity_cases)
    EXPECT_NEAR(light_intensity(c.hillshade, std::sin(c.elevation * std::numbers::pi / 180)),
                c.intensity, 1e-12)
        << "hillshade " << c.hillshade << " at elevation " << c.elevation;
}

// The soft light: 2 i c + (1 - 2 i) c^2; one half keeps the colour exactly.
struct BlendCase {
  double component, intensity, blended;
};
const BlendCase blend_cases[] = {
    {0.4, 0.5, 0.4},  {0.4, 1, 0.64},   {0.4, 0, 0.16},    {0.5, 0.75, 0.625},
    {0, 1, 0},        {1, 0, 1},        {1, 1, 1},         {0.2, 0.25, 0.12},
    {0.8, 0.9, 0.928}, {0.123, 0.5, 0.123},
};

TEST(ReliefShading, SoftLightBlend) {
  for (const BlendCase& c : blend_cases)
    EXPECT_NEAR(soft_light(c.component, c.intensity), c.blended, 1e-12)
        << c.component << " under " << c.intensity;
  EXPECT_EQ(soft_light(0.3, 0.5), 0.3);  // exactly: the colour bar stays true on flat ground
}

// Three scans of the surface z(x, y), scan j at y = y0 + j, point i at x = x0 + i.
struct Scans {
  std::vector<std::vector<double>> x, y, z;
  std::vector<std::vector<unsigned char>> in;
  ScanView view(std::size_t j) const {
    return {x[j].data(), y[j].data(), z[j].data(), in[j].data(), x[j].size()};
  }
};

template <typename Surface>
Scans scans_of(const std::vector<std::vector<double>>& xs, Surface surface) {
  Scans s;
  for (std::size_t j = 0; j < xs.size(); ++j) {
    s.x.push_back(xs[j]);
    s.y.emplace_back();
    s.z.emplace_back();
    for (double x : xs[j]) {
      // The scans lean: y grows with x, so the steps along a scan are not level.
      const double y = static_cast<double>(j) + 0.25 * x;
      s.y.back().push_back(y);
      s.z.back().push_back(surface(x, y));
    }
    s.in.emplace_back(xs[j].size(), 1);
  }
  return s;
}

TEST(ReliefShading, GradientsOfAPlaneOnASkewedGrid) {
  const auto plane = [](double x, double y) { return 2 * x - 3 * y + 1; };
  const Scans s = scans_of({{0, 1, 2.5, 3}, {0.5, 1.5, 2, 4}, {0, 1, 2, 3}}, plane);
  for (std::size_t i = 0; i + 1 < 4; ++i) {
    const std::optional<Gradient> g = cell_gradient(s.view(0), i, s.view(1), i);
    ASSERT_TRUE(g) << i;
    EXPECT_NEAR(g->x, 2, 1e-12);
    EXPECT_NEAR(g->y, -3, 1e-12);
  }
  for (std::size_t j = 0; j < 3; ++j)
    for (std::size_t i = 0; i < 4; ++i) {
      const ScanView before = s.view(j == 0 ? 0 : j - 1), after = s.view(j == 2 ? 2 : j + 1);
      const std::optional<Gradient> g =
          point_gradient(j == 0 ? nullptr : &before, s.view(j), j == 2 ? nullptr : &after, i,
                         ScanAlignment::left);
      ASSERT_TRUE(g) << "point " << i << " of scan " << j;
      EXPECT_NEAR(g->x, 2, 1e-12);
      EXPECT_NEAR(g->y, -3, 1e-12);
    }
  EXPECT_FALSE(solve_gradient(1, 2, 3, 2, 4, 6)) << "parallel steps";
  EXPECT_FALSE(solve_gradient(1, 0, nan, 0, 1, 1));
}

// On z = x^2 + y^2 centred differences are exact, so the pairing across the scans shows: the
// scan before has two points more than the others, and centred scans pair point i of the middle
// scan with point i + 1 of it.
TEST(ReliefShading, PointGradientPairsAsTheStripsDo) {
  const auto bowl = [](double x, double y) { return x * x + y * y; };
  const Scans s = scans_of({{0, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}, bowl);
  const ScanView before = s.view(0), scan = s.view(1), after = s.view(2);
  for (std::size_t i = 1; i + 1 < scan.count; ++i) {
    const std::optional<Gradient> g =
        point_gradient(&before, scan, &after, i, ScanAlignment::centre);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->x, 2 * scan.x[i], 1e-9) << i;
    EXPECT_NEAR(g->y, 2 * scan.y[i], 1e-9) << i;
  }
}

// A neighbour without z leaves the other side's one-sided difference; a point with none on
// either side along its scan, or none across, has no gradient.
TEST(ReliefShading, PointGradientSkipsMissingNeighbours) {
  const auto plane = [](double x, double y) { return x + 4 * y; };
  Scans s = scans_of({{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}, plane);
  s.z[1][0] = nan;
  s.z[2][2] = nan;
  const ScanView before = s.view(0), scan = s.view(1), after = s.view(2);
  const std::optional<Gradient> g = point_gradient(&before, scan, &after, 1, ScanAlignment::left);
  ASSERT_TRUE(g);
  EXPECT_NEAR(g->x, 1, 1e-12);
  EXPECT_NEAR(g->y, 4, 1e-12);
  const std::optional<Gradient> across_one_side =
      point_gradient(&before, scan, &after, 2, ScanAlignment::left);
  ASSERT_TRUE(across_one_side);
  EXPECT_NEAR(across_one_side->y, 4, 1e-12);
  s.z[1][2] = nan;
  EXPECT_FALSE(point_gradient(&before, s.view(1), &after, 1, ScanAlignment::left));
  EXPECT_FALSE(point_gradient(nullptr, s.view(1), nullptr, 3, ScanAlignment::left));
}

// A layout whose page units per data unit are 2 along x and 5 along y.
Layout scaled_layout() {
  Layout layout;
  layout.x_scale = 2;
  layout.y_scale = 5;
  return layout;
}

// Lights from the four sides: a plane that falls toward the light faces it and is brighter, one
// that rises toward it darker, level ground keeps its colour; the typical slope (here the only
// one) is lit as one of 45 degrees, so a light of 45 degrees straight down its fall meets it
// square (intensity 1) and one from behind grazes it (0).
TEST(ReliefShading, PlanesTiltedTowardTheLightAreBrighter) {
  struct Case {
    double azimuth;
    Gradient toward;  ///< A data gradient that falls toward the light on the page.
  };
  // Diagonal on the page is (2, 5) in data units: 2 and 5 page units per data unit.
  const Case cases[] = {{0, {0, -1}}, {90, {-1, 0}}, {180, {0, 1}}, {270, {1, 0}},
                        {315, {2, -5}}, {135, {-2, 5}}};
  for (const Case& c : cases) {
    SlopeSums sums;
    sums.add(c.toward);
    const ReliefLighting lighting({c.azimuth, 45}, sums, scaled_layout());
    const Gradient away{-c.toward.x, -c.toward.y};
    EXPECT_NEAR(lighting.intensity(c.toward), 1, 1e-9) << "azimuth " << c.azimuth;
    EXPECT_NEAR(lighting.intensity(away), 0, 1e-9) << "azimuth " << c.azimuth;
    EXPECT_EQ(lighting.intensity(Gradient{0, 0}), 0.5) << "azimuth " << c.azimuth;
    EXPECT_EQ(lighting.intensity(std::nullopt), 0.5);
    // Half the slope still faces the light, less steeply.
    const double half = lighting.intensity(Gradient{c.toward.x / 2, c.toward.y / 2});
    EXPECT_GT(half, 0.5);
    EXPECT_LT(half, 1);
  }
}

// The exaggeration is one over the root mean square slope on the page: data gradients divided
// by the page units per data unit.
TEST(ReliefShading, ExaggerationFromTheMeanSquareSlopeOnThePage) {
  SlopeSums sums;
  sums.add({4, 0});    // on the page 2 along x
  sums.add({0, 10});   // 2 along y
  sums.add({2, 5});    // 1 and 1
  sums.add({nan, 1});  // left out
  EXPECT_EQ(sums.count, 3u);
  const ReliefLighting lighting({315, 45}, sums, scaled_layout());
  EXPECT_NEAR(lighting.exaggeration(), 1 / std::sqrt((4 + 4 + 2) / 3.0), 1e-12);
  EXPECT_EQ(ReliefLighting({315, 45}, SlopeSums{}, scaled_layout()).exaggeration(), 1);
}

// matplotlib's LightSource.blend_soft_light on the same colours and intensities; skipped
// without matplotlib.
TEST(ReliefShading, BlendAgreesWithMatplotlibSoftLight) {
  std::string python;
  for (const std::string candidate : {"python3", "/usr/bin/python3"})
    if (test::shell(candidate + " -c 'import matplotlib' 2>/dev/null").ok) {
      python = candidate;
      break;
    }
  if (python.empty()) GTEST_SKIP() << "python3-matplotlib is missing";
  std::vector<double> rgb, intensity;
  for (int k = 0; k < 40; ++k) {
    for (int c = 0; c < 3; ++c) rgb.push_back(std::fmod(0.137 * k + 0.29 * c, 1.0));
    intensity.push_back(std::fmod(0.071 * k * k, 1.0));
  }
  const auto list = [](const std::vector<double>& values) {
    std::string text = "[";
    for (double v : values) text += std::to_string(v) + ",";
    return text + "]";
  };
  const test::CommandResult result = test::shell(
      python + " -c 'import numpy as np\nfrom matplotlib.colors import LightSource\n" +
      "rgb = np.array(" + list(rgb) + ").reshape(40, 1, 3)\n" +
      "i = np.array(" + list(intensity) + ").reshape(40, 1, 1)\n" +
      "print(\" \".join(\"%.17g\" % v for v in LightSource().blend_soft_light(rgb, i).ravel()))'");
  ASSERT_TRUE(result.ok) << result.output;
  std::istringstream in(result.output);
  for (std::size_t k = 0; k < rgb.size(); ++k) {
    double theirs = nan;
    ASSERT_TRUE(in >> theirs) << result.output;
    EXPECT_NEAR(soft_light(rgb[k], intensity[k / 3]), theirs, 1e-6) << k;
  }
}

}  // namespace
}  // namespace quorix
