// Ghostscript as the converter of the document into PDF, PNG, JPEG, TIFF and EPS, and with
// pdftocairo after it into SVG.
#include "render/converter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/child_process.h"
#include "util/number_format.h"

namespace quorix {
namespace {

constexpr const char* ghostscript = "gs";
constexpr const char* svg_maker = "pdftocairo";

// The output endings each form is written for, in any case.
struct FormEnding {
  std::string_view ending;
  OutputForm form;
};
constexpr FormEnding form_endings[] = {
    {".pdf", OutputForm::pdf},   {".png", OutputForm::png},   {".jpg", OutputForm::jpeg},
    {".jpeg", OutputForm::jpeg}, {".tif", OutputForm::tiff},  {".tiff", OutputForm::tiff},
    {".svg", OutputForm::svg},   {".eps", OutputForm::eps},
};

// Picture endings in common use that neither Ghostscript nor pdftocairo writes: such a name is
// refused rather than given PostScript, which no picture viewer would open.
constexpr std::string_view refused_endings[] = {".gif",  ".webp", ".bmp", ".avif", ".heic",
                                                ".heif", ".jxl",  ".jp2", ".ico",  ".tga"};

// JPEG's quality (0 to 100): a map's flat areas and sharp letters without visible blocks.
constexpr int jpeg_quality = 90;

// The beginning of every Ghostscript command: no prompt, no banner, no access to files beyond
// those named, and its messages on standard error (its standard output is the document). Kept
// as constants, not strings: nothing may be allocated before main, where a lack of memory could
// not be reported.
constexpr std::array<const char*, 6> ghostscript_start = {
    ghostscript, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sstdout=%stderr"};

// The ink is measured on a canvas this far beyond the paper on every side (in bp): a legend or a
// label placed off the paper is part of the EPS too.
constexpr double measure_margin = 20000;
constexpr double measure_canvas = 3 * measure_margin;

// The least room between the ink and an EPS's whole-point box, in bp.
constexpr double eps_slack = 0.25;

// Ghostscript takes numbers as PostScript reads them.
std::string number(double value) { return general_text(value, 10); }

// Whether `name` ends in `ending`, in any case.
bool ends_with_folded(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

std::string start_failure(OutputForm form, platform::StartProblem problem) {
  return "Cannot convert to " + std::string(form_label(form)) + ": Ghostscript (gs) " +
         (problem == platform::StartProblem::not_found ? "is not installed\n"
                                                       : "could not be started\n");
}

// The most of Ghostscript's messages kept: a page of its stack is a few kilobytes.
constexpr std::size_t message_limit = 1 << 16;

// PDF and PNG: the document streams into Ghostscript, which writes the target file. What it says
// goes into a file in memory (a pipe would have to be read while the document is written), read
// once it has ended.
class GhostscriptSink : public ByteSink {
 public:
  GhostscriptSink(OutputForm form, std::string output, platform::Child child, int errors_fd,
                  Reporter& reporter)
      : form_(form), output_(std::move(output)), child_(child), errors_fd_(errors_fd),
        reporter_(reporter) {}
  ~GhostscriptSink() override {
    close();
    platform::close_fd(errors_fd_);
  }
  bool write(const char* data, std::size_t size) override {
    return platform::write_all(child_.fd, data, size);
  }
  bool close() override {
    if (child_.pid < 0) return ok_;
    if (abandoned_) {
      // A page of a document given up: not worth Ghostscript's time.
      platform::end_child(child_);
      return ok_ = true;
    }
    ok_ = platform::finish_child(child_);
    const std::string said =
        errors_fd_ >= 0 ? platform::read_from_start(errors_fd_, message_limit) : std::string();
    if (!ok_)
      report_ = ghostscript_failure(form_, output_, said);
    else if (!said.empty())
      reporter_.warning(said);
    return ok_;
  }
  void abandon() override { abandoned_ = true; }
  std::string failure_report() const override { return report_; }

 private:
  OutputForm form_;
  std::string output_;
  platform::Child child_;
  int errors_fd_;
  Reporter& reporter_;
  bool ok_ = true;
  bool abandoned_ = false;
  std::string report_;
};

// SVG: Ghostscript makes a PDF into a scratch file, then pdftocairo reads it and writes the
// target. A PDF must be read from its end, so pdftocairo cannot begin before Ghostscript is done.
class SvgSink : public ByteSink {
 public:
  SvgSink(std::unique_ptr<ByteSink> pdf, int scratch_fd, int target_fd)
      : pdf_(std::move(pdf)), scratch_fd_(scratch_fd), target_fd_(target_fd) {}
  ~SvgSink() override { close(); }
  bool write(const char* data, std::size_t size) override { return pdf_->write(data, size); }
  bool close() override {
    if (scratch_fd_ < 0) return ok_;
    if (abandoned_) {
      pdf_->abandon();
      ok_ = pdf_->close();
    } else if (!pdf_->close()) {
      report_ = pdf_->failure_report();
    } else {
      ok_ = make_svg();
    }
    platform::close_fd(scratch_fd_);
    platform::close_fd(target_fd_);
    scratch_fd_ = target_fd_ = -1;
    return ok_;
  }
  void abandon() override { abandoned_ = true; }
  std::string failure_report() const override { return report_; }

 private:
  bool make_svg() {
    if (!platform::rewind_file(scratch_fd_)) return false;
    const platform::FinishedProgram made =
        platform::run_collecting_errors(svg_arguments(), scratch_fd_, message_limit, target_fd_);
    if (made.problem != platform::StartProblem::none) {
      report_ = std::string("Cannot convert to SVG: ") + svg_maker + " could not be started\n";
      return false;
    }
    if (made.succeeded) return true;
    std::string_view said = made.errors;
    said = said.substr(0, said.find('\n'));
    report_ = std::string("Cannot convert to SVG: ") + svg_maker + " failed" +
              (said.empty() ? std::string() : ": " + std::string(said)) + "\n";
    return false;
  }

  std::unique_ptr<ByteSink> pdf_;
  int scratch_fd_;
  int target_fd_;
  bool ok_ = false;
  bool abandoned_ = false;
  std::string report_;
};

// A document kept in a scratch file until it has ended, when Ghostscript measures its ink and
// `finish` makes the target of it. A document cut short by a full disk is no document to
// measure: the writer tells of it.
class MeasuredSink : public ByteSink {
 public:
  MeasuredSink(OutputForm form, int scratch_fd, int target_fd, std::string output)
      : form_(form), scratch_fd_(scratch_fd), target_fd_(target_fd), output_(std::move(output)) {}
  // Each kind of sink closes itself, so that its own `finish` runs.
  ~MeasuredSink() override { release(); }
  bool write(const char* data, std::size_t size) override {
    if (platform::write_all(scratch_fd_, data, size)) return true;
    write_failed_ = true;
    return false;
  }
  bool close() override {
    if (scratch_fd_ < 0) return ok_;
    if (!abandoned_ && !write_failed_) ok_ = finish();
    release();
    return ok_ || abandoned_;
  }
  void abandon() override { abandoned_ = true; }
  std::string failure_report() const override { return report_; }

 protected:
  virtual bool finish() = 0;

  /// The ink of the document, measured as drawn upright when `turned`; nothing (and the report
  /// set) when Ghostscript could not measure it.
  std::optional<InkBox> measure_ink(bool turned) {
    if (!platform::rewind_file(scratch_fd_)) return std::nullopt;
    const platform::FinishedProgram measured =
        platform::run_collecting_errors(ink_measure_arguments(turned), scratch_fd_, message_limit);
    if (measured.problem != platform::StartProblem::none) {
      report_ = start_failure(form_, measured.problem);
      return std::nullopt;
    }
    const std::optional<InkBox> ink =
        measured.succeeded ? ink_box_from_report(measured.errors) : std::nullopt;
    if (!ink) report_ = ghostscript_failure(form_, output_, measured.errors);
    return ink;
  }

  OutputForm form_;
  int scratch_fd_;
  int target_fd_;
  std::string output_;
  std::string report_;

 private:
  void release() {
    if (scratch_fd_ < 0) return;
    platform::close_fd(scratch_fd_);
    platform::close_fd(target_fd_);
    scratch_fd_ = target_fd_ = -1;
  }

  bool ok_ = false;
  bool abandoned_ = false;
  bool write_failed_ = false;
};

// EPS: the document is kept in a scratch file; at its end Ghostscript measures the ink, and the
// target gets the document with the measured box in its header.
class EpsSink : public MeasuredSink {
 public:
  EpsSink(int scratch_fd, int target_fd, std::string output, bool turned)
      : MeasuredSink(OutputForm::eps, scratch_fd, target_fd, std::move(output)), turned_(turned) {}
  ~EpsSink() override { close(); }

 private:
  bool finish() override {
    const std::optional<InkBox> ink = measure_ink(turned_);
    return ink && copy_with_box(*ink);
  }

  // The document from the scratch file into the target, its header replaced.
  bool copy_with_box(const InkBox& ink) {
    if (!platform::rewind_file(scratch_fd_)) return false;
    std::string buffer(1 << 16, '\0');
    std::string head;
    // The header comments lie within the first few hundred bytes.
    constexpr std::string_view end_comments = "%%EndComments\n";
    std::size_t header_end = std::string::npos;
    while (header_end == std::string::npos && head.size() < buffer.size()) {
      const long count = platform::read_some(scratch_fd_, buffer.data(), buffer.size());
      if (count < 0) return false;
      if (count == 0) break;
      head.append(buffer.data(), static_cast<std::size_t>(count));
      header_end = head.find(end_comments);
    }
    const std::size_t body = header_end == std::string::npos ? 0 : header_end + end_comments.size();
    const std::string prologue = eps_prologue(std::string_view(head).substr(0, body), ink, turned_);
    if (!platform::write_all(target_fd_, prologue.data(), prologue.size()) ||
        !platform::write_all(target_fd_, head.data() + body, head.size() - body))
      return false;
    for (;;) {
      const long count = platform::read_some(scratch_fd_, buffer.data(), buffer.size());
      if (count < 0) return false;
      if (count == 0) return true;
      if (!platform::write_all(target_fd_, buffer.data(), static_cast<std::size_t>(count)))
        return false;
    }
  }

  bool turned_;
};

// PDF and PNG whose page is fitted to the ink: the document is kept in a scratch file; at its end
// Ghostscript measures the ink, then converts the file onto a page placed around it.
class FittedSink : public MeasuredSink {
 public:
  FittedSink(OutputForm form, const ConversionPage& page, int scratch_fd, int target_fd,
             std::string output, Reporter& reporter)
      : MeasuredSink(form, scratch_fd, target_fd, std::move(output)), page_(page),
        reporter_(reporter) {}
  ~FittedSink() override { close(); }

 private:
  bool finish() override {
    page_.ink = measure_ink(page_.paper.landscape);
    if (!page_.ink) return false;
    if (!platform::rewind_file(scratch_fd_)) return false;
    const int errors = platform::create_memory_file();
    int pid = -1;
    std::vector<platform::Redirection> fds = {{scratch_fd_, 0}, {target_fd_, 1}};
    if (errors >= 0) fds.push_back({errors, 2});
    const platform::StartProblem problem =
        platform::spawn_process(conversion_arguments(form_, page_), fds, pid);
    if (problem != platform::StartProblem::none) {
      platform::close_fd(errors);
      report_ = start_failure(form_, problem);
      return false;
    }
    const bool converted = platform::wait_for_success(pid);
    const std::string said =
        errors >= 0 ? platform::read_from_start(errors, message_limit) : std::string();
    platform::close_fd(errors);
    if (!converted)
      report_ = ghostscript_failure(form_, output_, said);
    else if (!said.empty())
      reporter_.warning(said);
    return converted;
  }

  ConversionPage page_;
  Reporter& reporter_;
};

}  // namespace

OutputForm output_form_of(std::string_view name) {
  if (name.empty() || name == "-" || name.front() == '|') return OutputForm::postscript;
  for (const FormEnding& e : form_endings)
    if (ends_with_folded(name, e.ending)) return e.form;
  return OutputForm::postscript;
}

bool is_picture(OutputForm form) {
  return form == OutputForm::png || form == OutputForm::jpeg || form == OutputForm::tiff;
}

std::optional<std::string> refused_output(std::string_view name) {
  if (name.empty() || name == "-" || name.front() == '|') return std::nullopt;
  for (const std::string_view ending : refused_endings) {
    if (!ends_with_folded(name, ending)) continue;
    std::string report = "Cannot write " + std::string(name) + ": no " + std::string(ending) +
                         " pictures are made; an output's name ends in";
    for (const FormEnding& e : form_endings) report += " " + std::string(e.ending);
    return report + ", or in anything else for PostScript\n";
  }
  return std::nullopt;
}

std::string_view form_label(OutputForm form) {
  switch (form) {
    case OutputForm::pdf:
      return "PDF";
    case OutputForm::png:
      return "PNG";
    case OutputForm::eps:
      return "EPS";
    case OutputForm::svg:
      return "SVG";
    case OutputForm::jpeg:
      return "JPEG";
    case OutputForm::tiff:
      return "TIFF";
    case OutputForm::postscript:
      break;
  }
  return "PostScript";
}

std::vector<std::string> conversion_arguments(OutputForm form, const ConversionPage& page) {
  std::vector<std::string> args(ghostscript_start.begin(), ghostscript_start.end());
  if (is_picture(form)) {
    // Smoothed letters; the map's areas stay sharp, with no seams between neighbours.
    if (form == OutputForm::png)
      args.push_back("-sDEVICE=png16m");
    else if (form == OutputForm::jpeg)
      args.insert(args.end(), {"-sDEVICE=jpeg", "-dJPEGQ=" + std::to_string(jpeg_quality)});
    else  // lossless, compressed as PNG's flat areas are; no clock time, as in a PNG
      args.insert(args.end(), {"-sDEVICE=tiff24nc", "-sCompression=lzw", "-dTIFFDateTime=false"});
    args.insert(args.end(), {"-r" + std::to_string(page.dpi), "-dTextAlphaBits=4"});
  } else {
    // The page stays as the document draws it: no turning guessed from the text's direction.
    args.insert(args.end(), {"-sDEVICE=pdfwrite", "-dAutoRotatePages=/None"});
  }
  // A turned page is drawn sideways on the upright paper (x = height - v, y = u for a point u, v
  // of the page); turning it back shows it upright on a page as wide as the paper's width.
  const PagePlacement placed = place_page(page);
  args.insert(args.end(), {"-dDEVICEWIDTHPOINTS=" + number(placed.width),
                           "-dDEVICEHEIGHTPOINTS=" + number(placed.height), "-dFIXEDMEDIA",
                           "-sOutputFile=-"});
  std::string moves;
  if (placed.shift_x != 0 || placed.shift_y != 0)
    moves = number(placed.shift_x) + ' ' + number(placed.shift_y) + " translate ";
  if (placed.scale != 1) moves += number(placed.scale) + ' ' + number(placed.scale) + " scale ";
  if (page.ink) {
    // The ink was measured turned upright: the turn comes after the move.
    if (page.paper.landscape) moves += "-90 rotate ";
  } else if (page.paper.landscape) {
    moves += "0 " + number(page.paper.height * 0.01) + " translate -90 rotate ";
  }
  if (!moves.empty()) {
    // Install is run whenever the page's default coordinates are set up, so no initgraphics or
    // showpage of the document can undo it.
    moves.pop_back();
    args.insert(args.end(), {"-c", "<< /Install { " + moves + " } >> setpagedevice", "-f"});
  }
  // Ghostscript reads "-" one byte per call; "-_" is buffered.
  args.push_back("-_");
  return args;
}

std::vector<std::string> svg_arguments() { return {svg_maker, "-svg", "-", "-"}; }

PagePlacement place_page(const ConversionPage& page) {
  // The paper is in 0.01 bp.
  const PaperFormat& paper = page.paper;
  const double paper_width = paper.width * 0.01, paper_height = paper.height * 0.01;
  if (!page.ink) {
    const double width = paper.sheet_width != 0 ? paper.sheet_width * 0.01 : paper_width;
    const double height = paper.sheet_height != 0 ? paper.sheet_height * 0.01 : paper_height;
    return {width, height, (width - paper_width) / 2, (height - paper_height) / 2, 1};
  }
  const InkBox& ink = *page.ink;
  const double ink_width = ink.x1 - ink.x0, ink_height = ink.y1 - ink.y0;
  PagePlacement placed;
  if (!page.size) {
    placed.width = ink_width + 2 * crop_margin;
    placed.height = ink_height + 2 * crop_margin;
  } else {
    // The ink as large as the page less its margins allows, in the middle of it; a page without
    // ink keeps the drawing's own scale.
    placed.width = page.size->width;
    const double room_width = placed.width - 2 * crop_margin;
    double scale = ink_width > 0 ? room_width / ink_width : 1;
    if (page.size->height) {
      placed.height = *page.size->height;
      const double room_height = placed.height - 2 * crop_margin;
      if (ink_height > 0) scale = std::min(scale, room_height / ink_height);
    } else {
      placed.height = ink_height * scale + 2 * crop_margin;
    }
    placed.scale = scale > 0 ? scale : 1;
  }
  placed.shift_x = (placed.width - ink_width * placed.scale) / 2 - ink.x0 * placed.scale;
  placed.shift_y = (placed.height - ink_height * placed.scale) / 2 - ink.y0 * placed.scale;
  return placed;
}

// For the ink measure, an image given as a dictionary (the map's picture, its mask of missing
// cells, the colour bar) counts as its whole rectangle: its data are read and passed over, not
// painted. Ghostscript's bounding-box device would otherwise look at every sample of a picture
// whose uncovered pixels are transparent, which takes longer than drawing the page. (The map's
// picture lies within the graph's clip, which limits the rectangle as it limits the picture.)
// The definitions go into userdict, where the document finds them before the system's own.
constexpr std::string_view ink_measure_images =
    "/qxmcomponents {currentcolorspace 0 get dup /DeviceRGB eq {pop 3}"
    " {/DeviceCMYK eq {4} {1} ifelse} ifelse} def "
    "/qxmpass {exch dup type /filetype eq"
    " {exch {dup 0 le {pop exit} if 1 index 1 index 65535 2 copy gt {exch} if pop string"
    " readstring exch length exch {sub} {sub pop exit} ifelse} loop pop}"
    " {exch {dup 0 le {pop exit} if 1 index exec length dup 0 eq {pop pop exit} if sub} loop pop}"
    " ifelse} def "
    "/qxmfill {begin ImageMatrix matrix invertmatrix"
    " 0 0 2 index transform moveto Width 0 2 index transform lineto"
    " Width Height 2 index transform lineto 0 Height 3 -1 roll transform lineto closepath fill"
    " end} def "
    "/image {dup type /dicttype eq {dup dup /DataSource get exch dup /Width get exch"
    " /BitsPerComponent get mul qxmcomponents mul 7 add 8 idiv 2 index /Height get mul"
    " qxmpass qxmfill} {systemdict /image get exec} ifelse} def "
    "/imagemask {dup type /dicttype eq {dup dup /DataSource get exch /Width get 7 add 8 idiv"
    " 2 index /Height get mul qxmpass qxmfill} {systemdict /imagemask get exec} ifelse} def ";

std::vector<std::string> ink_measure_arguments(bool turned) {
  std::vector<std::string> args(ghostscript_start.begin(), ghostscript_start.end());
  const std::string canvas = number(measure_canvas);
  // Measured as the EPS will be drawn: turned upright, since letters turned otherwise may come out
  // a little wider or narrower.
  args.insert(args.end(), {"-sDEVICE=bbox", "-dDEVICEWIDTHPOINTS=" + canvas,
                           "-dDEVICEHEIGHTPOINTS=" + canvas, "-dFIXEDMEDIA", "-c",
                           std::string(ink_measure_images) + number(measure_margin) + " " +
                               number(measure_margin) + " translate" +
                               (turned ? " -90 rotate" : ""),
                           "-f", "-_"});  // buffered, as for a conversion
  return args;
}

std::optional<InkBox> ink_box_from_report(std::string_view report) {
  constexpr std::string_view label = "%%HiResBoundingBox:";
  const std::size_t at = report.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  const char* p = report.data() + at + label.size();
  const char* const end = report.data() + report.size();
  double values[4];
  for (double& value : values) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const auto [stop, error] = std::from_chars(p, end, value);
    // Ghostscript reports within its canvas; anything else is no report of ours.
    if (error != std::errc() || !(value >= 0 && value <= measure_canvas)) return std::nullopt;
    p = stop;
  }
  // Ghostscript reports a page without ink as a box without extent.
  if (!(values[2] > values[0] && values[3] > values[1])) return InkBox{};
  return InkBox{values[0] - measure_margin, values[1] - measure_margin,
                values[2] - measure_margin, values[3] - measure_margin};
}

std::string eps_prologue(std::string_view document_header, const InkBox& ink, bool turned) {
  const double width = ink.x1 - ink.x0;
  const double height = ink.y1 - ink.y0;
  // The whole-point box leaves at least `eps_slack` on every side (a renderer's pixels may reach
  // a little beyond the measured ink), and the ink sits in its middle: at most 0.75 bp on a side.
  const long long box_width = static_cast<long long>(std::ceil(width + 2 * eps_slack));
  const long long box_height = static_cast<long long>(std::ceil(height + 2 * eps_slack));
  const double left = (static_cast<double>(box_width) - width) / 2;
  const double bottom = (static_cast<double>(box_height) - height) / 2;
  const double shift_x = left - ink.x0;
  const double shift_y = bottom - ink.y0;

  std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n";
  bool box_written = false;
  const auto write_box = [&] {
    text += "%%BoundingBox: 0 0 " + std::to_string(box_width) + ' ' +
            std::to_string(box_height) + '\n';
    text += "%%HiResBoundingBox: " + real_text(left, true, 6) + ' ' + real_text(bottom, true, 6) +
            ' ' + real_text(left + width, true, 6) + ' ' + real_text(bottom + height, true, 6) +
            '\n';
    box_written = true;
  };
  // The document's own lines, except those that speak of the paper: an EPS has no paper, and
  // its drawing is upright.
  constexpr std::string_view dropped[] = {"%!", "%%BoundingBox:", "%%Orientation:",
                                          "%%DocumentPaperSizes:", "%%EndComments"};
  while (!document_header.empty()) {
    const std::size_t newline = document_header.find('\n');
    const std::string_view line = document_header.substr(0, newline);
    document_header.remove_prefix(newline == std::string_view::npos ? document_header.size()
                                                                    : newline + 1);
    if (std::any_of(std::begin(dropped), std::end(dropped),
                    [&](std::string_view start) { return line.starts_with(start); })) {
      if (line.starts_with("%%BoundingBox:")) write_box();
      continue;
    }
    text.append(line).push_back('\n');
  }
  if (!box_written) write_box();
  text += "%%EndComments\n";
  text += number(shift_x) + ' ' + number(shift_y) + " translate";
  text += turned ? " -90 rotate\t% the ink into the box, the page upright\n"
                 : "\t% the ink into the box\n";
  return text;
}

std::string ghostscript_failure(OutputForm form, std::string_view output, std::string_view errors) {
  const std::string start =
      "Cannot convert to " + std::string(form_label(form)) + ": Ghostscript (gs) ";
  std::string_view first_error, first_text, system_error;
  while (!errors.empty()) {
    const std::size_t newline = errors.find('\n');
    std::string_view line = errors.substr(0, newline);
    errors.remove_prefix(newline == std::string_view::npos ? errors.size() : newline + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (first_text.empty()) first_text = line;
    if (first_error.empty() && line.starts_with("Error:")) first_error = line;
    constexpr std::string_view os_error = "Last OS error: ";
    if (system_error.empty() && line.starts_with(os_error))
      system_error = line.substr(os_error.size());
  }
  // Only an /ioerror is the system's doing; after another error the system's last word may be
  // about anything (a font file looked for and not found).
  if (first_error.find("/ioerror") != std::string_view::npos && !system_error.empty())
    return start + "could not write " + std::string(output) + ": " + std::string(system_error) +
           "\n";
  const std::string_view own = first_error.empty() ? first_text : first_error;
  if (own.empty()) return start + "failed\n";
  return start + "failed: " + std::string(own) + "\n";
}

std::unique_ptr<ByteSink> start_conversion(OutputForm form, const ConversionPage& page,
                                           const ConversionTarget& target, Reporter& reporter,
                                           std::string& problem) {
  if (form == OutputForm::eps) {
    // Ghostscript runs at the document's end; a missing one is told before the map is drawn.
    if (!platform::program_on_path(ghostscript)) {
      platform::close_fd(target.fd);
      problem = start_failure(form, platform::StartProblem::not_found);
      return nullptr;
    }
    const int scratch = platform::create_unnamed_file(target.scratch_folder);
    if (scratch < 0) {
      platform::close_fd(target.fd);
      problem = "Cannot write a scratch file in " + target.scratch_folder + " for the EPS !\n";
      return nullptr;
    }
    return std::make_unique<EpsSink>(scratch, target.fd, target.name, page.paper.landscape);
  }
  int gs_target = target.fd;
  if (form == OutputForm::svg) {
    // Told before the map is drawn, as for an EPS.
    if (!platform::program_on_path(svg_maker)) {
      platform::close_fd(target.fd);
      problem = std::string("Cannot convert to SVG: ") + svg_maker +
                " is not installed (Debian package poppler-utils)\n";
      return nullptr;
    }
    gs_target = platform::create_unnamed_file(target.scratch_folder);
    if (gs_target < 0) {
      platform::close_fd(target.fd);
      problem = "Cannot write a scratch file in " + target.scratch_folder + " for the SVG !\n";
      return nullptr;
    }
  }
  if (page.fits_ink()) {
    // As for an EPS: the page's size is known once the document has ended.
    const auto refuse = [&](std::string report) -> std::unique_ptr<ByteSink> {
      if (gs_target != target.fd) platform::close_fd(gs_target);
      platform::close_fd(target.fd);
      problem = std::move(report);
      return nullptr;
    };
    if (!platform::program_on_path(ghostscript))
      return refuse(start_failure(form, platform::StartProblem::not_found));
    const int scratch = platform::create_unnamed_file(target.scratch_folder);
    if (scratch < 0)
      return refuse("Cannot write a scratch file in " + target.scratch_folder + " for the " +
                    std::string(form_label(form)) + " !\n");
    if (form != OutputForm::svg)
      return std::make_unique<FittedSink>(form, page, scratch, target.fd, target.name, reporter);
    // The fitted PDF goes to the SVG's scratch file, through a descriptor of its own that it
    // closes when done.
    const int pdf_target = platform::duplicate_fd(gs_target);
    if (pdf_target < 0) {
      platform::close_fd(scratch);
      return refuse("Cannot write a scratch file in " + target.scratch_folder + " for the SVG !\n");
    }
    auto fitted =
        std::make_unique<FittedSink>(form, page, scratch, pdf_target, target.name, reporter);
    return std::make_unique<SvgSink>(std::move(fitted), gs_target, target.fd);
  }
  // Without a file in memory Ghostscript speaks on our standard error, as it would alone.
  const int errors = platform::create_memory_file();
  const platform::FilterStart started =
      platform::start_filter(conversion_arguments(form, page), gs_target, errors);
  if (started.problem != platform::StartProblem::none) {
    platform::close_fd(errors);
    if (gs_target != target.fd) platform::close_fd(gs_target);
    platform::close_fd(target.fd);
    problem = start_failure(form, started.problem);
    return nullptr;
  }
  auto converted =
      std::make_unique<GhostscriptSink>(form, target.name, started.child, errors, reporter);
  if (form != OutputForm::svg) {
    // Ghostscript has its own copy of the target.
    platform::close_fd(target.fd);
    return converted;
  }
  return std::make_unique<SvgSink>(std::move(converted), gs_target, target.fd);
}

}  // namespace quorix
