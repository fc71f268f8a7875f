// Tests of the conversion's pure parts: the form an output name asks for, Ghostscript's
// arguments, the ink box in its report, the one line that tells why it failed, and the header and
// placement of an EPS.
#include "render/converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix {
namespace {

// Each row pairs an output name with the form output_form_of must give it. Only the name's last
// ending counts, in any case, so "dir.pdf/map.eps" gives EPS. A name that opens a pipe ("|..."),
// has no dot, carries a trailing blank or a further ending such as ".gz", or ends in an unknown
// picture ending falls back to PostScript.
struct FormCase {
  std::string_view name;
  OutputForm form;
};

// ".pdf" alone still counts as a PDF, while "pdf" with no dot and "map.pdfx" do not. "map.gif" is
// PostScript here; refused_output is the check that turns it away.
constexpr FormCase form_cases[] = {
    {"map.pdf", OutputForm::pdf},
    {"map.png", OutputForm::png},
    {"map.eps", OutputForm::eps},
    {"MAP.PDF", OutputForm::pdf},
    {"map.Png", OutputForm::png},
    {"map.ePs", OutputForm::eps},
    {"dir.pdf/map.eps", OutputForm::eps},
    {"50% of map d.pdf", OutputForm::pdf},
    {".pdf", OutputForm::pdf},
    {"map.svg", OutputForm::svg},
    {"map.SVG", OutputForm::svg},
    {"map.jpg", OutputForm::jpeg},
    {"map.JPEG", OutputForm::jpeg},
    {"map.tif", OutputForm::tiff},
    {"map.Tiff", OutputForm::tiff},
    // What stays PostScript, as before.
    {"map.ps", OutputForm::postscript},
    {"map.ps.gz", OutputForm::postscript},
    {"map.pdf.gz", OutputForm::postscript},
    {"-", OutputForm::postscript},
    {"", OutputForm::postscript},
    {"|gs -sOutputFile=x.pdf -", OutputForm::postscript},
    {"|cat > x.png", OutputForm::postscript},
    {"pdf", OutputForm::postscript},
    {"mappdf", OutputForm::postscript},
    {"map.pdfx", OutputForm::postscript},
    {"map.epsi", OutputForm::postscript},
    {"map.pdf ", OutputForm::postscript},
    {"map.svg.gz", OutputForm::postscript},
    {"map.svgz", OutputForm::postscript},
    {"map.jpe", OutputForm::postscript},
    {"map.gif", OutputForm::postscript},  // refused before the run (refused_output)
    {"|cat > x.svg", OutputForm::postscript},
};

// Google Test finds this overload by argument-dependent lookup, so a failing row prints as its
// quoted name rather than as raw bytes; the other PrintTo overloads below do the same for their
// tables.
void PrintTo(const FormCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class OutputFormOf : public testing::TestWithParam<FormCase> {};

TEST_P(OutputFormOf, FollowsTheNamesEndingInAnyCase) {
  const FormCase& c = GetParam();
  EXPECT_EQ(output_form_of(c.name), c.form) << '"' << c.name << '"';
}

// One test instance runs per row of form_cases, each printed through PrintTo.
INSTANTIATE_TEST_SUITE_P(Table, OutputFormOf, testing::ValuesIn(form_cases));

// An empty ending marks a name that refused_output must let through.
struct RefusedCase {
  std::string_view name;
  std::string_view ending;  ///< The picture ending refused; empty: the name is not refused.
};

// Refused endings match in any case but are reported in lower case, so "MAP.GIF" and "x.pdf/m.Bmp"
// report ".gif" and ".bmp". "map.gif.gz" passes because its last ending is ".gz"; "mapgif" has no
// ending, and a pipe is never refused.
constexpr RefusedCase refused_cases[] = {
    {"map.gif", ".gif"},   {"MAP.GIF", ".gif"},   {"map.webp", ".webp"}, {"map.bmp", ".bmp"},
    {"map.avif", ".avif"}, {"map.heic", ".heic"}, {"map.jxl", ".jxl"},   {"x.pdf/m.Bmp", ".bmp"},
    // Written forms, PostScript and what no one takes for a picture.
    {"map.png", ""},  {"map.jpg", ""},    {"map.tiff", ""},     {"map.svg", ""},
    {"map.ps", ""},   {"map.gif.gz", ""}, {"map.gifs", ""},     {"mapgif", ""},
    {"-", ""},        {"", ""},           {"|cat > x.gif", ""},
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class RefusedOutput : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOutput, NamesWhatCannotBeWrittenAndWhatCan) {
  const RefusedCase& c = GetParam();
  const std::optional<std::string> report = refused_output(c.name);
  // A report must exist exactly when the row names an ending.
  ASSERT_EQ(report.has_value(), !c.ending.empty());
  if (report) {
    // The whole message is compared, its closing newline included, so any change to its wording or
    // to its list of endings must be made here as well.
    EXPECT_EQ(*report, "Cannot write " + std::string(c.name) + ": no " + std::string(c.ending) +
                           " pictures are made; an output's name ends in .pdf .png .jpg .jpeg "
                           ".tif .tiff .svg .eps, or in anything else for PostScript\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedOutput, testing::ValuesIn(refused_cases));

// The picture devices, each at the asked resolution with smoothed letters, and an SVG's PDF.
TEST(GhostscriptArguments, ChooseTheDeviceOfTheForm) {
  // The paper is in hundredths of a point: 59500 by 84200 is 595 by 842 bp, just as the letter
  // sheet below, 61200 wide, is placed 612 bp wide.
  PaperFormat paper;
  paper.width = 59500;
  paper.height = 84200;
  paper.landscape = false;
  // Each expected group must appear in the arguments as one adjacent run in this order, because
  // std::search looks for a contiguous subsequence. SVG goes through pdfwrite as well, since its
  // PDF is then handed on to pdftocairo.
  const std::pair<OutputForm, std::vector<std::string>> devices[] = {
      {OutputForm::png, {"-sDEVICE=png16m", "-r72", "-dTextAlphaBits=4"}},
      {OutputForm::jpeg, {"-sDEVICE=jpeg", "-dJPEGQ=90", "-r72", "-dTextAlphaBits=4"}},
      {OutputForm::tiff,
       {"-sDEVICE=tiff24nc", "-sCompression=lzw", "-dTIFFDateTime=false", "-r72",
        "-dTextAlphaBits=4"}},
      {OutputForm::pdf, {"-sDEVICE=pdfwrite", "-dAutoRotatePages=/None"}},
      {OutputForm::svg, {"-sDEVICE=pdfwrite", "-dAutoRotatePages=/None"}},
  };
  for (const auto& [form, expected] : devices) {
    // The braces build a ConversionPage from the paper and a resolution of 72, which the picture
    // devices show as "-r72".
    const std::vector<std::string> args = conversion_arguments(form, {paper, 72});
    const auto at = std::search(args.begin(), args.end(), expected.begin(), expected.end());
    EXPECT_NE(at, args.end()) << form_label(form);
    // Exactly one device may be chosen; a second "-sDEVICE=" would leave it unclear which one
    // Ghostscript takes.
    EXPECT_EQ(std::count_if(args.begin(), args.end(),
                            [](const std::string& a) { return a.starts_with("-sDEVICE="); }),
              1)
        << form_label(form);
  }
  // pdftocairo reads the PDF from standard input and writes the SVG to standard output, both named
  // "-".
  EXPECT_EQ(svg_arguments(), (std::vector<std::string>{"pdftocairo", "-svg", "-", "-"}));
}

// Ghostscript reads a document named "-" one byte per read call (2.2 million calls for 2.2 MB,
// minutes for a large map); "-_" is the same standard input read buffered. Every route that
// feeds it the document must use that name, and never the slow one.
TEST(GhostscriptArguments, ReadTheDocumentBuffered) {
  PaperFormat upright;
  upright.width = 59500;
  upright.height = 84200;
  upright.landscape = false;
  PaperFormat turned = upright;
  turned.landscape = true;
  // The routes cover every form in both orientations where they differ, and the two ink
  // measurements, upright and turned.
  const std::pair<const char*, std::vector<std::string>> routes[] = {
      {"PDF", conversion_arguments(OutputForm::pdf, {upright, 300})},
      {"PDF, turned", conversion_arguments(OutputForm::pdf, {turned, 300})},
      {"PNG", conversion_arguments(OutputForm::png, {upright, 300})},
      {"PNG, turned", conversion_arguments(OutputForm::png, {turned, 300})},
      {"JPEG", conversion_arguments(OutputForm::jpeg, {upright, 300})},
      {"TIFF, turned", conversion_arguments(OutputForm::tiff, {turned, 300})},
      {"SVG", conversion_arguments(OutputForm::svg, {upright, 300})},
      {"EPS measure", ink_measure_arguments(false)},
      {"EPS measure, turned", ink_measure_arguments(true)},
  };
  for (const auto& [what, args] : routes) {
    ASSERT_FALSE(args.empty()) << what;
    // "-_" must be the last argument, and no bare "-" may appear anywhere else in the list.
    EXPECT_EQ(args.back(), "-_") << what;
    EXPECT_EQ(std::count(args.begin(), args.end(), "-"), 0) << what;
  }
}

// Where a converted page's drawing goes. The layout's A4 is 847.1168 by 596.1175 bp; the page is
// ISO's sheet with the drawing centred on it. A measured ink (turned upright) is framed by the
// crop margin, or scaled into the size asked for and centred.
TEST(PagePlacement, SheetCropAndSize) {
  // The layout's A4 (847.1168 by 596.1175 bp, in hundredths) is followed by the ISO sheet in
  // hundredths: 297 / 25.4 × 7200 ≈ 84188.98, that is 841.8898 bp. The sheet's size, not the
  // layout's, becomes the page.
  const PaperFormat a4l = PaperFormat{84711.67657893113, 59611.75, 0, 0, 2.2, true, "A4",
                                      297 / 25.4 * 7200, 210 / 25.4 * 7200};
  // Letter has no ISO sheet given, so its page keeps the layout's own 612 by 792 bp.
  PaperFormat letter{61200, 79200, 0, 0, 2.2, false, "Letter"};
  const InkBox ink{100, 50, 500, 250};  // 400 by 200
  // By the cropped case in PlaceThePage (100 by 50 ink on a 101.5 by 51.5 page), this margin is
  // 0.75 bp.
  const double m = crop_margin;
  struct Case {
    const char* what;
    ConversionPage page;
    PagePlacement placed;
  };
  // Traced example, "size, width decides": 400 by 200 ink into a 200 + 2m width gives scale 0.5,
  // so the ink becomes 200 by 100. x shifts by m − 100 × 0.5 = m − 50, and on the 200 high page y
  // centres at (200 − 100) / 2 − 50 × 0.5 = 25. The A4 sheet is smaller than the layout, so its
  // shifts are negative: (841.8898 − 847.1168) / 2 ≈ −2.6135. With no ink, the empty box sits at
  // the page's centre (150, 100).
  const Case cases[] = {
      {"A4 sheet", {a4l},
       {841.8897637795, 595.2755905512, (841.8897637795 - 847.1167657893) / 2,
        (595.2755905512 - 596.1175) / 2, 1}},
      {"letter as laid out", {letter}, {612, 792, 0, 0, 1}},
      {"cropped", {letter, 150, true, std::nullopt, ink}, {400 + 2 * m, 200 + 2 * m, m - 100, m - 50, 1}},
      {"size, width decides",
       {letter, 150, false, FigureSize{200 + 2 * m, 200}, ink},
       {200 + 2 * m, 200, m - 50, 100 - 50 - 25, 0.5}},
      {"size, height decides",
       {letter, 150, true, FigureSize{400, 100 + 2 * m}, ink},
       {400, 100 + 2 * m, 200 - 100 - 50, m - 25, 0.5}},
      {"size, height follows",
       {letter, 150, false, FigureSize{800 + 2 * m, std::nullopt}, ink},
       {800 + 2 * m, 400 + 2 * m, m - 200, m - 100, 2}},
      {"no ink", {letter, 150, false, FigureSize{300, 200}, InkBox{}}, {300, 200, 150, 100, 1}},
  };
  for (const Case& c : cases) {
    const PagePlacement placed = place_page(c.page);
    EXPECT_NEAR(placed.width, c.placed.width, 1e-6) << c.what;
    EXPECT_NEAR(placed.height, c.placed.height, 1e-6) << c.what;
    EXPECT_NEAR(placed.shift_x, c.placed.shift_x, 1e-6) << c.what;
    EXPECT_NEAR(placed.shift_y, c.placed.shift_y, 1e-6) << c.what;
    // Scale gets a tighter tolerance than the shifts, which are in points and carry the 0.75 bp
    // margin's arithmetic.
    EXPECT_NEAR(placed.scale, c.placed.scale, 1e-9) << c.what;
  }
}

// The page's placement reaches Ghostscript: the sheet's size, and the moves before the turn of a
// landscape page (after it when the ink was measured turned upright).
TEST(GhostscriptArguments, PlaceThePage) {
  const PaperFormat a4l = PaperFormat{84711.67657893113, 59611.75, 0, 0, 2.2, true, "A4",
                                      297 / 25.4 * 7200, 210 / 25.4 * 7200};
  const auto has = [](const std::vector<std::string>& args, const std::string& word) {
    return std::find(args.begin(), args.end(), word) != args.end();
  };
  // A page with no ink or size given: the ISO sheet, centred.
  const std::vector<std::string> sheet = conversion_arguments(OutputForm::pdf, {a4l});
  // The sheet sizes are written to seven decimals: 841.8897637795 becomes 841.8897638.
  EXPECT_TRUE(has(sheet, "-dDEVICEWIDTHPOINTS=841.8897638")) << testing::PrintToString(sheet);
  EXPECT_TRUE(has(sheet, "-dDEVICEHEIGHTPOINTS=595.2755906")) << testing::PrintToString(sheet);
  // Here the centring moves (−2.6135, −0.4210) come before the landscape turn, "0 596.1175
  // translate -90 rotate", so they act in the sheet's coordinates.
  EXPECT_TRUE(has(sheet, "<< /Install { -2.613501005 -0.4209547244 translate 0 596.1175 "
                         "translate -90 rotate } >> setpagedevice"))
      << testing::PrintToString(sheet);
  // Cropped, the ink 10 20 110 70 measures 100 by 50, and the 0.75 margin gives 101.5 by 51.5. The
  // move 0.75 − 10 = −9.25, 0.75 − 20 = −19.25 now comes before the rotation, because the ink was
  // measured already turned upright.
  const std::vector<std::string> cropped =
      conversion_arguments(OutputForm::png, {a4l, 150, true, std::nullopt, InkBox{10, 20, 110, 70}});
  EXPECT_TRUE(has(cropped, "-dDEVICEWIDTHPOINTS=101.5")) << testing::PrintToString(cropped);
  EXPECT_TRUE(has(cropped, "-dDEVICEHEIGHTPOINTS=51.5")) << testing::PrintToString(cropped);
  EXPECT_TRUE(has(cropped, "<< /Install { -9.25 -19.25 translate -90 rotate } >> setpagedevice"))
      << testing::PrintToString(cropped);
}

// The measuring canvas puts the paper's origin at 20000 bp: the report is in those coordinates.
struct ReportCase {
  // An empty box means the report must be refused.
  std::string_view report;
  std::optional<InkBox> box;
};

// Coordinates lose the canvas offset of 20000: 20022.661999 becomes 22.661999. Only the
// HiResBoundingBox line is read. An all-zero box means no ink and yields an empty InkBox, not one
// shifted by −20000. Missing or extra fields, a non-number, NaN, an overflow, or a value outside 0
// to 60000 all give nothing.
const ReportCase report_cases[] = {
    {"%%BoundingBox: 20022 20033 20559 20840\n"
     "%%HiResBoundingBox: 20022.661999 20033.767999 20558.845983 20839.090013\n",
     InkBox{22.661999, 33.767999, 558.845983, 839.090013}},
    // Ink beyond the paper's lower left corner.
    {"%%HiResBoundingBox: 19948.023696 19948.437696 20701.971673 20901.555667\n",
     InkBox{-51.976304, -51.562304, 701.971673, 901.555667}},
    // Ghostscript's warnings before the box do not matter.
    {"   **** Warning: something odd.\n%%BoundingBox: 0 0 1 1\n"
     "%%HiResBoundingBox: 20000.5 20001 20002 20003.25\n",
     InkBox{0.5, 1, 2, 3.25}},
    // A page without ink.
    {"%%BoundingBox: 0 0 0 0\n%%HiResBoundingBox: 0.000000 0.000000 0.000000 0.000000\n",
     InkBox{}},
    {"", std::nullopt},
    {"%%BoundingBox: 20022 20033 20559 20840\n", std::nullopt},
    {"%%HiResBoundingBox: 20022.6 20033.7 20558.8\n", std::nullopt},
    {"%%HiResBoundingBox: 20022.6 x 20558.8 20839.0\n", std::nullopt},
    {"%%HiResBoundingBox: nan 20033.7 20558.8 20839.0\n", std::nullopt},
    {"%%HiResBoundingBox: 1e999 20033.7 20558.8 20839.0\n", std::nullopt},
    // Beyond the measuring canvas of 60000 bp.
    {"%%HiResBoundingBox: 20022.6 20033.7 1e300 20839.0\n", std::nullopt},
    {"%%HiResBoundingBox: -1 20033.7 20558.8 20839.0\n", std::nullopt},
    {"Error: /undefined in bogus\n", std::nullopt},
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << '"' << c.report << '"'; }

class InkBoxFromReport : public testing::TestWithParam<ReportCase> {};

TEST_P(InkBoxFromReport, ReadsTheHighResolutionBoxInPaperCoordinates) {
  const ReportCase& c = GetParam();
  const std::optional<InkBox> box = ink_box_from_report(c.report);
  // Whether a box is found must match before its four sides are compared.
  ASSERT_EQ(box.has_value(), c.box.has_value()) << c.report;
  if (!box) return;
  EXPECT_NEAR(box->x0, c.box->x0, 1e-6) << c.report;
  EXPECT_NEAR(box->y0, c.box->y0, 1e-6) << c.report;
  EXPECT_NEAR(box->x1, c.box->x1, 1e-6) << c.report;
  EXPECT_NEAR(box->y1, c.box->y1, 1e-6) << c.report;
}

INSTANTIATE_TEST_SUITE_P(Table, InkBoxFromReport, testing::ValuesIn(report_cases));

// What Ghostscript 10 writes when the disk fills under a page (its stack abridged).
constexpr std::string_view full_disk_transcript =
    "Error: /ioerror in --showpage--\n"
    "Operand stack:\n"
    "   5   5   1   true\n"
    "Execution stack:\n"
    "   %interp_exit   .runexec2   --nostringval--   showpage   --nostringval--   2\n"
    "Dictionary stack:\n"
    "   --dict:771/1123(ro)(G)--   --dict:0/20(G)--   --dict:76/200(L)--\n"
    "Current allocation mode is local\n"
    "Last OS error: No space left on device\n"
    "GPL Ghostscript 10.00.0: Unrecoverable error, exit code 1\n";

// A case holds the form, Ghostscript's error text, and the exact line the user must see.
struct FailureCase {
  const char* what;
  OutputForm form;
  std::string errors;
  std::string_view report;
};

// The reason comes from the first case that applies. With an "/ioerror" and a "Last OS error:"
// line, in either order, the report says it "could not write" the output, plus the system's
// reason, trimmed of CR and blanks. Otherwise it gives the first "Error:" line, then the first
// non-blank line, then a bare "failed". The form appears as its upper-case label, and the name
// passed is quoted as given, whatever the form.
const FailureCase failure_cases[] = {
    {"a full disk", OutputForm::png, std::string(full_disk_transcript),
     "Cannot convert to PNG: Ghostscript (gs) could not write out put.png: No space left on "
     "device\n"},
    {"a file-size limit, more said after the stack", OutputForm::pdf,
     "Error: /ioerror in --showpage--\nOperand stack:\n   5\nLast OS error: File too large\n"
     "GPL Ghostscript 10.00.0: ERROR: ioerror (-12) on closing pdfwrite device.\n",
     "Cannot convert to PDF: Ghostscript (gs) could not write out put.png: File too large\n"},
    {"line ends of CR LF and trailing blanks", OutputForm::png,
     "Error: /ioerror in --showpage--  \r\nLast OS error: No space left on device \r\n",
     "Cannot convert to PNG: Ghostscript (gs) could not write out put.png: No space left on "
     "device\n"},
    // Without an /ioerror the system's last word may be about anything (a font file looked for).
    {"another error, after warnings", OutputForm::eps,
     "   **** Warning: something odd\nError: /undefined in bogus\nOperand stack:\n"
     "Last OS error: No such file or directory\n",
     "Cannot convert to EPS: Ghostscript (gs) failed: Error: /undefined in bogus\n"},
    {"an /ioerror without the system's word", OutputForm::pdf,
     "Error: /ioerror in --showpage--\nOperand stack:\n",
     "Cannot convert to PDF: Ghostscript (gs) failed: Error: /ioerror in --showpage--\n"},
    {"the system's word before the error", OutputForm::pdf,
     "Last OS error: No such file or directory\nError: /ioerror in --showpage--\n",
     "Cannot convert to PDF: Ghostscript (gs) could not write out put.png: No such file or "
     "directory\n"},
    {"no line that starts Error:", OutputForm::pdf, "\n  \ngs: made to fail\nsecond line\n",
     "Cannot convert to PDF: Ghostscript (gs) failed: gs: made to fail\n"},
    {"nothing said", OutputForm::png, "", "Cannot convert to PNG: Ghostscript (gs) failed\n"},
    {"only blank lines", OutputForm::png, " \n\t\n\r\n",
     "Cannot convert to PNG: Ghostscript (gs) failed\n"},
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class GhostscriptFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(GhostscriptFailure, IsOneLineWithTheReason) {
  const FailureCase& c = GetParam();
  // The output name has a space in it, and it appears unquoted in the report.
  EXPECT_EQ(ghostscript_failure(c.form, "out put.png", c.errors), c.report);
}

INSTANTIATE_TEST_SUITE_P(Table, GhostscriptFailure, testing::ValuesIn(failure_cases));

// A layout header whose paper comments (Orientation, DocumentPaperSizes) and bounding box the EPS
// prologue must drop or replace.
constexpr std::string_view document_header =
    "%!PS-Adobe-2.0\n"
    "%%Creator: Program  quorix  by the quorix developers\n"
    "%%BoundingBox: -17 53 581 836\n"
    "%%Pages: 1\n"
    "%%Orientation: Landscape\n"
    "%%DocumentPaperSizes: A4\n"
    "%%DocumentFonts: Helvetica\n"
    "%%EndComments\n";

// The lines of a text.
std::vector<std::string> lines_of(const std::string& text) {
  // std::getline strips each '\n', and a text ending in a newline gives no empty last line; a CR
  // before it would be kept.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct EpsCase {
  const char* what;
  InkBox ink;
  bool turned;
};

// The whole-point cases check that the rounded box still leaves at least 0.05 bp of room on each
// side, even when the ink's edges fall on whole points.
const EpsCase eps_cases[] = {
    {"upright page", {22.66, 33.77, 558.85, 839.09}, false},
    {"turned page", {22.66, 33.77, 558.85, 839.09}, true},
    {"ink beyond the paper", {-51.98, -51.56, 701.97, 901.56}, false},
    {"turned, ink beyond the paper", {-51.98, -51.56, 701.97, 901.56}, true},
    {"whole points", {10, 20, 110, 220}, true},
    {"just over whole points", {10, 20, 110.95, 220.95}, false},
};

void PrintTo(const EpsCase& c, std::ostream* out) { *out << c.what; }

class EpsPrologue : public testing::TestWithParam<EpsCase> {};

// The ink box is measured as the EPS draws the page: turned upright already when the page is
// turned. The prologue's last line, "tx ty translate" (then "-90 rotate" for a turned page, which
// the measurement did too), moves it into the declared boxes.
TEST_P(EpsPrologue, PlacesTheInkInsideItsBoxWithAtMostOnePointToSpare) {
  const EpsCase& c = GetParam();
  const std::vector<std::string> lines =
      lines_of(eps_prologue(document_header, c.ink, c.turned));
  ASSERT_GE(lines.size(), 3u);
  // The −1 starting values make a box that was never read fail the zero-corner checks below.
  long long bx0 = -1, by0 = -1, bx1 = -1, by1 = -1;
  double hx0 = 0, hy0 = 0, hx1 = 0, hy1 = 0;
  int boxes = 0, hires = 0;
  for (const std::string& line : lines) {
    // "%%%%" makes sscanf match the literal "%%". A full match returns 4, and the comparison adds
    // 1 to the count; a second box line would make it 2.
    boxes += std::sscanf(line.c_str(), "%%%%BoundingBox: %lld %lld %lld %lld", &bx0, &by0, &bx1,
                         &by1) == 4;
    hires += std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &hx0, &hy0, &hx1,
                         &hy1) == 4;
  }
  ASSERT_EQ(boxes, 1) << c.what;
  ASSERT_EQ(hires, 1) << c.what;
  // The whole-point box always starts at 0 0; the final translate moves the ink up to meet it.
  EXPECT_EQ(bx0, 0) << c.what;
  EXPECT_EQ(by0, 0) << c.what;

  double tx = 0, ty = 0;
  char rotation[32] = "";
  // The rotation word is optional, so two fields read means an upright page with no "-90 rotate"
  // after the translate.
  const int read = std::sscanf(lines.back().c_str(), "%lf %lf translate %31s", &tx, &ty, rotation);
  ASSERT_GE(read, 2) << lines.back();
  EXPECT_EQ(std::string(rotation) == "-90", c.turned) << lines.back();

  // Where the ink lands: the high-resolution box is exactly its box.
  const double ex0 = c.ink.x0 + tx, ey0 = c.ink.y0 + ty;
  const double ex1 = c.ink.x1 + tx, ey1 = c.ink.y1 + ty;
  // The high-resolution box is the ink moved by (tx, ty), with no room added.
  EXPECT_NEAR(hx0, ex0, 1e-5) << c.what;
  EXPECT_NEAR(hy0, ey0, 1e-5) << c.what;
  EXPECT_NEAR(hx1, ex1, 1e-5) << c.what;
  EXPECT_NEAR(hy1, ey1, 1e-5) << c.what;
  // The whole-point box leaves some room on every side, and never more than a point.
  for (const double room : {ex0 - bx0, ey0 - by0, bx1 - ex1, by1 - ey1}) {
    // The rounded box must be larger than the ink on each side, but by at most one point.
    EXPECT_GE(room, 0.05) << c.what;
    EXPECT_LE(room, 1.0) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EpsPrologue, testing::ValuesIn(eps_cases));

TEST(EpsPrologueHeader, KeepsTheDocumentsCommentsButNoneOfThePaper) {
  // With a turned page, the header's Orientation and DocumentPaperSizes lines are dropped and its
  // BoundingBox is replaced. Creator, Pages and DocumentFonts stay in their order, giving eight
  // lines with the placement line last.
  const std::string text = eps_prologue(document_header, {1, 2, 3, 4}, true);
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 8u) << text;
  // The first line is replaced by the EPSF version line, whatever the header said.
  EXPECT_EQ(lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
  EXPECT_EQ(lines[1], "%%Creator: Program  quorix  by the quorix developers");
  EXPECT_EQ(lines[2].rfind("%%BoundingBox: 0 0 ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("%%HiResBoundingBox: ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4], "%%Pages: 1");
  EXPECT_EQ(lines[5], "%%DocumentFonts: Helvetica");
  EXPECT_EQ(lines[6], "%%EndComments");
  EXPECT_NE(lines[7].find(" translate -90 rotate"), std::string::npos) << lines[7];
}

TEST(EpsPrologueHeader, AHeaderWithoutCommentsStillGetsTheBox) {
  // An empty header still gives five lines: the version line, the two boxes, "%%EndComments", and
  // the placement line.
  const std::vector<std::string> lines = lines_of(eps_prologue("", {1, 2, 3, 4}, false));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
  EXPECT_EQ(lines[1].rfind("%%BoundingBox: 0 0 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3], "%%EndComments");
}

}  // namespace
}  // namespace quorix
