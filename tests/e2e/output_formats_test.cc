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
#include <vector>

#include "test_util.h"

namespace quorix {
namespace {

using test::run_quorix;
using test::shell_quote;

using test::CommandResult;
using test::shell;

// A smooth surface over 0..10 in both directions, with two note lines.
std::string surface() {
  std::string text = "note one\nnote two\n";
  char line[96];
  for (int j = 0; j < 25; ++j) {
    for (int i = 0; i < 30; ++i) {
      const double x = 10.0 * i / 29, y = 10.0 * j / 24;
      std::snprintf(line, sizeof line, "%.6g %.6g %.6g\n", x, y,
                    5 + 4 * std::sin(x * 1.3) * std::cos(y * 0.9));
      text += line;
    }
    text += "\n";
  }
  return text;
}

// An image as rows of RGB pixels.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  bool dark(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
  }
};

// A binary PPM (P6, maxval 255), as Ghostscript and pdftoppm write it; comment lines may follow
// the magic number.
std::optional<Image> read_ppm(const std::string& bytes) {
  if (bytes.compare(0, 2, "P6") != 0) return std::nullopt;
  std::size_t at = 2;
  int fields[3] = {};
  for (int& field : fields) {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at >= bytes.size() || bytes[at] != '#') break;
      at = bytes.find('\n', at);
    }
    if (at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at])))
      return std::nullopt;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])))
      field = field * 10 + (bytes[at++] - '0');
  }
  Image image;
  image.width = fields[0];
  image.height = fields[1];
  const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 3;
  ++at;  // the one white-space character before the pixels
  if (fields[2] != 255 || bytes.size() < at + size) return std::nullopt;
  image.rgb.assign(bytes.begin() + static_cast<long>(at),
                   bytes.begin() + static_cast<long>(at + size));
  return image;
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

// A PNG of 8-bit RGB pixels without interlacing (Ghostscript's png16m): the chunks, the inflated
// data, and each row's filter undone.
std::optional<Image> read_png(const std::string& bytes) {
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  Image image;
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
  image.rgb.assign(stride * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* in = &raw[y * (stride + 1) + 1];
    unsigned char* out = &image.rgb[y * stride];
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
testing::AssertionResult title_on_top(const Image& image) {
  int top = -1;
  for (int y = 0; y < image.height && top < 0; ++y)
    for (int x = 0; x < image.width && top < 0; ++x)
      if (image.dark(x, y)) top = y;
  if (top < 0) return testing::AssertionFailure() << "no ink";
  int left = image.width, right = -1;
  const int band_end = std::min(image.height, top + std::max(2, image.height / 60));
  for (int y = top; y < band_end; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.dark(x, y)) left = std::min(left, x), right = std::max(right, x);
  if (right - left < image.width / 5) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the topmost ink (row " << top << " of " << image.height
                                     << ") runs from x " << left << " to " << right << " of "
                                     << image.width;
}

// A page of the paper's size: `width` by `height` points at `dpi`, within a pixel.
testing::AssertionResult has_size(const Image& image, double width, double height, int dpi) {
  const double w = width * dpi / 72, h = height * dpi / 72;
  if (std::abs(image.width - w) <= 1 && std::abs(image.height - h) <= 1)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << image.width << " x " << image.height << " pixels, not "
                                     << w << " x " << h;
}

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << '[' << b.x0 << ' ' << b.y0 << ' ' << b.x1 << ' ' << b.y1 << ']';
}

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

class OutputFormats : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"gs", "pdftoppm"}) {
      if (!shell(std::string("command -v ") + tool).ok) {
        if (std::getenv("QUORIX_REQUIRE_GS") != nullptr) FAIL() << tool << " is missing";
        GTEST_SKIP() << tool << " is not installed";
      }
    }
    folder = test::make_temp_folder();
    test::write_file(path("surface.dat"), surface());
  }
  void TearDown() override {
    std::error_code ignored;
    if (!HasFailure()) std::filesystem::remove_all(folder, ignored);
  }

  std::string path(const std::string& name) const { return folder + "/" + name; }
  std::string read(const std::string& name) const { return test::read_file(path(name)); }

  // The names in the folder, sorted, without the files of the program's console streams.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string name = entry.path().filename().string();
      if (name != ".stdin" && name != ".stdout" && name != ".stderr") found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Draws the surface into `output` with `options`; the run must succeed.
  void draw(const std::string& output, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"-i", "surface.dat", "-o", output};
    args.insert(args.end(), options.begin(), options.end());
    const test::RunResult result = run_quorix(folder, args);
    ASSERT_EQ(result.exit_code, 0) << output << ": " << result.err;
  }

  // Runs Ghostscript over a file of the folder; any PostScript error fails the test.
  std::string ghostscript(const std::string& arguments, const std::string& name) {
    const CommandResult gs = shell("gs -q -dSAFER -dBATCH -dNOPAUSE " + arguments + " " +
                                   shell_quote(path(name)));
    EXPECT_TRUE(gs.ok) << name << ": " << gs.output;
    EXPECT_EQ(gs.output.find("Error"), std::string::npos) << name << ": " << gs.output;
    return gs.output;
  }

  // The ink of a PostScript or EPS file as Ghostscript measures it, whatever lies off its paper.
  Box measured_ink(const std::string& name) {
    const std::string report = ghostscript(
        "-sDEVICE=bbox -dDEVICEWIDTHPOINTS=5000 -dDEVICEHEIGHTPOINTS=5000 -dFIXEDMEDIA -c "
        "'2000 2000 translate' -f",
        name);
    Box box;
    const std::size_t at = report.find("%%HiResBoundingBox: ");
    EXPECT_NE(at, std::string::npos) << report;
    if (at == std::string::npos ||
        std::sscanf(report.c_str() + at + 20, "%lf %lf %lf %lf", &box.x0, &box.y0, &box.x1,
                    &box.y1) != 4)
      return {};
    return {box.x0 - 2000, box.y0 - 2000, box.x1 - 2000, box.y1 - 2000};
  }

  // The PDF's page rendered by pdftoppm.
  Image pdf_page(const std::string& name, int dpi) {
    const std::string stem = path(name + "-page");
    const CommandResult rendered = shell("pdftoppm -r " + std::to_string(dpi) +
                                         " -singlefile " + shell_quote(path(name)) + " " +
                                         shell_quote(stem));
    EXPECT_TRUE(rendered.ok) << rendered.output;
    const std::optional<Image> image = read_ppm(test::read_file(stem + ".ppm"));
    EXPECT_TRUE(image.has_value()) << name;
    return image.value_or(Image{});
  }

  std::string folder;
};

// Title on top, no legend and no notes: the topmost ink is the title alone.
const std::vector<std::string> title_only = {"-T", "Top", "-K", "0", "0", "0", "-N", "N"};

// Papers and their sizes in points as the document lays them out.
struct Paper {
  const char* option;
  double width;
  double height;
};
constexpr Paper papers[] = {
    {"a4l", 847.1168, 596.1175},
    {"a4", 596.1175, 847.1168},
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
    const Image page = pdf_page("map.pdf", 40);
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
    const std::optional<Image> image = read_png(read("map.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(has_size(*image, c.paper.width, c.paper.height, c.dpi));
    EXPECT_TRUE(title_on_top(*image));
  }
}

TEST_F(OutputFormats, SetupFileGivesThePngResolution) {
  test::write_file(path("setup.qrx"),
                   "quorix_version: 1\ninput_data_file: surface.dat\noutput_ps_file: map.png\n"
                   "paper_format: letterl\ndpi: 50\nEND\n");
  const test::RunResult result = run_quorix(folder, {"setup.qrx"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::optional<Image> image = read_png(read("map.png"));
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
    const Box ink = measured_ink("map.eps");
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
    const Box page_ink = measured_ink("map.ps");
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
  const std::string image_name = "map-eps.ppm";
  ghostscript("-dEPSCrop -sDEVICE=ppmraw -r40 -sOutputFile=" + shell_quote(path(image_name)),
              "map.eps");
  const std::optional<Image> image = read_ppm(read(image_name));
  ASSERT_TRUE(image.has_value());
  EXPECT_GT(image->width, image->height);
  EXPECT_TRUE(title_on_top(*image));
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
  void SetUp() override {
    OutputFormats::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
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
      {"bin-failing", "map.pdf", "Cannot convert to PDF: Ghostscript (gs) failed\n"},
      {"bin-failing", "map.png", "Cannot convert to PNG: Ghostscript (gs) failed\n"},
      {"bin-failing", "map.eps", "Cannot convert to EPS: Ghostscript (gs) failed\n"},
      {"bin-quitting", "map.pdf", "Cannot convert to PDF: Ghostscript (gs) failed\n"},
      {"bin-quitting", "map.eps", "Cannot convert to EPS: Ghostscript (gs) failed\n"},
  };
  for (const bool earlier : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.bin) + " " + c.output + (earlier ? " over an earlier file" : ""));
      if (earlier) test::write_file(path(c.output), "an earlier document\n");
      const test::RunResult result = run_with(c.bin, {"-i", "surface.dat", "-o", c.output});
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_NE(result.err.find(c.report), std::string::npos) << result.err;
      if (std::string(c.bin) == "bin-failing") {
        EXPECT_NE(result.err.find("gs: made to fail\n"), std::string::npos) << result.err;
      }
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
