// The document's prolog: structuring comments, the procedure dictionary, the colour operators,
// the re-encoded font and the page set-up; and the texts that end the page.
#include "render/prolog.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "render/document_writer.h"
#include "render/palette.h"
#include "util/number_format.h"

namespace quorix {
namespace {

// One colour formula: a PostScript fragment mapping x on the stack to a new value.
struct ColourFormula {
  std::string_view fragment;
  std::string_view description;
};

constexpr ColourFormula colour_formulas[] = {
    {"pop 0", "0"},
    {"pop 0.5", "0.5"},
    {"pop 1", "1"},
    {"", "x"},
    {"dup mul", "x^2"},
    {"dup dup mul mul", "x^3"},
    {"dup mul dup mul", "x^4"},
    {"sqrt", "sqrt(x)"},
    {"sqrt sqrt", "sqrt(sqrt(x))"},
    {"90 mul sin", "sin(90x)"},
    {"90 mul cos", "cos(90x)"},
    {"0.5 sub abs", "|x-0.5|"},
    {"2 mul 1 sub dup mul", "(2x-1)^2"},
    {"180 mul sin", "sin(180x)"},
    {"180 mul cos abs", "|cos(180x)|"},
    {"360 mul sin", "sin(360x)"},
    {"360 mul cos", "cos(360x)"},
    {"360 mul sin abs", "|sin(360x)|"},
    {"360 mul cos abs", "|cos(360x)|"},
    {"720 mul sin abs", "|sin(720x)|"},
    {"720 mul cos abs", "|cos(720x)|"},
    {"3 mul", "3x"},
    {"3 mul 1 sub", "3x-1"},
    {"3 mul 2 sub", "3x-2"},
    {"3 mul 1 sub abs", "|3x-1|"},
    {"3 mul 2 sub abs", "|3x-2|"},
    {"1.5 mul .5 sub", "(3x-1)/2"},
    {"1.5 mul 1 sub", "(3x-2)/2"},
    {"1.5 mul .5 sub abs", "|(3x-1)/2|"},
    {"1.5 mul 1 sub abs", "|(3x-2)/2|"},
    {"0.32 div 0.78125 sub", "x/0.32-0.78125"},
    {"2 mul 0.84 sub", "2*x-0.84"},
    {"dup 0.42 le {4 mul} {dup 0.92 le {-2 mul 1.84 add} {0.08 div 11.5 sub} ifelse} ifelse",
     "4x;1;-2x+1.84;x/0.08-11.5"},
    {"2 mul 0.5 sub abs", "|2*x - 0.5|"},
};
static_assert(std::size(colour_formulas) == 34, "the colour parameters address formulas 0..33");

// The glyph names of ISO Latin-1, code 0 to 255, several to a line.
constexpr std::string_view iso_latin1_names[] = {
    "/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef",
    "/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef",
    "/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef",
    "/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef",
    "/space/exclam/quotedbl/numbersign/dollar/percent/ampersand/quoteright",
    "/parenleft/parenright/asterisk/plus/comma/minus/period/slash",
    "/zero/one/two/three/four/five/six/seven",
    "/eight/nine/colon/semicolon/less/equal/greater/question",
    "/at/A/B/C/D/E/F/G",
    "/H/I/J/K/L/M/N/O",
    "/P/Q/R/S/T/U/V/W",
    "/X/Y/Z/bracketleft/backslash/bracketright/asciicircum/underscore",
    "/quoteleft/a/b/c/d/e/f/g",
    "/h/i/j/k/l/m/n/o",
    "/p/q/r/s/t/u/v/w",
    "/x/y/z/braceleft/bar/braceright/asciitilde/.notdef",
    "/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef",
    "/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef",
    "/dotlessi/grave/acute/circumflex/tilde/macron/breve/dotaccent",
    "/dieresis/.notdef/ring/cedilla/.notdef/hungarumlaut/ogonek/caron",
    "/space/exclamdown/cent/sterling/currency/yen/brokenbar/section",
    "/dieresis/copyright/ordfeminine/guillemotleft/logicalnot/hyphen/registered/macron",
    "/degree/plusminus/twosuperior/threesuperior/acute/mu/paragraph/periodcentered",
    "/cedilla/onesuperior/ordmasculine/guillemotright/onequarter/onehalf/threequarters/"
    "questiondown",
    "/Agrave/Aacute/Acircumflex/Atilde/Adieresis/Aring/AE/Ccedilla",
    "/Egrave/Eacute/Ecircumflex/Edieresis/Igrave/Iacute/Icircumflex/Idieresis",
    "/Eth/Ntilde/Ograve/Oacute/Ocircumflex/Otilde/Odieresis/multiply",
    "/Oslash/Ugrave/Uacute/Ucircumflex/Udieresis/Yacute/Thorn/germandbls",
    "/agrave/aacute/acircumflex/atilde/adieresis/aring/ae/ccedilla",
    "/egrave/eacute/ecircumflex/edieresis/igrave/iacute/icircumflex/idieresis",
    "/eth/ntilde/ograve/oacute/ocircumflex/otilde/odieresis/divide",
    "/oslash/ugrave/uacute/ucircumflex/udieresis/yacute/thorn/ydieresis",
};
static_assert(std::size(iso_latin1_names) == 32, "eight names a line, 256 in all");

constexpr std::string_view procedure_block =
    "/N {newpath moveto} def\n"
    "/C {closepath} def\n"
    "/F {fill} def\n"
    "/s {rlineto closepath gsave fill grestore 0 setgray stroke}B\n"
    "/f {rlineto fill}B\n"
    "/h {rlineto rlineto rlineto fill}B\n"
    "/w {setlinewidth}B\n"
    "/X {closepath fill stroke} def\n"
    "/topshift {(m) stringwidth pop neg} def\n"
    "/showTopAlign {0 topshift R show} def\n"
    "/Rshow { currentpoint stroke M\n"
    "  dup stringwidth pop neg vshift R show } def\n"
    "/RshowTopAlign { currentpoint stroke M\n"
    "  dup stringwidth pop neg topshift R show } def\n"
    "/RshowMidAlign { currentpoint stroke M\n"
    "  dup stringwidth pop neg topshift 2 div R show } def\n"
    "/Cshow { currentpoint stroke M\n"
    "  dup stringwidth pop -2 div vshift R show } def\n"
    "/CshowTopAlign { currentpoint stroke M\n"
    "  dup stringwidth pop -2 div topshift R show } def\n"
    "/RotateShow { 90 rotate show -90 rotate } def\n"
    "/RotateRshow { gsave 90 rotate currentpoint stroke M\n"
    "  dup stringwidth pop neg vshift R show grestore } def\n"
    "/RotateCshow { gsave 90 rotate currentpoint stroke M\n"
    "  dup stringwidth pop -2 div vshift R show grestore } def\n"
    "/reencodeISO {\n"
    "dup dup findfont dup length dict begin\n"
    "{ 1 index /FID ne { def }{ pop pop } ifelse } forall\n"
    "/Encoding ISOLatin1Encoding def\n"
    "currentdict end definefont\n"
    "} def\n";

// A bounding-box value in bp: the integer part of value * 0.01 + 0.5.
int bp(double value) { return trunc_to_int(value * 0.01 + 0.5); }

void write_header_comments(DocumentWriter& out, const ArgumentList& command_line,
                           const Layout& layout) {
  const BoundingBox& box = layout.bounding_box;
  const bool landscape = layout.paper.landscape;
  out << "%!PS-Adobe-2.0\n%%Creator: Program  quorix  by the quorix developers\n%%BoundingBox: "
         << bp(box.x0) << ' ' << bp(box.y0) << ' ';
  if (landscape)
    out << bp(box.y1) << ' ' << bp(box.x1) << '\n';
  else
    out << bp(box.x1) << ' ' << bp(box.y1) << '\n';
  out << "%%Pages: 1\n%%Orientation: " << (landscape ? "Landscape" : "Portrait")
         << "\n%%DocumentPaperSizes: " << layout.paper.size_name
         << "\n%%DocumentFonts: Helvetica\n%%EndComments\n";
  out << "%quorixCommandLine: quorix";
  for (std::size_t i = 1; i < command_line.size(); ++i) {
    // A comment ends at a line end: one inside an argument (a title given as "a\nb") would put
    // the rest of the argument into the program, so it is written as a blank.
    std::string argument = command_line[i];
    std::replace_if(
        argument.begin(), argument.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    out << ' ' << argument;
  }
  out << '\n';
}

void write_colour_formulas(DocumentWriter& out) {
  for (std::size_t i = 0; i < std::size(colour_formulas); ++i) {
    const ColourFormula& formula = colour_formulas[i];
    const std::size_t length = formula.fragment.size() + (i <= 9 ? 16 : 17);
    const char* padding = length <= 23 ? "\t\t" : length <= 31 ? "\t" : "";
    out << "/cF" << static_cast<int>(i) << " {" << formula.fragment << "}B" << padding << "\t% "
           << formula.description << '\n';
  }
}

// One component of the RGB operator: formula |n|, applied to 1 - x when n is negative.
void write_component(DocumentWriter& out, int n) {
  if (n < 0) out << "1 exch sub ";
  out << "cF" << std::abs(n);
}

void write_colour_operators(DocumentWriter& out, const MapStyle& map) {
  const auto& rgb = map.rgb_formulas;
  out << "/g {dup ";
  write_component(out, rgb[0]);
  out << " exch dup ";
  write_component(out, rgb[1]);
  out << " exch\n\t";
  write_component(out, rgb[2]);
  out << " setrgbcolor}B\t% uncommented for COLOUR RGB map\n";
  if (map.color_mode != ColorMode::gray) out << "% ";
  out << "/g {setgray}B\t\t\t\t% uncommented for GRAY map\n";
}

void write_page_setup(DocumentWriter& out, const MapStyle& map, const Layout& layout) {
  out << "end\n%%EndProlog\n\n%%Page: 1 1\nqxdict begin\ngsave\n"
         << "%0 0 translate\n"
         << "0.01 0.01 scale\t\t\t\t\t\t%the unit is 0.01 bp\n";
  if (!layout.paper.landscape)
    out << "\t\t\t%uncomment the line below for landscape mode\n%";
  out << layout.paper.height << " 0 translate 90 rotate\t\t\t\t%landscape mode\n";
  if (map.black_background) {
    const double left = layout.left, right = layout.right;
    const double bottom = layout.bottom, top = layout.top;
    out << "0 w\t\t\t\t%black rectangle\n"
           << (layout.missing_color ? "qxm " : layout.palette ? "0 G " : "0 g ") << left << ' ' << bottom << " N " << right << ' ' << bottom << " L " << right
           << ' ' << top << " L " << left << ' ' << top << " L " << left << ' ' << bottom
           << " L X\n";
  }
}

}  // namespace

void write_prolog(DocumentWriter& out, const MapStyle& map, double font_scale,
                  const ArgumentList& command_line, const Layout& layout) {
  write_header_comments(out, command_line, layout);
  out << "/qxdict 100 dict def\nqxdict begin\n/qxlinewidth 10 def\n/B {bind def} def\n"
      << "/ScaleFont {" << font_scale << " mul scalefont}B\t\t%adjust your font size here\n"
      << "/vshift -46 def\n/D {def} def\n/M {moveto}B\n/L {lineto}B\n/R {rmoveto}B\n"
      << "/V {rlineto}B\n/v {moveto rlineto stroke}B\n/G {setgray}B\n";
  write_colour_formulas(out);
  write_colour_operators(out, map);
  if (layout.palette) write_palette(out, *layout.palette, layout.keyed_palette);
  if (const std::optional<PaletteColor>& m = layout.missing_color)
    out << "/qxm {" << m->r << ' ' << m->g << ' ' << m->b << " setrgbcolor}B\t% missing values\n";
  // Relief shading lights each cell's colour in the program: it comes as three bytes.
  if (map.shade)
    out << "/k {255 div 3 1 roll 255 div 3 1 roll 255 div 3 1 roll setrgbcolor}B\t% lit colours\n";
  out << procedure_block;
  // Renderers that smooth edges leave a light seam where two filled cells meet; a stroke of one
  // device pixel in the cell's own colour closes it. (The thinnest line, width 0, does not:
  // Ghostscript draws it with smoothed edges a fraction of a pixel wide, and the seams stay where
  // a cell border lies near a pixel's edge.) qxpx is that pixel in page units, measured here
  // before the page's scale of 0.01 bp. A device that writes the page for another program to
  // draw (PDF, PostScript) has no pixels of its own: there the stroke is a pixel of a 96 dpi
  // screen, 0.75 bp, which closes the seams in a PDF viewer at any zoom from 72 dpi up.
  if (map.seamless)
    out << "/qxpx currentpagedevice /OutputDevice 2 copy known {get} {pop pop null} ifelse\n"
        << "  [/pdfwrite /ps2write /eps2write] {1 index eq {pop true exit} if} forall\n"
        << "  dup true eq {pop 75} {pop 1 0 idtransform dup mul exch dup mul add sqrt 100 mul}"
           " ifelse def\n"
        << "/qxs {currentlinewidth qxpx setlinewidth stroke setlinewidth}B\n"
        << "/h {rlineto rlineto rlineto closepath gsave fill grestore qxs}B\t% seamless\n"
        << "/f {rlineto closepath gsave fill grestore qxs}B\n";
  out << "/ISOLatin1Encoding [\n";
  for (std::string_view line : iso_latin1_names) out << line << '\n';
  out << "] def\n/Helvetica reencodeISO def\n";
  write_page_setup(out, map, layout);
}

void write_page_end(DocumentWriter& out) { out << "grestore end\n"; }

void write_showpage(DocumentWriter& out) { out << "showpage\n%eof\n"; }

void select_font(DocumentWriter& out, const Layout& layout, double n) {
  out << "/Helvetica findfont " << static_cast<double>(layout.font_size(n)) << " ScaleFont setfont ";
}

}  // namespace quorix
