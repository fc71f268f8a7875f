// PDF, PNG, JPEG, TIFF, SVG and EPS documents made by Ghostscript (and pdftocairo for SVG) from
// the PostScript document, chosen by the output name: the form of a name, the picture endings
// refused, Ghostscript's arguments, the ink box of an EPS, and the destinations that run the
// conversion.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "render/document_writer.h"
#include "util/reporter.h"

namespace quorix {

/// The form an output name asks for by its ending, in any case: ".pdf", ".png", ".eps", ".svg",
/// ".jpg" or ".jpeg", ".tif" or ".tiff"; every other name (".ps", ".gz", standard output, a pipe)
/// is PostScript.
OutputForm output_form_of(std::string_view name);

/// Whether `form` is a picture of pixels (PNG, JPEG, TIFF), drawn at the output's resolution.
bool is_picture(OutputForm form);

/// The report that refuses an output name ending, in any case, in a picture form that none of
/// the converters writes (".gif", ".webp", ".bmp" ...), with the endings that work; nothing for
/// every other name (standard output, a pipe and a ".gz" name included).
std::optional<std::string> refused_output(std::string_view name);

/// "PDF", "PNG", "EPS", "SVG", "JPEG", "TIFF" (and "PostScript").
std::string_view form_label(OutputForm form);

/// The rectangle that encloses the ink of a page, in bp.
struct InkBox {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

/// The least room between the ink and the edges of a cropped PDF or PNG page, in bp.
constexpr double crop_margin = 0.75;

/// What a conversion needs to know of the page.
struct ConversionPage {
  PaperFormat paper;      ///< The paper the document is laid out on.
  int dpi = default_dpi;  ///< Resolution of a picture (PNG, JPEG, TIFF).
  bool crop = false;      ///< A converted page as large as the ink and `crop_margin`.
  std::optional<FigureSize> size{};  ///< The ink scaled to fit a page of this size.
  std::optional<InkBox> ink{};       ///< The ink as measured (turned upright), when it was.

  /// Whether the page's size comes from the ink, which must be measured first.
  bool fits_ink() const { return crop || size.has_value(); }
};

/// Where a converted page's drawing goes: the page's size in bp, and the moves, in the page's
/// upright coordinates, that bring the drawing's default coordinates there.
struct PagePlacement {
  double width = 0;
  double height = 0;
  double shift_x = 0;  ///< Where the drawing's origin (the ink's, when measured) lands.
  double shift_y = 0;
  double scale = 1;    ///< The drawing's scale (below 1 where --size shrinks it).
};

/// The placement of `page`'s drawing: on the sheet of its paper, centred where the layout's paper
/// differs from the sheet (A4), or, with its ink measured, around the ink with `crop_margin` on
/// every side, the ink scaled to fit and centred on a page of the asked size.
PagePlacement place_page(const ConversionPage& page);

/// Ghostscript's arguments (the program's name first) that read the document on standard input
/// and write it as `form` on standard output (PDF for an SVG, which pdftocairo makes of it): a
/// page placed by `place_page`, a turned (landscape) paper shown upright.
std::vector<std::string> conversion_arguments(OutputForm form, const ConversionPage& page);

/// pdftocairo's arguments that read a PDF on standard input and write it as SVG on standard
/// output.
std::vector<std::string> svg_arguments();

/// Ghostscript's arguments that measure the ink of the document read on standard input and
/// report it on standard error, whatever lies beyond the paper included. A `turned` page is
/// measured turned upright (by -90 degrees), as its EPS shows it.
std::vector<std::string> ink_measure_arguments(bool turned);

/// The ink box in Ghostscript's report from `ink_measure_arguments` (its "%%HiResBoundingBox:"
/// line), in the document's own coordinates, turned upright for a turned page. A page without
/// ink gives an empty box at the origin; nothing when the report has no box.
std::optional<InkBox> ink_box_from_report(std::string_view report);

/// The beginning of an EPS made of a document: its header comments (the text up to and including
/// "%%EndComments\n", `document_header`) without those of the paper, the whole-point box
/// around `ink` (as `ink_box_from_report` gives it) moved near the origin, then the line that
/// moves (and, `turned`, turns upright) the drawing there. The document follows it from its
/// first line after "%%EndComments".
std::string eps_prologue(std::string_view document_header, const InkBox& ink, bool turned);

/// The one line that tells why Ghostscript failed to make `output` in `form`, from what it wrote
/// on its standard error (`errors`): the system's reason when it could not write (its /ioerror
/// with the "Last OS error:" it names), else its own first line of the error (its first line that
/// starts "Error:", or its first line with text), else that it failed.
std::string ghostscript_failure(OutputForm form, std::string_view output, std::string_view errors);

/// Where a conversion writes.
struct ConversionTarget {
  int fd;                      ///< The file written; its ownership passes to the conversion.
  std::string name;            ///< The output's name as given, for reports.
  std::string scratch_folder;  ///< Where an EPS keeps the document until it is measured, and an
                               ///< SVG its PDF until pdftocairo reads it.
};

/// Starts the conversion of the document into `form` (any but PostScript) written into `target.fd`
/// (closed at once on a failure): the destination that takes the document. Ghostscript's
/// warnings on a conversion that succeeds go to `reporter`, which must outlive the destination.
/// Nothing, with `problem` set to the report, when Ghostscript cannot be started.
std::unique_ptr<ByteSink> start_conversion(OutputForm form, const ConversionPage& page,
                                           const ConversionTarget& target, Reporter& reporter,
                                           std::string& problem);

}  // namespace quorix
