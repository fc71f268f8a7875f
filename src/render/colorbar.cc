// The colour bar: tick choice, placement on the page and the bar's document text.
#include "render/colorbar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "render/color_map.h"
#include "render/document_writer.h"
#include "render/label_text.h"
#include "render/ps_text.h"
#include "util/number_format.h"

namespace quorix {
namespace {

// Nominal font sizes, as the axes use them: tick labels, and the title like an axis label.
constexpr int label_nominal = 3000;
constexpr int title_nominal = 4500;

// The samples of the bar's image, from the low to the high end.
constexpr int bar_samples = 1024;

// Ticks within this fraction of a step (or of a decade) beyond an end still count.
constexpr double slack = 1e-9;

// m times ten to the e, correctly rounded (as the text "me" reads).
double scaled(long long m, int e) {
  char text[48];
  std::snprintf(text, sizeof text, "%llde%d", m, e);
  return std::strtod(text, nullptr);
}

// The label of v, one of ticks a step of 10^e (times 1, 2 or 5) apart: plain, or in exponent
// form with the digits down to the step's place.
std::string step_label(double v, int e, bool exponent) {
  char text[400];
  if (v == 0) return "0";
  if (exponent) {
    std::snprintf(text, sizeof text, "%.0e", v);
    const int own = std::atoi(std::strchr(text, 'e') + 1);
    std::snprintf(text, sizeof text, "%.*e", std::max(0, own - e), v);
  } else {
    std::snprintf(text, sizeof text, "%.*f", std::max(0, -e), v);
  }
  return trimmed_decimal(text);
}

// The length of the longest label.
std::size_t longest(const std::vector<std::string>& labels) {
  std::size_t n = 0;
  for (const std::string& label : labels) n = std::max(n, label.size());
  return n;
}

// The labels of `count` ticks, all in the plain form or all in the exponent form, as their
// longest labels decide. `label(i, exponent)` writes the one of tick i.
template <typename Label>
std::vector<std::string> labels_of(std::size_t count, Label label) {
  std::vector<std::string> plain, exponent;
  for (std::size_t i = 0; i < count; ++i) {
    plain.push_back(label(i, false));
    exponent.push_back(label(i, true));
  }
  return exponent_form_shorter(longest(exponent), longest(plain)) ? exponent : plain;
}

// The label of a single value.
std::string value_label(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// The linear ticks between lo and hi (lo < hi, both finite), with the exponent of their step.
std::vector<double> linear_values(double lo, double hi, int& step_exponent) {
  const double span = hi - lo;
  const int k = static_cast<int>(std::floor(std::log10(span)));
  for (int e = k; e >= k - 2; --e) {
    for (const int m : {5, 2, 1}) {
      const double step = scaled(m, e);
      const double first = std::ceil(lo / step - slack);
      const double last = std::floor(hi / step + slack);
      if (!(last - first + 1 >= 4)) continue;
      // Multiples beyond 2^53 are not whole numbers a double counts through one by one: ends
      // that close together, far from 0, get no ticks between them.
      if (std::fabs(first) > 0x1p53 || std::fabs(last) > 0x1p53) break;
      std::vector<double> values;
      for (double n = first; n <= last; ++n) {
        // Whole multiples of the step read as decimal text, so 0.3 is 0.3 and not 3 * 0.1.
        double v = std::fabs(n) < 1e15 ? scaled(static_cast<long long>(n) * m, e) : n * step;
        if (std::fabs(v) < step * slack) v = 0;
        values.push_back(v);
      }
      step_exponent = e;
      return values;
    }
  }
  return {};
}

// The linear ticks with their labels, placed by `place`.
template <typename Place>
ColorbarTicks linear_ticks(double lo, double hi, Place place) {
  int e = 0;
  const std::vector<double> values = linear_values(lo, hi, e);
  if (values.empty()) {
    // No step between the ends: the ends alone, labelled as single values.
    ColorbarTicks ends;
    for (const double v : {lo, hi}) ends.ticks.push_back({v, place(v), value_label(v)});
    return ends;
  }
  const std::vector<std::string> labels =
      labels_of(values.size(), [&](std::size_t i, bool exponent) {
        return step_label(values[i], e, exponent);
      });
  ColorbarTicks result;
  for (std::size_t i = 0; i < values.size(); ++i)
    result.ticks.push_back({values[i], place(values[i]), labels[i]});
  return result;
}

// The ticks at m times 10^n for the pairs (m, n) of `multiples`, placed by `place`; each label
// chooses its form on its own ("100", "1e+06").
template <typename Place>
ColorbarTicks power_ticks(const std::vector<std::pair<int, int>>& multiples, Place place) {
  std::vector<double> values;
  for (const auto& [m, n] : multiples) values.push_back(scaled(m, n));
  ColorbarTicks result;
  for (std::size_t i = 0; i < values.size(); ++i) {
    char plain[400], exponent[64];
    std::snprintf(plain, sizeof plain, "%.*f", std::max(0, -multiples[i].second), values[i]);
    std::snprintf(exponent, sizeof exponent, "%.0e", values[i]);
    result.ticks.push_back({values[i], place(values[i]),
                            exponent_form_shorter(std::strlen(exponent), std::strlen(plain))
                                ? exponent
                                : plain});
  }
  return result;
}

ColorbarTicks logarithmic_ticks(double from, double to) {
  const double lo = std::min(from, to), hi = std::max(from, to);
  const double llo = std::log10(lo), lhi = std::log10(hi);
  const auto place = [&](double v) {
    return std::clamp((std::log10(v) - std::log10(from)) / (std::log10(to) - std::log10(from)),
                      0.0, 1.0) + 0.0;
  };
  const int first = static_cast<int>(std::ceil(llo - slack));
  const int last = static_cast<int>(std::floor(lhi + slack));
  std::vector<std::pair<int, int>> multiples;  // (m, n): m times 10^n
  if (lhi - llo >= 4) {
    // Every stride-th decade, the stride 1, 2 or 5 times a power of ten: at most eleven.
    int stride = 1;
    for (const int s : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
      stride = s;
      const double count = std::floor(last / static_cast<double>(s)) -
                           std::ceil(first / static_cast<double>(s)) + 1;
      if (count <= 11) break;
    }
    for (int n = first; n <= last; ++n)
      if (n % stride == 0) multiples.push_back({1, n});
    return power_ticks(multiples, place);
  }
  for (int n = first - 1; n <= last; ++n)
    for (const int m : {1, 2, 5}) {
      const double v = scaled(m, n);
      if (v >= lo * (1 - slack) && v <= hi * (1 + slack)) multiples.push_back({m, n});
    }
  if (multiples.size() >= 4) return power_ticks(multiples, place);
  return linear_ticks(lo, hi, place);
}

}  // namespace

ColorbarTicks choose_colorbar_ticks(double from, double to, bool log_z) {
  if (!std::isfinite(from) || !std::isfinite(to)) return {};
  if (log_z && !(from > 0 && to > 0)) return {};
  if (from == to) return {{{from, 0.5, value_label(from)}}};
  if (log_z) return logarithmic_ticks(from, to);
  const double lo = std::min(from, to), hi = std::max(from, to);
  if (!std::isfinite(hi - lo))
    return {{{lo, from < to ? 0.0 : 1.0, value_label(lo)}, {hi, from < to ? 1.0 : 0.0,
                                                              value_label(hi)}}};
  return linear_ticks(lo, hi,
                      [&](double v) { return std::clamp((v - from) / (to - from), 0.0, 1.0) + 0.0; });
}

ColorbarTicks key_ticks(const std::vector<CptKey>& keys) {
  ColorbarTicks ticks;
  const double n = static_cast<double>(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    ColorbarTick tick;
    tick.value = static_cast<double>(keys[k].key);
    tick.place = (static_cast<double>(k) + 0.5) / n;
    tick.label = keys[k].label.empty() ? std::to_string(keys[k].key) : keys[k].label;
    ticks.ticks.push_back(std::move(tick));
  }
  return ticks;
}

ColorbarTicks colorbar_ticks(const Layout& layout, double from, double to) {
  return layout.keyed_palette ? key_ticks(layout.palette_keys)
                              : choose_colorbar_ticks(from, to, layout.log_z);
}

ColorbarFrame place_colorbar(const LegendStyle& legend, double font_scale, const Layout& layout,
                             const ColorbarTicks& ticks) {
  const double paper_width = layout.paper.width, paper_height = layout.paper.height;
  const double margin = 0.01 * std::min(paper_width, paper_height);
  const double scale = font_scale;
  const int label_full = std::max(1, layout.font_size(label_nominal));
  const int title_full = std::max(1, layout.font_size(title_nominal));
  const bool titled = !legend.colorbar_label.empty();

  // Along the page's height: the graph's extent on the paper, leaving room for the labels at
  // the ends; a graph mostly off the paper gets a bar over the middle three fifths.
  const double end_room = margin + 0.6 * std::min(label_full * scale, 0.1 * paper_height);
  double low = std::max<double>(layout.bottom, end_room);
  double high = std::min<double>(layout.top, paper_height - end_room);
  if (!(high - low >= 0.3 * paper_height)) {
    low = std::max(end_room, 0.2 * paper_height);
    high = std::min(paper_height - end_room, 0.8 * paper_height);
  }
  const double length = high - low;

  // Across: everything in units of the label font's full size f, which shrinks by s.
  const double f = label_full * scale;
  const double ft = title_full * scale;
  double widest = 0;
  for (const ColorbarTick& t : ticks.ticks) widest = std::max(widest, helvetica_width(t.label));
  const double gap = f;
  const double bar = std::clamp(length / 30, 0.9 * f, 1.5 * f);
  const double tick = 0.35 * f, pad = 0.3 * f;
  const double title = titled ? 0.4 * f + ft : 0;
  const double across = bar + tick + pad + widest * f + title;  // right of the gap

  // Shrunk to fit beside the graph, but to no less than half size, nor labels below 6 bp.
  const double least = std::max(0.5, std::min(1.0, 600 / f));
  double s = 1;
  const double room = paper_width - margin - layout.right;
  if (gap + across > room) s = std::max(room / (gap + across), least);
  s = std::min(s, (paper_width - 2 * margin) / (gap + across));
  // Neighbouring labels keep apart.
  for (std::size_t i = 1; i < ticks.ticks.size(); ++i) {
    const double apart = std::fabs(ticks.ticks[i].place - ticks.ticks[i - 1].place) * length;
    s = std::min(s, 0.8 * apart / f);
  }

  ColorbarFrame frame;
  frame.label_font = std::max(1, static_cast<int>(std::lround(label_full * s)));
  frame.title_font = std::max(1, static_cast<int>(std::lround(title_full * s)));
  const double fs = frame.label_font * scale;
  frame.left = std::max(margin, std::min(layout.right + gap * s, paper_width - margin - across * s));
  frame.bottom = low;
  frame.width = bar * s;
  frame.length = length;
  frame.tick_length = tick * s;
  frame.label_x = frame.left + frame.width + frame.tick_length + pad * s;
  const double labels_right = frame.label_x + widest * fs;
  frame.title_x = labels_right + 0.4 * fs + 0.75 * frame.title_font * scale;
  frame.ink = {frame.left, low - 0.6 * fs, titled ? frame.title_x + 0.25 * frame.title_font * scale
                                                  : labels_right,
               high + 0.6 * fs};
  return frame;
}

namespace {

// A page coordinate as the document writes it: whole units.
long long unit(double v) { return std::llround(v); }

// The image of the bar: one column of samples from the low z to the high z, each the map's gray
// value of its z, coloured through the document's colour operator, in samples of as many bits
// as the document's indexed colours hold.
void write_bar_image(DocumentWriter& out, const Layout& layout, const ColorbarFrame& frame,
                     ColorMapping& colors) {
  if (layout.keyed_palette) {
    // A box for each key, in the very colour its cells take.
    const double n = static_cast<double>(layout.palette_keys.size());
    for (std::size_t k = 0; k < layout.palette_keys.size(); ++k) {
      const long long low = unit(frame.bottom + frame.length * static_cast<double>(k) / n);
      const long long high = unit(frame.bottom + frame.length * static_cast<double>(k + 1) / n);
      out << general_text(key_gray(k), 6) << " g " << unit(frame.left) << ' ' << low << ' '
          << unit(frame.width) << ' ' << high - low << " rectfill\n";
    }
    return;
  }
  const bool twelve = indexed_sample_bits(out) == 12;
  const int sample_top = twelve ? 4095 : 255;
  write_color_table(out, sample_top + 1, sample_top);
  out << "gsave " << unit(frame.left) << ' ' << unit(frame.bottom) << " translate "
      << unit(frame.width) << ' ' << unit(frame.length) << " scale\n"
      << "[/Indexed /DeviceRGB " << sample_top << " qxlut] setcolorspace\n"
      << "<< /ImageType 1 /Width 1 /Height " << bar_samples << " /BitsPerComponent "
      << (twelve ? 12 : 8) << " /Decode [0 " << sample_top << "]\n   /ImageMatrix [1 0 0 "
      << bar_samples << " 0 0] /DataSource currentfile /ASCIIHexDecode filter >> image\n";
  const Range z = layout.range_z;
  static constexpr char hex[] = "0123456789abcdef";
  std::string line;
  for (int i = 0; i < bar_samples; ++i) {
    // The ends are the range's ends exactly, so they show its end colours.
    const double v = colors.gray_of_z(z.from + (z.to - z.from) * i / (bar_samples - 1));
    const int sample = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * sample_top));
    if (twelve) {
      // A row of one 12-bit sample fills two bytes.
      line += hex[sample >> 8];
      line += hex[(sample >> 4) & 15];
      line += hex[sample & 15];
      line += '0';
    } else {
      line += hex[sample >> 4];
      line += hex[sample & 15];
    }
    if (line.size() == 64 || i + 1 == bar_samples) {
      out << line << '\n';
      line.clear();
    }
  }
  out << ">\ngrestore\n";
}

}  // namespace

void write_colorbar(DocumentWriter& out, const LegendStyle& legend, double font_scale,
                    const Layout& layout, ColorMapping& colors) {
  const ColorbarTicks ticks =
      colorbar_ticks(layout, layout.data_range_z.from, layout.data_range_z.to);
  const ColorbarFrame frame = place_colorbar(legend, font_scale, layout, ticks);
  out << "\n%quorix_colorbar\n8 dict begin gsave\n";
  write_bar_image(out, layout, frame, colors);

  const long long left = unit(frame.left), bottom = unit(frame.bottom);
  const long long width = unit(frame.width), length = unit(frame.length);
  out << "0 G qxlinewidth w " << left << ' ' << bottom << " N " << width << " 0 V 0 " << length
      << " V " << -width << " 0 V C stroke\n";
  out << "5 qxlinewidth w /Helvetica findfont " << frame.label_font << " ScaleFont setfont\n";
  const double fs = frame.label_font * font_scale;
  for (const ColorbarTick& t : ticks.ticks) {
    const long long y = unit(frame.bottom + t.place * frame.length);
    out << left + width << ' ' << y << " M " << unit(frame.tick_length) << " 0 V stroke "
        << unit(frame.label_x) << ' ' << unit(y - 0.36 * fs) << " M (";
    std::string label;
    append_escaped(label, t.label);  // a key's label is the file's text
    out << label << ") show\n";
  }

  if (!legend.colorbar_label.empty()) {
    // The title is measured first (its Symbol groups switch fonts between pieces), shrunk to
    // the bar's length if it is longer, and then shown centred along the bar.
    const EscapedText title = escape_ps_text(frame.title_font, legend.colorbar_label, "qxs");
    const std::string font =
        "/Helvetica findfont " + std::to_string(frame.title_font) + " ScaleFont setfont ";
    out << "gsave " << unit(frame.title_x) << ' ' << unit(frame.bottom + frame.length / 2)
        << " translate 90 rotate\n/qxw 0 def /qxs {stringwidth pop qxw add /qxw exch def} def\n"
        << font << '(' << title.text << ") qxs\n"
        << "qxw " << length << " gt {" << length << " qxw div dup scale} if\n"
        << "/qxs {show} def " << font << "qxw -2 div 0 M\n(" << title.text << ") qxs\ngrestore\n";
  }
  out << "grestore end\n";
}

}  // namespace quorix
