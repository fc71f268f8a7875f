// Seam-free maps: in a renderer that smooths edges (Ghostscript with -dGraphicsAlphaBits=4) a
// plain map shows light seams between cells; with --seamless it shows none, and its document
// grows by no more than 15 %.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorix {
namespace {

// A smooth surface of 80 x 60 points: neighbouring cells differ little, so a pixel much lighter
// than both its neighbours is a seam, not the data.
std::string smooth_surface() {
  std::string text = "note one\nnote two\n";
  char line[64];
  for (int j = 0; j < 60; ++j) {
    for (int i = 0; i < 80; ++i) {
      std::snprintf(line, sizeof line, "%d %d %.5g\n", i, j,
                    5 + 4 * std::sin(i * 0.13) * std::cos(j * 0.09));
      text += line;
    }
    text += '\n';
  }
  return text;
}

// The gray pixels of a document rendered with smoothed edges; any PostScript error fails.
struct Gray {
  int width = 0;
  int height = 0;
  std::string data;
  int at(int x, int y) const {
    return static_cast<unsigned char>(
        data[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)]);
  }
};

Gray render(const std::string& document, int resolution) {
  const std::string pgm = document + ".pgm";
  const std::string command =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -dGraphicsAlphaBits=4 "
      "-sDEVICE=pgmraw -r" +
      std::to_string(resolution) + " -sOutputFile=" + test::shell_quote(pgm) + " " +
      test::shell_quote(document) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[512];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
  const std::string file = test::read_file(pgm);
  // "P5", width, height and the largest value, with comment lines between them.
  std::size_t at = 0;
  int header[4] = {};
  for (int& field : header) {
    while (at < file.size() &&
           (std::isspace(static_cast<unsigned char>(file[at])) || file[at] == '#')) {
      if (file[at] == '#') at = file.find('\n', at);
      if (at == std::string::npos) break;
      ++at;
    }
    if (at >= file.size()) break;
    if (file[at] == 'P')
      at += 2;
    else
      field = std::atoi(file.c_str() + at);
    while (at < file.size() && std::isdigit(static_cast<unsigned char>(file[at]))) ++at;
  }
  Gray image;
  image.width = header[1];
  image.height = header[2];
  const std::size_t size = static_cast<std::size_t>(image.width) * image.height;
  if (header[3] != 255 || at + 1 + size > file.size())
    ADD_FAILURE() << "no image from " << document;
  else
    image.data = file.substr(at + 1, size);
  return image;
}

// The fraction of seam pixels in the middle of the page (inside the graph): pixels lighter by
// more than 8 than both neighbours across, left and right or above and below.
double seam_fraction(const Gray& image) {
  long seams = 0, pixels = 0;
  for (int y = image.height / 4; y < image.height * 3 / 4; ++y)
    for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
      const int p = image.at(x, y);
      ++pixels;
      if ((p > image.at(x - 1, y) + 8 && p > image.at(x + 1, y) + 8) ||
          (p > image.at(x, y - 1) + 8 && p > image.at(x, y + 1) + 8))
        ++seams;
    }
  return pixels == 0 ? 1 : static_cast<double>(seams) / static_cast<double>(pixels);
}

TEST(SeamlessDocument, NoSeamsAtTwoResolutionsAndLittleGrowth) {
  if (std::system("gs --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const std::string folder = test::make_temp_folder();
  test::write_file(folder + "/surface.dat", smooth_surface());
  struct Case {
    std::vector<std::string> options;
  };
  const Case cases[] = {{{}}, {{"-S"}}, {{"--palette", "viridis"}}};
  for (const Case& c : cases) {
    std::vector<std::string> plain = {"-i", "surface.dat", "-o", "plain.ps"};
    plain.insert(plain.end(), c.options.begin(), c.options.end());
    std::vector<std::string> seamless = plain;
    seamless[3] = "seamless.ps";
    seamless.push_back("--seamless");
    ASSERT_EQ(test::run_quorix(folder, plain).exit_code, 0);
    ASSERT_EQ(test::run_quorix(folder, seamless).exit_code, 0);
    const std::string label = c.options.empty() ? "default" : c.options[0];
    for (int resolution : {150, 300}) {
      // The plain map shows the seams the measure looks for.
      EXPECT_GT(seam_fraction(render(folder + "/plain.ps", resolution)), 0.0005)
          << label << " at " << resolution;
      EXPECT_LT(seam_fraction(render(folder + "/seamless.ps", resolution)), 0.0005)
          << label << " at " << resolution;
    }
    const double growth = static_cast<double>(test::read_file(folder + "/seamless.ps").size()) /
                          static_cast<double>(test::read_file(folder + "/plain.ps").size());
    EXPECT_LE(growth, 1.15) << label;
  }
}

}  // namespace
}  // namespace quorix
