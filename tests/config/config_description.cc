// A configuration as text.
#include "config_description.h"

#include <sstream>

namespace quorix::test {
namespace {

// Quotes a given string and prints "-" when absent, so an empty string stays distinct from none.
std::string text(const std::optional<std::string>& t) { return t ? '"' + *t + '"' : "-"; }

// Seventeen digits let two doubles that differ only in their last bits print differently.
std::string pair(const RealPair& p) {
  std::ostringstream o;
  o.precision(17);
  o << p.x << ' ' << p.y;
  return o.str();
}

// Prints the on flag, then from, step and to when a range is set.
std::string ticks(const UserTicks& t) {
  std::ostringstream o;
  o.precision(17);
  o << t.on;
  if (t.range) o << ' ' << t.range->from << ' ' << t.range->step << ' ' << t.range->to;
  return o.str();
}

// The column, then the formula's text when there is one.
std::string source(const ColumnSource& s) {
  return std::to_string(s.column) + (s.formula ? ' ' + s.formula->text() : std::string());
}

// Enums and other values print as their numbers.
int as_int(auto value) { return static_cast<int>(value); }

}  // namespace

// Configurations compare equal through this text only in the fields printed here. A field left out
// never makes two descriptions differ.
std::string describe(const Config& c) {
  std::ostringstream out;
  // Every double in the description gets 17 significant digits, as in pair and ticks.
  out.precision(17);
  const DataSelection& d = c.data;
  out << "input_file " << text(d.input_file) << "\nlines " << d.first_line << ' ' << d.first_scan
      << ' ' << d.take_nth_point << ' ' << d.average_points << " scans " << as_int(d.scan_break)
      << "\ncolumns " << source(d.columns.x)
      << " | " << source(d.columns.y) << " | " << source(d.columns.z) << " | "
      << d.columns.columns_to_read;
  const Scales& s = c.scales;
  // Booleans print as 0 or 1 with no separator, so three flags read like "101".
  out << "\nranges " << s.ranges.x.from << ' ' << s.ranges.x.to << ' ' << s.ranges.y.from << ' '
      << s.ranges.y.to << ' ' << s.ranges.z.from << ' ' << s.ranges.z.to << " given "
      << s.ranges_given.x << s.ranges_given.y << s.ranges_given.z << "\nlog_z " << s.log_z
      << "\nautoscale " << s.autoscale.x << s.autoscale.y << s.autoscale.z << " given "
      << s.autoscale_given;
  const MapStyle& m = c.map;
  out << "\nmap " << as_int(m.form) << ' ' << m.rod_width << "\nalignment " << as_int(m.alignment)
      << " compact " << m.compact << " negative " << m.negative << " black " << m.black_background
      << "\ncolour " << as_int(m.color_mode) << ' ' << m.rgb_formulas[0] << ';' << m.rgb_formulas[1]
      << ';' << m.rgb_formulas[2] << " gray " << text(m.gray_formula) << " palette "
      << text(m.palette) << " seamless " << m.seamless << " missing ";
  // The missing colour prints as r,g,b, or "-" when unset.
  if (m.missing_color)
    out << m.missing_color->red << ',' << m.missing_color->green << ',' << m.missing_color->blue;
  else
    out << '-';
  out << "\nimage " << (m.image_dpi ? std::to_string(*m.image_dpi) : "-") << " when large "
      << m.image_when_large << " vector " << m.vector;
  const PageStyle& p = c.page;
  out << "\npaper ";
  // All paper fields are printed only when a paper is set.
  if (p.paper) {
    out << p.paper->width << ' ' << p.paper->height << ' ' << p.paper->offset_x << ' '
        << p.paper->offset_y << ' ' << p.paper->font_divisor << ' ' << p.paper->landscape << ' '
        << p.paper->size_name;
  } else {
    out << '-';
  }
  out << "\ngraph " << pair(p.graph_size) << ' ' << pair(p.graph_shift) << " font " << p.font_scale
      << " frame " << p.frame << " paper box " << p.paper_box;
  const PageTexts& t = c.texts;
  // Brackets make empty titles and labels, and their edge spaces, visible.
  out << "\ntitle [" << t.title << "]\nlabels [" << t.label_x << "] [" << t.label_y << "]\nnotes "
      << as_int(t.notes) << ' ' << pair(t.notes_at) << " fitted " << t.notes_fitted;
  const LegendStyle& l = c.legend;
  out << "\nlegend " << l.levels << ' ' << pair(l.position) << ' ' << pair(l.size) << " colour bar "
      << l.colorbar << " [" << l.colorbar_label << ']';
  const AxesStyle& a = c.axes;
  out << "\nticks x " << ticks(a.ticks_x) << " y " << ticks(a.ticks_y) << " out " << a.ticks_out
      << " vertical " << a.vertical_y_labels << "\nminor " << a.minor_x_freq << ' '
      << a.minor_y_freq << ' ' << as_int(a.minor_x) << ' ' << as_int(a.minor_y) << "\ngrid "
      << a.major_grid_x << a.major_grid_y << ' ' << as_int(a.grid_x) << ' ' << as_int(a.grid_y);
  // The description ends with the output and run settings and a final newline.
  out << "\noutput " << text(c.output.file) << ' ' << c.output.dpi << "\nwait "
      << c.run.wait_before_close << " safe " << c.run.safe << " modern " << c.run.modern << '\n';
  return out.str();
}

}  // namespace quorix::test
