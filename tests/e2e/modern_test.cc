// --modern: the present-day defaults in one option, each still overridden by an explicit one;
// the data's first lines shown as notes only when they are not data; a large map drawn as an
// image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_util.h"
#include "test_util/folder_test.h"
#include "test_util/grid_data.h"
#include "test_util/rendering.h"

namespace quorix {
namespace {

// 6 scans of 5 points; the first point alone has x = -5, so the autoscale report shows whether
// the first data line was read.
std::string grid(const std::string& head) {
  std::string text = test::grid_data({.scans = 6, .points = 5, .notes = head, .step = 1,
                                      .z = [](const test::GridPoint& p) { return p.i * p.j; }});
  return text.replace(head.size(), 1, "-5");  // the first point, at x = 0, moves to x = -5
}

// `count` points in scans of 1000 (the last one shorter).
std::string many_points(int count) {
  return test::grid_data({.scans = count / 1000 + 1, .points = 1000, .notes = "", .step = 1,
                          .z = [](const test::GridPoint& p) { return p.n % 7; },
                          .total_points = count, .blank_after_last_scan = false});
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ModernDocument : public test::FolderTest {
 protected:
  void fill_folder() override {
    write("raw.dat", grid(""));
    write("noted.dat", grid("Run 12\nsample B\n"));
    write("heading.dat", grid("x y z\n"));
  }

  // Draws with --modern and the extra arguments into m.ps.
  test::RunResult draw(const std::string& data, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--modern", "-i", data, "-o", "m.ps"};
    args.insert(args.end(), extra.begin(), extra.end());
    return test::run_quorix(folder, args);
  }

  std::string document() const { return read("m.ps"); }
};

TEST_F(ModernDocument, FirstLinesAreNotesOnlyWhenTheyAreText) {
  struct Case {
    const char* data;
    bool notes;
    const char* absent;  // a line that must not appear in the document
  };
  for (const Case& c : {Case{"raw.dat", false, "-5 0 0"}, Case{"noted.dat", true, "x y z"},
                        Case{"heading.dat", false, "x y z"}}) {
    SCOPED_TRACE(c.data);
    const auto result = draw(c.data);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Autoscaled, with the first data line among the points.
    EXPECT_TRUE(has(result.err, "Column 1:\t-5\t0 ..\t3\t4\n")) << result.err;
    EXPECT_TRUE(has(result.err, "Column 3:\t0\t1 ..\t16\t20\n")) << result.err;
    const std::string doc = document();
    EXPECT_EQ(has(doc, "%notes"), c.notes);
    EXPECT_EQ(has(doc, "(Run 12   sample B)"), c.notes);
    EXPECT_FALSE(has(doc, c.absent));
    // The whole paper is the bounding box; the palette is viridis, the cells seam-free.
    EXPECT_TRUE(has(doc, "\n%%BoundingBox: 0 0 596 847\n"));
    EXPECT_TRUE(has(doc, "fde725"));
    EXPECT_TRUE(has(doc, "%%EndComments"));
  }
}

TEST_F(ModernDocument, ExplicitOptionsOverrideTheDefaults) {
  struct Case {
    std::vector<std::string> extra;
    std::vector<std::string> err_has;
    std::vector<std::string> err_lacks;
    std::vector<std::string> doc_has;
    std::vector<std::string> doc_lacks;
  };
  const std::vector<Case> cases = {
      // A named range is not autoscaled; the others still are.
      {{"-x", "0", "4"}, {"Column 2:", "Column 3:"}, {"Column 1:"}, {}, {}},
      // Named autoscaled axes decide, whatever ranges are named.
      {{"-a", "xz", "-x", "0", "4"}, {"Column 1:", "Column 3:"}, {"Column 2:"}, {}, {}},
      {{"-x", "0", "4", "-y", "0", "5", "-z", "0", "20"}, {}, {"Autoscale"}, {}, {}},
      // Notes asked for are shown, from the first two lines, whatever they hold.
      {{"-N", "y", "0", "-0.1"}, {"Column 1:\t0\t1 .."}, {}, {"%notes"}, {}},
      {{"-r", "3", "1", "1"}, {"Column 1:\t0\t1 .."}, {}, {}, {}},
      {{"--palette", "magma"}, {}, {}, {"fcfdbf"}, {"fde725"}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const auto& word : c.extra) name += word + ' ';
    SCOPED_TRACE(name);
    const auto result = draw("raw.dat", c.extra);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    for (const auto& part : c.err_has) EXPECT_TRUE(has(result.err, part)) << part << result.err;
    for (const auto& part : c.err_lacks) EXPECT_FALSE(has(result.err, part)) << part << result.err;
    const std::string doc = document();
    for (const auto& part : c.doc_has) EXPECT_TRUE(has(doc, part)) << part;
    for (const auto& part : c.doc_lacks) EXPECT_FALSE(has(doc, part)) << part;
  }
}

TEST_F(ModernDocument, SetupKeysOverrideTheDefaultsAsOptionsDo) {
  struct Case {
    const char* keys;
    std::vector<std::string> err_has;
    std::vector<std::string> err_lacks;
  };
  const Case cases[] = {
      {"rangeX: 0 4\n", {"Column 2:", "Column 3:"}, {"Column 1:"}},
      // Named autoscaled axes decide, a named range among them too.
      {"rangeX: 0 4\nautoscale: xz\n", {"Column 1:", "Column 3:"}, {"Column 2:"}},
      {"autoscale: x\n", {"Column 1:"}, {"Column 2:", "Column 3:"}},
      {"from_line: 3\n", {"Column 1:\t0\t1 .."}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test::write_file(folder + "/setup.qrx", std::string("quorix_version: 1\n") + c.keys + "END\n");
    const auto result =
        test::run_quorix(folder, {"setup.qrx", "--modern", "-i", "raw.dat", "-o", "m.ps"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    for (const auto& part : c.err_has) EXPECT_TRUE(has(result.err, part)) << part << result.err;
    for (const auto& part : c.err_lacks) EXPECT_FALSE(has(result.err, part)) << part << result.err;
  }
}

using test::without_command_line;

TEST_F(ModernDocument, DataFromAPipeDrawAsFromAFile) {
  // More data than one buffer of the reader holds.
  test::write_file(folder + "/piped.dat", "Run 12\nsample B\n" + many_points(30000));
  ASSERT_EQ(draw("piped.dat").exit_code, 0);
  const std::string from_file = without_command_line(document());
  const auto piped = test::run_quorix(folder, {"--modern", "-i", "-", "-o", "m.ps"},
                                      test::read_file(folder + "/piped.dat"));
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(without_command_line(document()), from_file);
  const auto command = draw("<cat piped.dat");
  ASSERT_EQ(command.exit_code, 0) << command.err;
  EXPECT_EQ(without_command_line(document()), from_file);
  // Without --modern, autoscaling standard input is refused as before.
  const auto plain = test::run_quorix(folder, {"-a", "xyz", "-i", "-", "-o", "p.ps"},
                                      test::read_file(folder + "/noted.dat"));
  EXPECT_EQ(plain.exit_code, 1);
}

TEST_F(ModernDocument, WithoutItTheDocumentIsAsBefore) {
  const auto result = test::run_quorix(folder, {"-i", "raw.dat", "-o", "m.ps", "-N", "n"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_FALSE(has(result.err, "Autoscale"));
  EXPECT_FALSE(has(document(), "%%BoundingBox: 0 0 596 847"));
}

TEST_F(ModernDocument, BelongsOnTheCommandLine) {
  // A positional setup file's option words are read after its values: --modern there would
  // override them.
  std::string setup = test::read_file(test::source_dir() + "/examples/demo_positional.qrx");
  const std::size_t end = setup.rfind("END");
  ASSERT_NE(end, std::string::npos);
  setup.insert(end, "--modern\n");
  test::write_file(folder + "/setup.qrx", setup);
  const auto result = test::run_quorix(folder, {"setup.qrx", "-i", "raw.dat", "-o", "m.ps"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(has(result.err, "Option --modern belongs on the command line\n")) << result.err;
  EXPECT_FALSE(test::file_exists(folder + "/m.ps"));
}

TEST_F(ModernDocument, ALargeMapBecomesAnImageUnlessTheFormIsChosen) {
  test::write_file(folder + "/large.dat", many_points(5001));
  test::write_file(folder + "/limit.dat", many_points(5000));
  const std::string report = "The map has 5001 points: it is drawn as an image of 300 dpi";
  struct Case {
    const char* data;
    std::vector<std::string> extra;
    bool image;
  };
  // Without an autoscale pass a plain file's size tells about how many points it has.
  const auto named = draw("large.dat", {"-x", "0", "999", "-y", "0", "250", "-z", "0", "6"});
  ASSERT_EQ(named.exit_code, 0) << named.err;
  EXPECT_TRUE(has(named.err, "The map has about ")) << named.err;
  EXPECT_TRUE(has(named.err, " points: it is drawn as an image of 300 dpi")) << named.err;
  const auto small = draw("raw.dat", {"-x", "0", "4", "-y", "0", "5", "-z", "0", "20"});
  ASSERT_EQ(small.exit_code, 0) << small.err;
  EXPECT_FALSE(has(small.err, "drawn as an image")) << small.err;
  for (const Case& c : {Case{"large.dat", {}, true}, Case{"large.dat", {"--vector"}, false},
                        Case{"large.dat", {"--image=100"}, true},
                        Case{"limit.dat", {}, false}}) {
    SCOPED_TRACE(std::string(c.data) + (c.extra.empty() ? "" : " " + c.extra[0]));
    const auto result = draw(c.data, c.extra);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(has(result.err, report), c.image && c.extra.empty()) << result.err;
    // The colour bar is one image; the map may be another.
    const std::string doc = document();
    EXPECT_EQ(test::count_of(doc, "/ImageType"), c.image ? 2 : 1);
  }
}

TEST_F(ModernDocument, EverythingDrawnLiesOnThePaper) {
  if (!test::tools_at_hand({"gs"})) return;
  // Notes far longer than a portrait paper is wide are made smaller to fit it.
  test::write_file(folder + "/long.dat",
                   grid("A note line of a length that no paper holds at the size notes are "
                        "written in, with a {/Symbol a} group\nand a second line just as long, "
                        "to be shown after the first one on the same line\n"));
  struct Case {
    const char* paper;
    double width;  // of the paper, in bp
    double height;
  };
  for (const Case& c :
       {Case{"a4", 595.3, 841.9}, Case{"a4l", 595.3, 841.9}, Case{"letter", 612, 792}}) {
    SCOPED_TRACE(c.paper);
    ASSERT_EQ(draw("long.dat", {"-P", c.paper, "-T", "A {/Symbol a} map", "-L", "x (mm)",
                                "y (mm)", "--colorbar-label", "height (nm)"})
                  .exit_code,
              0);
    const test::Box ink = test::ink_box(folder + "/m.ps");
    EXPECT_GE(ink.x0, 0);
    EXPECT_GE(ink.y0, 0);
    EXPECT_LE(ink.x1, c.width);
    EXPECT_LE(ink.y1, c.height);
  }
}

}  // namespace
}  // namespace quorix
