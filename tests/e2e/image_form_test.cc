// The image form of the map: rendered by Ghostscript at the image's resolution, a document with
// the map as an image looks like the same document with the map as vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/image_data.h"
#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "util/sanitizer.h"

namespace quorix {
namespace {

using test::CommandResult;
using test::shell;

// How the scans of `surface` are ragged: full, or short at the end, at the start or at both
// ends (the side their alignment leaves free).
enum class Ragged { no, end, start, both };

// A gently varying surface: `scans` scans of `points` points over 0..10 in x and y. Ragged scans
// lose up to a third of their points and do not line up; `single_points` puts a scan of one point
// after every such number of scans (0: none), which ends a run of strips and starts a new one.
std::string surface(int scans, int points, Ragged ragged = Ragged::no, int single_points = 0) {
  const test::ShortEnd side = ragged == Ragged::start  ? test::ShortEnd::start
                              : ragged == Ragged::both ? test::ShortEnd::both
                                                       : test::ShortEnd::end;
  return test::grid_data(
      {.scans = scans, .points = points, .notes = "image note one\nimage note two\n",
       .x_wobble = ragged == Ragged::no ? 0 : 0.01,
       .ragged = {.cycle = ragged == Ragged::no ? 0 : points / 6, .step = 2, .side = side},
       .z = [](const test::GridPoint& p) {
         return 2 + 0.5 * p.x + 0.3 * p.y + 0.8 * std::sin(p.x * 0.5) * std::cos(p.y * 0.4);
       },
       .lone_point_every = single_points});
}

// How two renderings of one page agree on the map: the pixels that are not plain paper in the
// vector rendering (or differ), those that differ by more than 2 in some channel, and of these
// the ones that match no pixel within one pixel's distance in the other rendering (a difference
// that is not a cell border's).
struct Agreement {
  long map_pixels = 0;
  long differing = 0;
  long unexplained = 0;
  double share() const { return map_pixels == 0 ? 0 : 1.0 - double(differing) / map_pixels; }
};

Agreement compare(const test::Picture& vector, const test::Picture& image) {
  Agreement a;
  if (vector.width != image.width || vector.height != image.height) return a;
  const auto close = [](const test::Rgb& p, const test::Rgb& q) {
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(p[c] - q[c]) > 2) return false;
    return true;
  };
  const int w = vector.width, h = vector.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const test::Rgb v = vector.rgb(x, y);
      const bool paper = v == test::Rgb{255, 255, 255};
      const bool differ = !close(v, image.rgb(x, y));
      if (!paper || differ) ++a.map_pixels;
      if (!differ) continue;
      ++a.differing;
      bool explained = false;
      for (int dy = -1; dy <= 1 && !explained; ++dy)
        for (int dx = -1; dx <= 1 && !explained; ++dx) {
          const int u = x + dx, t = y + dy;
          if (u < 0 || t < 0 || u >= w || t >= h) continue;
          explained = close(v, image.rgb(u, t));
        }
      if (!explained) ++a.unexplained;
    }
  return a;
}

class ImageForm : public test::RenderingTest {
 protected:
  // The document `image` (drawn --image=100) is complete, and its picture of what was drawn
  // looks like the vector form's `vector`.
  void expect_complete_picture_of(const std::string& vector, const std::string& image) {
    const std::string document = test::read_file(folder + "/" + image);
    EXPECT_NE(document.find("~>\ngrestore end\n"), std::string::npos);
    EXPECT_TRUE(document.ends_with("showpage\n%eof\n"));
    const Agreement a = compare(render(vector, {.dpi = 100}), render(image, {.dpi = 100}));
    EXPECT_GT(a.map_pixels, 200000);
    EXPECT_GE(a.share(), 0.99) << a.differing << " of " << a.map_pixels;
  }
};

TEST_F(ImageForm, LooksLikeTheVectorForm) {
  struct Case {
    const char* name;
    std::string data;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"grid", surface(120, 140), {}},
      {"colour", surface(150, 160), {"-c", "r", "-z", "-6", "18"}},
      {"colour, other formulas, black background",
       surface(150, 160),
       {"-c", "r", "-C", "3;11;6", "-B", "-z", "0", "12"}},
      {"negative, partly out of range", surface(100, 120), {"-n", "-x", "2", "8", "-z", "1", "9"}},
      {"log z, gray formula", surface(100, 120), {"-l", "-z", "1", "10", "-G", "x*x"}},
      {"ragged, left", surface(100, 120, Ragged::end), {"-FL"}},
      {"ragged, centre", surface(100, 120, Ragged::both), {"-FC"}},
      {"ragged, right", surface(100, 120, Ragged::start), {"-FR"}},
      {"short scans restart the strips", surface(100, 120, Ragged::no, 33), {"-FC"}},
      {"thinned", surface(150, 160), {"-r", "3", "1", "2"}},
      {"compact asked for", surface(80, 90), {"-S"}},
      {"rods", surface(100, 120), {"-R", "1"}},
      {"rods, ragged, right", surface(100, 120, Ragged::start), {"-R", "1", "-FR"}},
      {"rods of one width, colour", surface(100, 120), {"-R", "-1", "-c", "r", "-z", "-6", "18"}},
  };
  for (const Case& c : cases) {
    test::write_file(folder + "/in.dat", c.data);
    draw_twice("in.dat", c.options, "vector.ps", "image.ps", {"--image=100"});
    const std::string document = test::read_file(folder + "/image.ps");
    EXPECT_NE(document.find("/ImageType 4"), std::string::npos) << c.name;
    EXPECT_LT(document.size(), test::read_file(folder + "/vector.ps").size()) << c.name;
    const Agreement a =
        compare(render("vector.ps", {.dpi = 100}), render("image.ps", {.dpi = 100}));
    EXPECT_GT(a.map_pixels, 200000) << c.name;
    EXPECT_GE(a.share(), 0.99) << c.name << ": " << a.differing << " of " << a.map_pixels;
    EXPECT_LT(a.unexplained, a.map_pixels / 1000) << c.name;
    std::printf("%-45s %8ld map pixels, %6.3f %% agree, %ld differ off cell borders\n", c.name,
                a.map_pixels, 100 * a.share(), a.unexplained);
  }
}

TEST_F(ImageForm, RodsThinnerThanAPixelStillPaintAPixelAcross) {
  // A hundredth of the distance between scans is a twentieth of a pixel at 100 dpi: the vector
  // form's strokes still paint a pixel across, and so must the image's rods.
  test::write_file(folder + "/in.dat", surface(60, 80));
  draw_twice("in.dat", {"-R", "0.01", "-b"}, "vector.ps", "image.ps", {"--image=100"});
  const test::Picture vector = render("vector.ps", {.dpi = 100});
  const test::Picture image = render("image.ps", {.dpi = 100});
  const long all = static_cast<long>(vector.width) * vector.height;
  const long vector_ink = all - test::pixels_of(vector, {255, 255, 255});
  const long image_ink = all - test::pixels_of(image, {255, 255, 255});
  EXPECT_GT(vector_ink, 10000);
  EXPECT_GT(image_ink, vector_ink * 8 / 10) << vector_ink;
  EXPECT_LT(image_ink, vector_ink * 12 / 10) << vector_ink;
}

TEST_F(ImageForm, DataEndingInsideAScanStillGiveTheImageOfWhatWasDrawn) {
  // The data stop in the middle of a scan, without the blank line that ends it: the map ends
  // there, and the image holds every strip drawn, as the vector form does.
  std::string data = surface(60, 80);
  data.resize(data.size() * 2 / 3);
  data.resize(data.rfind('\n') + 1);
  test::write_file(folder + "/in.dat", data);
  draw({"-i", "in.dat", "-o", "vector.ps"});
  draw({"-i", "in.dat", "-o", "image.ps", "--image=100"});
  expect_complete_picture_of("vector.ps", "image.ps");
}

TEST_F(ImageForm, MemoryRunningOutStillGivesTheImageOfWhatWasDrawn) {
  // Under AddressSanitizer the tests run a program built with it too, which reserves far more
  // address space than any limit below.
  if (built_with_address_sanitizer())
    GTEST_SKIP() << "an address space limit stops the sanitizers' runtime";
  // A map of 60 scans, then a scan of a million points that cannot be held within 60 MB of
  // address space: the map ends there and the image holds the strips drawn before it.
  const std::string map = surface(60, 80);
  std::string data = map;
  data.reserve(map.size() + 6'000'000);
  for (int i = 0; i < 1'000'000; ++i) data += "5 5 1\n";
  test::write_file(folder + "/map.dat", map);
  test::write_file(folder + "/in.dat", data);
  draw({"-i", "map.dat", "-o", "vector.ps"});
  // The document goes to standard output: a failed run leaves no file in place of its target.
  const auto limited = [this](const std::string& input, const std::string& name) {
    return shell("(cd " + test::shell_quote(folder) + " && ulimit -v 60000 && " +
                 test::shell_quote(test::quorix_binary()) + " -i " + input +
                 " --image=100 -o- > " + name + " 2> " + name + ".err)");
  };
  // The limit itself leaves room for the map.
  ASSERT_TRUE(limited("map.dat", "whole.ps").ok) << test::read_file(folder + "/whole.ps.err");
  EXPECT_FALSE(limited("in.dat", "image.ps").ok);
  EXPECT_NE(test::read_file(folder + "/image.ps.err").find("Not enough memory, sorry.\n"),
            std::string::npos);
  expect_complete_picture_of("vector.ps", "image.ps");
}

TEST_F(ImageForm, PictureBeyondTheMemoryIsRefusedNamingAResolutionThatFits) {
  if (built_with_address_sanitizer())
    GTEST_SKIP() << "an address space limit stops the sanitizers' runtime";
  // At 2400 dpi the picture of the graph on A4 takes over 700 MB (two bytes a pixel): 600 MB of
  // address space cannot hold it. The run is refused before the document is begun, so the old
  // document stays as it was and nothing is left beside it; the resolution the report names then
  // draws under the same limit.
  test::write_file(folder + "/in.dat", surface(20, 30));
  test::write_file(folder + "/o.ps", "the old document\n");
  const std::vector<std::string> run = {"-i", "in.dat", "-o", "o.ps"};
  const auto limited = [&](const std::string& image) {
    std::vector<std::string> args = run;
    args.push_back(image);
    return test::run_quorix_in_address_space(600'000, folder, args);
  };
  const test::RunResult refused = limited("--image=2400");
  EXPECT_EQ(refused.exit_code, 1) << refused.err;
  const std::string head = "The image of 2400 dpi needs ";
  const std::size_t start = refused.err.rfind(head);
  ASSERT_NE(start, std::string::npos) << refused.err;
  const std::string report = refused.err.substr(start);
  EXPECT_TRUE(report.ends_with(" fits\n")) << report;
  // The need is told in megabytes, and the picture alone is 22590 by 15897 pixels.
  const std::string tail = " MB, more than can be had; --image=";
  const std::size_t middle = report.find(tail);
  ASSERT_NE(middle, std::string::npos) << report;
  const int megabytes = std::atoi(report.c_str() + head.size());
  EXPECT_GE(megabytes, 718) << report;
  EXPECT_LT(megabytes, 1000) << report;
  const int fitting = std::atoi(report.c_str() + middle + tail.size());
  EXPECT_GE(fitting, 300) << report;  // far less than 600 MB holds a picture of 300 dpi
  EXPECT_LT(fitting, 2400) << report;
  EXPECT_EQ(test::read_file(folder + "/o.ps"), "the old document\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"in.dat", "o.ps"}));

  const test::RunResult drawn = limited("--image=" + std::to_string(fitting));
  EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
  const std::string document = test::read_file(folder + "/o.ps");
  EXPECT_NE(document.find("/ImageType 4"), std::string::npos);
  EXPECT_TRUE(document.ends_with("showpage\n%eof\n"));
}

// A PNG's map is drawn at the PNG's own resolution: the resolution that fits is named as --dpi,
// which sets it (--image would be passed over for a picture output).
TEST_F(ImageForm, PictureOutputBeyondTheMemoryNamesTheDpiThatFits) {
  if (built_with_address_sanitizer())
    GTEST_SKIP() << "an address space limit stops the sanitizers' runtime";
  test::write_file(folder + "/in.dat", surface(20, 30));
  const test::RunResult refused = test::run_quorix_in_address_space(
      600'000, folder, {"-i", "in.dat", "-o", "o.png", "--dpi", "2400"});
  EXPECT_EQ(refused.exit_code, 1) << refused.err;
  const std::size_t at = refused.err.find("more than can be had; --dpi ");
  ASSERT_NE(at, std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find("--image="), std::string::npos) << refused.err;
  EXPECT_EQ(names(), (std::vector<std::string>{"in.dat"}));
}

TEST_F(ImageForm, DataOfAPictureDecodeToItsSamples) {
  // A picture written alone on a page of its own size, a point a pixel, rendered at 72 dpi. The
  // colour operator shows every bit of a sample: red its low eight bits, green the high four;
  // blue paper shows through the uncovered pixels.
  struct Case {
    const char* name;
    int width;
    int height;
    std::uint16_t (*sample)(int column, int row);
  };
  const auto spread = [](int c, int r) { return static_cast<std::uint16_t>((r * 7 + c) * 397 % 4095); };
  const Case cases[] = {
      {"odd width, samples spread over the twelve bits", 7, 5, spread},
      {"even width", 6, 3, spread},
      {"runs of equal rows, some uncovered pixels", 9, 40,
       [](int c, int r) {
         const int run = r < 3 ? 0 : r < 4 ? 1 : r < 20 ? 2 : 3;
         return static_cast<std::uint16_t>(c == run ? GrayImage::uncovered : run * 1000 + c * 37);
       }},
      {"a run longer than a record counts", 3, 70000,
       [](int c, int r) { return static_cast<std::uint16_t>(r < 69990 ? 2222 + c : 17); }},
      {"nothing covered", 4, 2, [](int, int) { return GrayImage::uncovered; }},
      {"more rows than one piece of the data holds", 1500, 800,
       [](int c, int r) { return static_cast<std::uint16_t>((r * 13 + c * 7) % 4095); }},
      {"three pieces: a pair compressed side by side, then one alone", 1500, 1100,
       [](int c, int r) { return static_cast<std::uint16_t>((r * 29 + c * 3) % 4095); }},
  };
  // Twelve-bit samples keep every step; eight-bit ones (a PDF's) the nearest of 255 steps.
  const auto shown = [](SampleDepth depth, int s) {
    const int step = depth == SampleDepth::twelve
                         ? s
                         : static_cast<int>(std::lround(
                               (s * eight_bit_steps + GrayImage::gray_steps / 2) /
                               GrayImage::gray_steps * double(GrayImage::gray_steps) /
                               eight_bit_steps));
    return std::array<int, 3>{step % 256, step / 256 * 17, 0};
  };
  for (const SampleDepth depth : {SampleDepth::twelve, SampleDepth::eight})
    for (const Case& c : cases) {
      SCOPED_TRACE(depth == SampleDepth::twelve ? "twelve bits" : "eight bits");
      GrayImage image(c.width, c.height);
      for (int r = 0; r < c.height; ++r)
        for (int k = 0; k < c.width; ++k) {
          const PixelPoint pixel[] = {{k + 0.0, r + 0.0}, {k + 1.0, r + 0.0}, {k + 1.0, r + 1.0},
                                      {k + 0.0, r + 1.0}};
          image.fill(pixel, c.sample(k, r));
        }
      ImageFrame frame;
      frame.width = c.width;
      frame.height = c.height;
      test::DocumentCapture document;
      document.writer() << "%!PS\n<< /PageSize [" << c.width << ' ' << c.height
                        << "] >> setpagedevice\n"
                        << "/g {4094 mul round cvi dup 256 mod 255 div exch 256 idiv 15 div 0 "
                           "setrgbcolor} def\n0 0 1 setrgbcolor clippath fill\n";
      write_image(document.writer(), frame, image, depth);
      document.writer() << "showpage\n";
      test::write_file(folder + "/picture.ps", document.text());
      const test::Picture picture = render("picture.ps", {.dpi = 72});
      ASSERT_EQ(picture.width, c.width) << c.name;
      ASSERT_EQ(picture.height, c.height) << c.name;
      int wrong = 0;
      for (int r = 0; r < c.height; ++r)
        for (int k = 0; k < c.width; ++k) {
          const int s = c.sample(k, r);
          const std::array<int, 3> expected =
              s == GrayImage::uncovered ? std::array<int, 3>{0, 0, 255} : shown(depth, s);
          const std::array<int, 3> found = picture.rgb(k, c.height - 1 - r);
          if (found != expected && ++wrong <= 3)
            ADD_FAILURE() << c.name << ": pixel " << k << ' ' << r << " of sample " << s;
        }
      EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST_F(ImageForm, PdfHoldsThePictureAsAnImage) {
  // A PDF's indexed colours hold eight bits: the picture goes in with eight-bit samples, so that
  // the PDF keeps it as one image (twelve-bit ones become a rectangle for every run of pixels),
  // and it still looks like the vector form's PDF.
  test::write_file(folder + "/in.dat", surface(120, 140, Ragged::end));
  draw({"-i", "in.dat", "-o", "vector.pdf"});
  draw({"-i", "in.dat", "-o", "image.pdf", "--image=100"});
  const std::string pdf = test::read_file(folder + "/image.pdf");
  EXPECT_NE(pdf.find("/Subtype/Image"), std::string::npos);
  const Agreement a =
      compare(render("vector.pdf", {.dpi = 100}), render("image.pdf", {.dpi = 100}));
  EXPECT_GT(a.map_pixels, 200000);
  EXPECT_GE(a.share(), 0.99) << a.differing << " of " << a.map_pixels;
  EXPECT_LT(a.unexplained, a.map_pixels / 1000);
  std::printf("PDF, eight-bit samples: %ld map pixels, %6.3f %% agree, %ld differ off cell borders\n",
              a.map_pixels, 100 * a.share(), a.unexplained);
}

TEST_F(ImageForm, ResolutionDecidesTheImageSize) {
  test::write_file(folder + "/in.dat", surface(20, 30));
  // The clip area runs from page x 9019 to 76788; the image starts on the pixel edge at or
  // before it: 375 pixels of 24 page units at 300 dpi, 93 of 96 at 75 dpi.
  const struct {
    std::vector<std::string> option;
    const char* width;
  } cases[] = {{{"--image"}, "/Width 2825 /Height 1988 "}, {{"--image=75"}, "/Width 707 /Height 498 "}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-i", "in.dat", "-o", "image.ps"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    draw(args);
    EXPECT_NE(test::read_file(folder + "/image.ps").find(c.width), std::string::npos)
        << c.option[0];
  }
  // The setup file's key takes the resolution too.
  test::write_file(folder + "/setup.qrx",
                   "quorix_version: 1\ninput_data_file: in.dat\noutput_ps_file: setup.ps\n"
                   "image: 75\nEND\n");
  draw({"setup.qrx"});
  EXPECT_NE(test::read_file(folder + "/setup.ps").find("/Width 707 "), std::string::npos);
  const auto bad = test::run_quorix(folder, {"-i", "in.dat", "-o", "bad.ps", "--image=5"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("Option --image takes a whole number of dots per inch from 10 to 2400, "
                         "not 5\n"),
            std::string::npos)
      << bad.err;
}

}  // namespace
}  // namespace quorix
