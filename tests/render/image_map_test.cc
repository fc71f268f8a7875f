// The image form of the map: scan conversion into the gray picture, the gray samples, the
// resolution option.
#include "render/image_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "render/layout.h"
#include "render/layout_of.h"

using namespace quorix;

namespace {

// The picture as rows of characters, top row first: '.' uncovered, else 'a' + sample.
std::vector<std::string> picture(const GrayImage& image) {
  std::vector<std::string> rows;
  for (int r = image.height() - 1; r >= 0; --r) {
    std::string row;
    for (int c = 0; c < image.width(); ++c) {
      const std::uint16_t s = image.at(c, r);
      row += s == GrayImage::uncovered ? '.' : static_cast<char>('a' + s);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(GrayImageFill, RectangleCoversThePixelsWhoseCentresItHolds) {
  GrayImage image(6, 4);
  // x from 0.5 to 3.5 holds the centres 0.5, 1.5, 2.5; y from 1 to 2.6 the centres 1.5, 2.5.
  const PixelPoint corners[] = {{0.5, 1}, {3.5, 1}, {3.5, 2.6}, {0.5, 2.6}};
  image.fill(corners, 1);
  EXPECT_EQ(picture(image), (std::vector<std::string>{
                                "......",
                                "bbb...",
                                "bbb...",
                                "......",
                            }));
}

TEST(GrayImageFill, EdgesThroughPixelCentresGiveEachPixelToOneCell) {
  // Three rectangles whose every edge runs through pixel centres: a centre on a left or lower
  // edge is inside, one on a right or upper edge outside.
  GrayImage image(4, 3);
  const std::vector<std::vector<PixelPoint>> cells{
      {{0.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {0.5, 1.5}},
      {{0.5, 1.5}, {2.5, 1.5}, {2.5, 2.5}, {0.5, 2.5}},
      {{2.5, 0.5}, {3.5, 0.5}, {3.5, 2.5}, {2.5, 2.5}}};
  for (std::size_t k = 0; k < cells.size(); ++k) image.fill(cells[k], static_cast<std::uint16_t>(k));
  EXPECT_EQ(picture(image), (std::vector<std::string>{
                                "....",
                                "bbc.",
                                "aac.",
                            }));
}

TEST(GrayImageFill, CellsSharingEdgesLeaveNoGapAndPaintNoPixelTwice) {
  // Four quadrangles around the inner point (2.5, 2.5), a pixel centre on both shared edges,
  // slanted so that the shared edges cross many rows and columns at fractions. Each is filled
  // into its own picture too: every covered pixel belongs to exactly one of them.
  const PixelPoint p00{0, 0}, p10{3.2, 0.3}, p20{7, 0};
  const PixelPoint p01{0.2, 2.9}, p11{2.5, 2.5}, p21{7, 3.7};
  const PixelPoint p02{0, 6}, p12{4.1, 6}, p22{7, 6};
  const std::vector<std::vector<PixelPoint>> cells{
      {p00, p10, p11, p01}, {p10, p20, p21, p11}, {p01, p11, p12, p02}, {p11, p21, p22, p12}};
  GrayImage together(7, 6);
  std::vector<int> count(7 * 6, 0);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    together.fill(cells[k], static_cast<std::uint16_t>(k));
    GrayImage alone(7, 6);
    alone.fill(cells[k], 0);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 7; ++c)
        if (alone.at(c, r) != GrayImage::uncovered) ++count[static_cast<std::size_t>(r * 7 + c)];
  }
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c)
      EXPECT_EQ(count[static_cast<std::size_t>(r * 7 + c)], 1) << "pixel " << c << ' ' << r;
  // Checked by hand, row by row from the crossings of the row centres with the edges: the inner
  // point's pixel (2, 2) has its centre on the two shared edges that start there and goes to
  // the cell on their right and above; in row 3 the right cell's slanted top leaves one pixel
  // of it beside the upper right cell.
  EXPECT_EQ(picture(together), (std::vector<std::string>{
                                   "ccccddd",
                                   "cccdddd",
                                   "cccdddb",
                                   "aabbbbb",
                                   "aaabbbb",
                                   "aaabbbb",
                               }));
}

TEST(GrayImageFill, CrossedQuadrangleFillsBothLoopsAndClipsToThePicture) {
  GrayImage image(4, 2);
  // A bow tie crossing at (2, 1): both loops are inside (nonzero winding), though they run in
  // opposite senses.
  const PixelPoint bow_tie[] = {{0, 0}, {4, 2}, {4, 0}, {0, 2}};
  image.fill(bow_tie, 0);
  EXPECT_EQ(picture(image), (std::vector<std::string>{
                                "a..a",
                                "a..a",
                            }));
  // Corners far beyond the picture: only its pixels are touched.
  const PixelPoint beyond[] = {{-5, -5}, {2.5, -5}, {2.5, 10}, {-5, 10}};
  image.fill(beyond, 1);
  EXPECT_EQ(picture(image), (std::vector<std::string>{
                                "bb.a",
                                "bb.a",
                            }));
}

TEST(GrayImageFill, UprightRectanglesTakeTheSamePixelsAsAnyPolygon) {
  // An upright rectangle, the cell of a regular grid, is filled by a shortcut; the same corners
  // with one of them repeated go the general way. Both must take the same pixels, whichever
  // corner comes first, in either sense, with edges on pixel centres, beyond the picture or of
  // no area.
  const std::vector<std::vector<PixelPoint>> rectangles{
      {{0.5, 1}, {3.5, 1}, {3.5, 2.6}, {0.5, 2.6}},
      {{3.5, 2.6}, {3.5, 1}, {0.5, 1}, {0.5, 2.6}},
      {{1.2, 0.1}, {1.2, 3.9}, {4.7, 3.9}, {4.7, 0.1}},
      {{2.5, 2.5}, {1.5, 2.5}, {1.5, 0.5}, {2.5, 0.5}},
      {{-3, -2}, {9, -2}, {9, 1.5}, {-3, 1.5}},
      {{4.5, -1}, {4.5, 8}, {7, 8}, {7, -1}},
      {{1, 1}, {1, 1}, {1, 3}, {1, 3}},
      {{0.7, 1.5}, {5.2, 1.5}, {5.2, 1.5}, {0.7, 1.5}},
  };
  for (const std::vector<PixelPoint>& corners : rectangles) {
    GrayImage shortcut(6, 4), general(6, 4);
    shortcut.fill(corners, 1);
    std::vector<PixelPoint> repeated = corners;
    repeated.push_back(corners.back());
    general.fill(repeated, 1);
    EXPECT_EQ(picture(shortcut), picture(general)) << corners[0].x << ' ' << corners[0].y;
  }
}

TEST(ImageFrame, PixelEdgesLieOnTheDevicePixelEdges) {
  // A turned (landscape) page: a PostScript device keeps the paper upright and the document
  // turns the page, so the device's pixel rows start at the page's y = paper height; the PDF and
  // PNG conversions show the page upright, their rows start at y = 0. Columns start at x = 0 on
  // both. The image covers the graph's clip area.
  Config config;
  const Layout layout = test::layout_of(config);
  ASSERT_TRUE(layout.paper.landscape);
  for (const int dpi : {300, 150, 72, 97}) {
    for (const bool upright : {false, true}) {
      const ImageFrame f = image_frame(layout, dpi, upright);
      const auto whole = [&](double v) {
        const double k = v / f.pixel;
        return std::abs(k - std::round(k)) < 1e-6;
      };
      EXPECT_TRUE(whole(f.origin_x)) << dpi << ' ' << upright;
      EXPECT_TRUE(whole(upright ? f.origin_y : layout.paper.height - f.origin_y))
          << dpi << ' ' << upright;
      EXPECT_LE(f.origin_x, layout.left);
      EXPECT_GT(f.origin_x + f.pixel, layout.left);
      EXPECT_LE(f.origin_y, layout.bottom);
      EXPECT_GT(f.origin_y + f.pixel, layout.bottom);
      EXPECT_GE(f.origin_y + f.height * f.pixel, layout.top);
      EXPECT_LT(f.origin_y + (f.height - 1) * f.pixel, layout.top);
    }
  }
}

TEST(GraySample, RoundsToTwelveBitsAndKeepsTheTopForUncovered) {
  EXPECT_EQ(gray_sample(0), 0);
  EXPECT_EQ(gray_sample(-0.5), 0);
  EXPECT_EQ(gray_sample(1), GrayImage::gray_steps);
  EXPECT_EQ(gray_sample(2), GrayImage::gray_steps);
  EXPECT_EQ(gray_sample(0.5), 2047);
  EXPECT_EQ(gray_sample(0.5 / GrayImage::gray_steps), 1);
  EXPECT_LT(GrayImage::gray_steps, GrayImage::uncovered);
}

}  // namespace
