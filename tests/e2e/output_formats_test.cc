// End to end: PDF, PNG and EPS documents chosen by the output name, made by Ghostscript: upright
// pages, an EPS box around exactly the ink, clear failures without Ghostscript, names that no
// one interprets, and PostScript as before for every other name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"

namespace quorix {
namespace {

using test::run_quorix;

// A smooth surface over 0..10 in both directions, with two note lines.
std::string surface() {
  return test::grid_data({.scans = 25, .points = 30, .z = [](const test::GridPoint& p) {
                            return 5 + 4 * std::sin(p.x * 1.3) * std::cos(p.y * 0.9);
                          }});
}

// Whether pixel (x, y) is dark: ink, not paper.
bool dark(const test::Picture& image, int x, int y) {
  const test::Rgb p = image.rgb(x, y);
  return p[0] < 128 && p[1] < 128 && p[2] < 128;
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

// A PNG of 8-bit RGB pixels without interlacing (Ghostscript's png16m): the chunks, the inflated
// data, and each row's filter undone.
std::optional<test::Picture> read_png(const std::string& bytes) {
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  test::Picture image;
  image.channels = 3;
  std::string compressed;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = big_endian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return std::nullopt;
    if (type == "IHDR") {
      image.width = static_cast<int>(big_endian(bytes, at + 8));
      image.height = static_cast<int>(big_endian(bytes, at + 12));
      // Bit depth 8, colour type 2 (RGB), no interlacing.
      if (bytes[at + 16] != 8 || bytes[at + 17] != 2 || bytes[at + 20] != 0) return std::nullopt;
    } else if (type == "IDAT") {
      compressed += bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
  std::vector<unsigned char> raw((stride + 1) * image.height);
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 compressed.size()) != Z_OK ||
      raw_size != raw.size())
    return std::nullopt;
  image.data.assign(stride * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* in = &raw[y * (stride + 1) + 1];
    unsigned char* out = reinterpret_cast<unsigned char*>(&image.data[y * stride]);
    const unsigned char* up = y > 0 ? out - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= 3 ? out[i - 3] : 0;
      const int b = up != nullptr ? up[i] : 0;
      const int c = up != nullptr && i >= 3 ? up[i - 3] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return std::nullopt;
      }
      out[i] = static_cast<unsigned char>(in[i] + predicted);
    }
  }
  return image;
}

// Whether the topmost ink of a page is its short title: in the first rows that hold ink, the ink
// spans less than a fifth of the width. Turned upside down, the topmost ink would be the x-axis
// labels across the whole graph.
testing::AssertionResult title_on_top(const test::Picture& image) {
  int top = -1;
  for (int y = 0; y < image.height && top < 0; ++y)
    for (int x = 0; x < image.width && top < 0; ++x)
      if (dark(image, x, y)) top = y;
  if (top < 0) return testing::AssertionFailure() << "no ink";
  int left = image.width, right = -1;
  const int band_end = std::min(image.height, top + std::max(2, image.height / 60));
  for (int y = top; y < band_end; ++y)
    for (int x = 0; x < image.width; ++x)
      if (dark(image, x, y)) left = std::min(left, x), right = std::max(right, x);
  if (right - left < image.width / 5) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the topmost ink (row " << top << " of " << image.height
                                     << ") runs from x " << left << " to " << right << " of "
                                     << image.width;
}

// A page of the paper's size: `width` by `height` points at `dpi`, within a pixel.
testing::AssertionResult has_size(const test::Picture& image, double width, double height,
                                  int dpi) {
  const double w = width * dpi / 72, h = height * dpi / 72;
  if (std::abs(image.width - w) <= 1 && std::abs(image.height - h) <= 1)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << image.width << " x " << image.height << " pixels, not "
                                     << w << " x " << h;
}

using test::Box;

// The box a header comment `label` declares ("%%BoundingBox:", "%%HiResBoundingBox:").
std::optional<Box> declared_box(const std::string& document, const std::string& label) {
  const std::size_t at = document.find("\n" + label + " ");
  if (at == std::string::npos) return std::nullopt;
  Box box;
  if (std::sscanf(document.c_str() + at + label.size() + 2, "%lf %lf %lf %lf", &box.x0, &box.y0,
                  &box.x1, &box.y1) != 4)
    return std::nullopt;
  return box;
}

class OutputFormats : public test::RenderingTest {
 protected:
  void SetUp() override {
    if (test::tools_at_hand({"pdftoppm"})) RenderingTest::SetUp();
  }
  void fill_folder() override { write("surface.dat", surface()); }

  // Draws the surface into `output` with `options`; the run must succeed.
  void draw(const std::string& output, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"-i", "surface.dat", "-o", output};
    args.insert(args.end(), options.begin(), options.end());
    const test::RunResult result = run_quorix(folder, args);
    ASSERT_EQ(result.exit_code, 0) << output << ": " << result.err;
  }

  // The PDF's page rendered by pdftoppm.
  test::Picture pdf_page(const std::string& name, int dpi) {
    return render(name, {.dpi = dpi, .renderer = test::Renderer::pdftoppm});
  }
};

// Title on top, no legend and no notes: the topmost ink is the title alone.
const std::vector<std::string> title_only = {"-T", "Top", "-K", "0", "0", "0", "-N", "N"};

// Papers and their sizes in points as ISO 216 and US Letter state them (A4 is 210 by 297 mm).
struct Paper {
  const char* option;
  double width;
  double height;
};
constexpr Paper papers[] = {
    {"a4l", 841.8898, 595.2756},
    {"a4", 595.2756, 841.8898},
    {"letterl", 792, 612},
    {"letter", 612, 792},
};

TEST_F(OutputFormats, PdfPageHasThePapersSizeAndIsUpright) {
  for (const Paper& paper : papers) {
    SCOPED_TRACE(paper.option);
    std::vector<std::string> options = title_only;
    options.insert(options.end(), {"-P", paper.option});
    draw("map.pdf", options);
    ASSERT_EQ(read("map.pdf").rfind("%PDF-", 0), 0u);
    const test::Picture page = pdf_page("map.pdf", 40);
    EXPECT_TRUE(has_size(page, paper.width, paper.height, 40));
    EXPECT_TRUE(title_on_top(page));
  }
}

TEST_F(OutputFormats, PngPageHasThePapersSizeAtTheResolutionAndIsUpright) {
  struct Case {
    Paper paper;
    std::vector<std::string> options;
    int dpi;
  };
  const Case cases[] = {
      {papers[0], {}, 150},
      {papers[1], {"--dpi", "40"}, 40},
      {papers[2], {"--dpi=100"}, 100},
      {papers[3], {"--dpi", "30"}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper.option);
    std::vector<std::string> options = title_only;
    options.insert(options.end(), {"-P", c.paper.option});
    options.insert(options.end(), c.options.begin(), c.options.end());
    draw("map.png", options);
    const std::optional<test::Picture> image = read_png(read("map.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(has_size(*image, c.paper.width, c.paper.height, c.dpi));
    EXPECT_TRUE(title_on_top(*image));
  }
}

TEST_F(OutputFormats, PngCellsMeetWithoutSeams) {
  // Every cell in the same gray: with the letters' edges smoothed but not the map's areas, the
  // middle of the map is that one gray, with no lighter pixel where two cells meet.
  write("flat.dat", test::grid_data({.scans = 40, .points = 40}));  // z is 5 everywhere
  const test::RunResult result =
      run_quorix(folder, {"-i", "flat.dat", "-o", "flat.png", "-z", "0", "10", "--dpi", "100"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::optional<test::Picture> image = read_png(read("flat.png"));
  ASSERT_TRUE(image.has_value());
  const test::Rgb middle = image->rgb(image->width / 2, image->height / 2);
  long other = 0;
  for (int y = image->height * 3 / 10; y < image->height * 7 / 10; ++y)
    for (int x = image->width * 3 / 10; x < image->width * 7 / 10; ++x)
      other += image->rgb(x, y) != middle;
  EXPECT_EQ(other, 0);
  EXPECT_NE(middle, (test::Rgb{255, 255, 255}));
}

TEST_F(OutputFormats, SetupFileGivesThePngResolution) {
  test::write_file(path("setup.qrx"),
                   "quorix_version: 1\ninput_data_file: surface.dat\noutput_ps_file: map.png\n"
                   "paper_format: letterl\ndpi: 50\nEND\n");
  const test::RunResult result = run_quorix(folder, {"setup.qrx"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::optional<test::Picture> image = read_png(read("map.png"));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 550);
  EXPECT_EQ(image->height, 425);
}

TEST_F(OutputFormats, EpsBoxEnclosesExactlyTheInk) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool turned;
  };
  const Case cases[] = {
      {"title, labels, notes and legend", {"-T", "Surface", "-L", "x axis", "y axis"}, true},
      {"Symbol groups in the title and the labels",
       {"-T", "{/Symbol abg} and {/Symbol W} wide", "-L", "{/Symbol a} in {/Symbol m}m",
        "{/Symbol b}"},
       true},
      {"legend at the page's right edge", {"-K", "6", "1.22", "0.9"}, true},
      {"legend beyond the paper's left edge", {"-K", "6", "-0.3", "0.5"}, true},
      {"upright paper with a Symbol title",
       {"-P", "a4", "-T", "{/Symbol S} of {/Symbol f}", "-K", "4", "1.1", "0.8"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draw("map.eps", c.options);
    draw("map.ps", c.options);
    const std::string eps = read("map.eps");
    ASSERT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    const std::optional<Box> box = declared_box(eps, "%%BoundingBox:");
    const std::optional<Box> hires = declared_box(eps, "%%HiResBoundingBox:");
    ASSERT_TRUE(box && hires);
    const Box ink = test::ink_box(path("map.eps"));
    // Everything drawn lies inside the whole-point box, with at most a point to spare.
    for (const double room : {ink.x0 - box->x0, ink.y0 - box->y0, box->x1 - ink.x1,
                              box->y1 - ink.y1}) {
      EXPECT_GE(room, -0.05) << "declared " << *box << ", ink " << ink;
      EXPECT_LE(room, 1.0) << "declared " << *box << ", ink " << ink;
    }
    for (const double gap : {hires->x0 - ink.x0, hires->y0 - ink.y0, hires->x1 - ink.x1,
                             hires->y1 - ink.y1})
      EXPECT_NEAR(gap, 0, 0.05) << "declared " << *hires << ", ink " << ink;
    // The same drawing as the PostScript document, turned upright for a turned paper.
    const Box page_ink = test::ink_box(path("map.ps"));
    const double width = page_ink.x1 - page_ink.x0, height = page_ink.y1 - page_ink.y0;
    EXPECT_NEAR(ink.x1 - ink.x0, c.turned ? height : width, 0.2);
    EXPECT_NEAR(ink.y1 - ink.y0, c.turned ? width : height, 0.2);
    // An EPS has no paper and no orientation of its own.
    EXPECT_EQ(eps.find("%%Orientation"), std::string::npos);
    EXPECT_EQ(eps.find("%%DocumentPaperSizes"), std::string::npos);
  }
}

TEST_F(OutputFormats, EpsOfATurnedPaperIsUpright) {
  draw("map.eps", title_only);
  const test::Picture image = render("map.eps", {.dpi = 40, .eps_crop = true});
  ASSERT_FALSE(image.data.empty());
  EXPECT_GT(image.width, image.height);
  EXPECT_TRUE(title_on_top(image));
}

TEST_F(OutputFormats, NamesAreTakenAsTheyAreInAnyCase) {
  struct Case {
    const char* name;
    const char* magic;
  };
  const Case cases[] = {
      {"MAP.PDF", "%PDF-"},
      {"Map.Png", "\x89PNG\r\n\x1a\n"},
      {"map.EPS", "%!PS-Adobe-3.0 EPSF-3.0\n"},
      {"50% of map %d.pdf", "%PDF-"},
      {"a b%s%%.png", "\x89PNG\r\n\x1a\n"},
      {"%stdout% x.eps", "%!PS-Adobe-3.0 EPSF-3.0\n"},
      {"Map.SVG", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "},
      {"map.jpg", "\xff\xd8\xff"},
      {"MAP.JPEG", "\xff\xd8\xff"},
      {"map.tif", "II*"},
      {"map.Tiff", "II*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    draw(c.name, {"--dpi", "20"});
    EXPECT_EQ(read(c.name).rfind(c.magic, 0), 0u);
    std::vector<std::string> expected = {c.name, "surface.dat"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    std::filesystem::remove(path(c.name));
  }
}

TEST_F(OutputFormats, OtherNamesStillGivePostScript) {
  struct Case {
    std::string output;
    std::string written;  // the file that holds the document; empty: standard output
    std::string start;
  };
  const Case cases[] = {
      {"map.ps", "map.ps", "%!PS-Adobe-2.0\n"},
      {"map.ps.gz", "map.ps.gz", "\x1f\x8b"},
      {"map.pdf.gz", "map.pdf.gz", "\x1f\x8b"},
      {"-", "", "%!PS-Adobe-2.0\n"},
      // A pipe's command names its own files.
      {"|cat > piped.pdf", "piped.pdf", "%!PS-Adobe-2.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const test::RunResult result = run_quorix(folder, {"-i", "surface.dat", "-o" + c.output});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string document = c.written.empty() ? result.out : read(c.written);
    EXPECT_EQ(document.rfind(c.start, 0), 0u) << document.substr(0, 40);
  }
}

// Runs of the program whose Ghostscript is missing or fails.
class OutputFormatsWithoutGhostscript : public OutputFormats {
 protected:
  void fill_folder() override {
    OutputFormats::fill_folder();
    // A folder with no gs, and one with a gs that takes its input and fails, or ends at once.
    std::filesystem::create_directory(path("bin-none"));
    std::filesystem::create_directory(path("bin-failing"));
    std::filesystem::create_directory(path("bin-quitting"));
    test::write_file(path("bin-failing/gs"),
                     "#!/bin/sh\n/bin/cat > /dev/null\necho 'gs: made to fail' >&2\nexit 1\n");
    test::write_file(path("bin-quitting/gs"), "#!/bin/sh\nexit 3\n");
    chmod(path("bin-failing/gs").c_str(), 0755);
    chmod(path("bin-quitting/gs").c_str(), 0755);
  }

  // Runs the program with PATH set to the folder `bin`.
  test::RunResult run_with(const std::string& bin, const std::vector<std::string>& args) {
    return run_quorix(folder, args, "", {"PATH=" + path(bin)});
  }
};

TEST_F(OutputFormatsWithoutGhostscript, NamesTheConverterAndLeavesNoFile) {
  struct Case {
    const char* bin;
    const char* output;
    const char* report;
  };
  const Case cases[] = {
      {"bin-none", "map.pdf", "Cannot convert to PDF: Ghostscript (gs) is not installed\n"},
      {"bin-none", "map.png", "Cannot convert to PNG: Ghostscript (gs) is not installed\n"},
      {"bin-none", "map.eps", "Cannot convert to EPS: Ghostscript (gs) is not installed\n"},
      // Ghostscript's own first line stands in the report, not apart from it.
      {"bin-failing", "map.pdf", "\nCannot convert to PDF: Ghostscript (gs) failed: gs: made to fail\n"},
      {"bin-failing", "map.png", "\nCannot convert to PNG: Ghostscript (gs) failed: gs: made to fail\n"},
      {"bin-failing", "map.eps", "\nCannot convert to EPS: Ghostscript (gs) failed: gs: made to fail\n"},
      {"bin-quitting", "map.pdf", "Cannot convert to PDF: Ghostscript (gs) failed\n"},
      {"bin-quitting", "map.eps", "Cannot convert to EPS: Ghostscript (gs) failed\n"},
      {"bin-none", "map.jpg", "Cannot convert to JPEG: Ghostscript (gs) is not installed\n"},
      {"bin-none", "map.tif", "Cannot convert to TIFF: Ghostscript (gs) is not installed\n"},
      {"bin-none", "map.svg",
       "Cannot convert to SVG: pdftocairo is not installed (Debian package poppler-utils)\n"},
      {"bin-failing", "map.jpeg", "\nCannot convert to JPEG: Ghostscript (gs) failed: gs: made to fail\n"},
      {"bin-quitting", "map.tiff", "Cannot convert to TIFF: Ghostscript (gs) failed\n"},
  };
  for (const bool earlier : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.bin) + " " + c.output + (earlier ? " over an earlier file" : ""));
      if (earlier) test::write_file(path(c.output), "an earlier document\n");
      const test::RunResult result = run_with(c.bin, {"-i", "surface.dat", "-o", c.output});
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_NE(result.err.find(c.report), std::string::npos) << result.err;
      EXPECT_EQ(test::count_of(result.err, "gs: made to fail"), std::string(c.bin) == "bin-failing" ? 1 : 0)
          << result.err;
      std::vector<std::string> expected = {"bin-failing", "bin-none", "bin-quitting",
                                           "surface.dat"};
      if (earlier) {
        EXPECT_EQ(read(c.output), "an earlier document\n");
        expected.insert(expected.begin() + 3, c.output);
      }
      EXPECT_EQ(names(), expected);
      std::filesystem::remove(path(c.output));
    }
  }
}

// A disk that fills while Ghostscript writes: one line that names the output and the system's
// reason instead of a page of Ghostscript's stack, exit status 1, the earlier file as it was and
// nothing left beside it. An EPS fills the disk already with the document kept for measuring:
// the writer's own report then, and Ghostscript is not asked to measure a cut document.
TEST_F(OutputFormats, FullDiskUnderTheConverterGivesOneLine) {
  std::filesystem::create_directory(path("small"));
  // "small" holds the output: a file system of 8 KiB of its own where the test may mount one
  // (the earlier file takes one page of it, the conversion the other), and under a limit of a
  // few kilobytes per file (ulimit -f counts blocks of 512 or 1024 bytes) anywhere.
  write("in-small-fs.sh",
        "mount -t tmpfs -o size=8k tmpfs small || exit 99\nexec sh ./in-small.sh \"$1\"\n");
  write("in-small.sh", "cd small\nprintf 'an earlier document\\n' > \"$1\"\n" +
                           test::shell_quote(test::quorix_binary()) +
                           " -i ../surface.dat -o \"$1\" 2>../err\necho $? > ../status\n"
                           "cat \"$1\" > ../kept\nls -A > ../left\nrm -f \"$1\"\n");
  const bool can_mount = test::shell("cd " + test::shell_quote(folder) +
                                     " && unshare -rm sh -c 'mount -t tmpfs tmpfs small'")
                             .ok;
  struct Way {
    const char* what;
    std::string command;  // followed by the output's name
    const char* reason;
  };
  std::vector<Way> ways = {{"a file-size limit", "ulimit -f 4 && sh ./in-small.sh", "File too large"}};
  if (can_mount)
    ways.push_back({"a full file system", "unshare -rm sh ./in-small-fs.sh", "No space left on device"});
  else
    std::printf("(no file system can be mounted here: the full disk is a file-size limit only)\n");

  for (const Way& way : ways) {
    for (const auto& [output, form] : {std::pair<std::string, std::string>{"map.pdf", "PDF"},
                                       {"map.png", "PNG"},
                                       {"map.eps", "EPS"}}) {
      SCOPED_TRACE(std::string(way.what) + ", " + output);
      test::shell("cd " + test::shell_quote(folder) + " && " + way.command + " " + output);
      EXPECT_EQ(read("status"), "1\n");
      EXPECT_EQ(read("kept"), "an earlier document\n");
      EXPECT_EQ(read("left"), output + "\n");
      // The whole report between the account of the data and the time taken.
      const std::string err = read("err");
      const std::size_t data = err.find("\nData file has ");
      const std::size_t report = err.find('\n', data + 1) + 1;
      const std::size_t end = err.find("Elapsed time: ");
      ASSERT_TRUE(data != std::string::npos && end != std::string::npos && report <= end) << err;
      EXPECT_EQ(err.substr(report, end - report),
                form == "EPS" ? std::string("Problem writing to output file.\n")
                              : "Cannot convert to " + form + ": Ghostscript (gs) could not write " +
                                    output + ": " + way.reason + "\n");
    }
  }
}

TEST_F(OutputFormatsWithoutGhostscript, ARunThatFailsDoesNotConvert) {
  std::string data = surface();
  data.insert(data.size() / 2, "1 2 x\n");
  test::write_file(path("bad.dat"), data);
  struct Case {
    const char* output;
    bool streamed;  // Ghostscript reads the document as it is written
  };
  for (const Case& c : {Case{"map.pdf", true}, Case{"map.png", true}, Case{"map.eps", false}}) {
    SCOPED_TRACE(c.output);
    const test::RunResult result = run_with("bin-failing", {"-i", "bad.dat", "-o", c.output});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Wrong line on line "), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Cannot convert"), std::string::npos) << result.err;
    // An EPS is measured only once its document is complete.
    if (!c.streamed) {
      EXPECT_EQ(result.err.find("gs: made to fail"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(test::file_exists(path(c.output)));
  }
}

}  // namespace
}  // namespace quorix

namespace quorix {
namespace {

// The map of a picture is drawn in the picture's own pixels: the same picture as the vector map
// gives, on an upright and a turned paper, in any picture form.
TEST_F(OutputFormats, PictureMapIsTheVectorMapsPixels) {
  for (const char* paper : {"a4l", "a4"}) {
    SCOPED_TRACE(paper);
    const std::vector<std::string> options = {"-P", paper, "--palette", "viridis", "--dpi", "40"};
    draw("image.png", options);
    std::vector<std::string> vector_options = options;
    vector_options.push_back("--vector");
    draw("vector.png", vector_options);
    const std::optional<test::Picture> image = read_png(read("image.png"));
    const std::optional<test::Picture> vectors = read_png(read("vector.png"));
    ASSERT_TRUE(image && vectors);
    ASSERT_EQ(image->width, vectors->width);
    ASSERT_EQ(image->height, vectors->height);
    EXPECT_NE(read("image.png"), read("vector.png"));
    // Ghostscript fills every pixel a quadrangle touches, the picture those whose middle it holds:
    // a cell's edge may fall a pixel apart (a neighbour's colour there), nothing more.
    long differing = 0, far = 0;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) {
        const test::Rgb a = image->rgb(x, y), b = vectors->rgb(x, y);
        int most = 0;
        for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(a[k] - b[k]));
        differing += most > 8;
        far += most > 100;
      }
    EXPECT_LT(differing, image->width * image->height / 12);
    EXPECT_EQ(far, 0);
  }
}

// A picture form that no converter writes is refused before the data are read or the output is
// touched; the report names the forms that are written.
TEST_F(OutputFormats, PicturesNoConverterWritesAreRefusedAtOnce) {
  for (const char* output : {"map.gif", "Map.WEBP", "map.bmp"}) {
    SCOPED_TRACE(output);
    write(output, "an earlier picture\n");
    const test::RunResult result =
        run_quorix(folder, {"-i", "<touch read && cat surface.dat", "-o", output});
    EXPECT_EQ(result.exit_code, 1);
    std::string ending = output;
    ending = ending.substr(ending.rfind('.'));
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    // The program's line of greeting, then the report alone.
    const std::string report = "Cannot write " + std::string(output) + ": no " + ending +
                               " pictures are made; an output's name ends in .pdf .png .jpg .jpeg "
                               ".tif .tiff .svg .eps, or in anything else for PostScript\n";
    ASSERT_GE(result.err.size(), report.size());
    EXPECT_EQ(result.err.substr(result.err.find('\n', result.err.find("Program")) + 1), report);
    EXPECT_EQ(read(output), "an earlier picture\n");
    EXPECT_FALSE(std::filesystem::exists(path("read")));
    std::filesystem::remove(path(output));
  }
}

// An SVG is the PDF made by Ghostscript, turned into SVG by pdftocairo: the paper's size and
// the map's colours.
TEST_F(OutputFormats, SvgHasThePapersSize) {
  if (!test::tools_at_hand({"pdftocairo"})) GTEST_SKIP() << "pdftocairo is not installed";
  draw("map.svg", {"-P", "a4l", "--palette", "viridis"});
  const std::string svg = read("map.svg");
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  // A4 as ISO 216 states it: 210 by 297 mm.
  EXPECT_NE(svg.find("width=\"841.89pt\" height=\"595.28pt\""), std::string::npos)
      << svg.substr(0, 400);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

// Without pdftocairo, or when it fails: a clear report, exit status 1, no file left.
TEST_F(OutputFormats, SvgWithoutItsConverterLeavesNoFile) {
  std::filesystem::create_directory(path("bin-gs"));
  std::filesystem::create_directory(path("bin-cairo-failing"));
  const std::string gs = test::shell("command -v gs").output;
  ASSERT_FALSE(gs.empty());
  for (const char* bin : {"bin-gs", "bin-cairo-failing"})
    std::filesystem::create_symlink(gs.substr(0, gs.find('\n')), path(std::string(bin) + "/gs"));
  write("bin-cairo-failing/pdftocairo",
        "#!/bin/sh\n/bin/cat > /dev/null\necho 'pdftocairo: made to fail' >&2\nexit 1\n");
  chmod(path("bin-cairo-failing/pdftocairo").c_str(), 0755);
  struct Case {
    const char* bin;
    const char* report;
  };
  for (const Case& c :
       {Case{"bin-gs", "Cannot convert to SVG: pdftocairo is not installed (Debian package "
                       "poppler-utils)\n"},
        Case{"bin-cairo-failing",
             "\nCannot convert to SVG: pdftocairo failed: pdftocairo: made to fail\n"}}) {
    SCOPED_TRACE(c.bin);
    const test::RunResult result =
        run_quorix(folder, {"-i", "surface.dat", "-o", "map.svg"}, "", {"PATH=" + path(c.bin)});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(c.report), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(path("map.svg")));
    EXPECT_EQ(names(), (std::vector<std::string>{"bin-cairo-failing", "bin-gs", "surface.dat"}));
  }
}

}  // namespace
}  // namespace quorix
