// Palette (CPT) files: the line grammar, the colour forms and the colour of a z value.
#include "render/cpt_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

#include "render/color_names.h"
#include "util/failure.h"

namespace quorix {
namespace {

// Newline is not listed because text reaches here already cut into lines at '\n', so the '\r' of a
// CRLF ending counts as a blank.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A number only if the whole field is one finite decimal. One leading '+' is allowed, since
// std::from_chars takes none, but "++1" is refused, as are "1x", "inf" and "nan".
std::optional<double> number_of(std::string_view field) {
  if (field.starts_with('+')) field.remove_prefix(1);
  if (field.empty() || field.starts_with('+')) return std::nullopt;
  double value = 0;
  const char* const end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Lowers ASCII letters only; other bytes stay as they are. Used for colour names and COLOR_MODEL
// values.
std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Exactly '#' and six hex digits of either case. "#abc" or "#ff00001" is not a colour, so the line
// reader takes such a word as the start of a comment.
bool is_hex_colour(std::string_view word) {
  return word.size() == 7 && word[0] == '#' &&
         std::all_of(word.begin() + 1, word.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// Every separator splits, so empty parts are kept: "1//2" gives "1", "" and "2", and an empty text
// gives one empty part. The parts view `text` and live only as long as it does.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// V is the largest component and S the spread over it; the hue depends on which component is
// largest. For (1, 0.5, 0): high 1, spread 1, r 0, g 0.5, b 1; red is high, so h = b - g = 0.5,
// times 60 gives 30 degrees.
std::array<double, 3> hsv_of_rgb(const PaletteColor& c) {
  const double high = std::max({c.r, c.g, c.b});
  const double low = std::min({c.r, c.g, c.b});
  const double spread = high - low;
  std::array<double, 3> hsv{0, high == 0 ? 0 : spread / high, high};
  // A gray (or black) has no hue, and returning here keeps a zero spread out of the divisions
  // below.
  if (hsv[1] == 0) return hsv;
  const double r = (high - c.r) / spread, g = (high - c.g) / spread, b = (high - c.b) / spread;
  double h = c.r == high ? b - g : c.g == high ? 2 + r - b : 4 + g - r;
  h *= 60;
  if (h < 0) h += 360;
  hsv[0] = h;
  return hsv;
}

// The text named in errors wherever any colour form may stand.
constexpr std::string_view a_colour =
    "a colour (r g b, r/g/b, gray, #rrggbb, name, h-s-v, c/m/y/k or -)";

// The words of one line, its label and its place, and the faults found in it.
class CptLine {
 public:
  // `source` and `text` are only viewed: the words and the label point into them, so the caller's
  // text must outlive the line. `number` counts from 1 and only names the line in errors.
  CptLine(std::string_view source, int number, std::string_view text, CptColorModel model)
      : source_(source), number_(number), model_(model) {
    // A label runs from ';' to the end of the line; a word that starts with '#' and is not a
    // colour starts a comment.
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string_view::npos) {
      label_ = text.substr(semicolon + 1);
      while (!label_.empty() && is_blank(label_.front())) label_.remove_prefix(1);
      while (!label_.empty() && is_blank(label_.back())) label_.remove_suffix(1);
      has_label_ = true;
      text = text.substr(0, semicolon);
    }
    std::size_t i = 0;
    while (i < text.size()) {
      if (is_blank(text[i])) {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < text.size() && !is_blank(text[i])) ++i;
      const std::string_view word = text.substr(start, i - start);
      // A '#' word that is not a colour ends the words. For example, "0 red 1 blue # a;b" keeps
      // four words and has no label, because its ';' came after the '#'.
      if (word.starts_with('#') && !is_hex_colour(word)) {
        if (has_label_) label_ = {}, has_label_ = false;  // the ';' lay inside the comment
        break;
      }
      words_.push_back(word);
    }
  }

  // Builds "Palette file <source>, line <n>: <what>" and hands it to fail, which does not return.
  [[noreturn]] void reject(std::string_view what) const {
    std::string message = "Palette file ";
    message.append(source_).append(", line ").append(std::to_string(number_)).append(": ");
    message.append(what).append("\n");
    fail(message);
  }

  // Word `k` (from 0) is not what was expected there; past the last word, the line ended early.
  [[noreturn]] void expected(std::size_t k, std::string_view what) const {
    if (k >= words_.size())
      reject(std::string("the line ends after word ")
                 .append(std::to_string(words_.size()))
                 .append(", where ")
                 .append(what)
                 .append(" was expected"));
    // Messages count words from 1, so index k = 0 is shown as word 1.
    std::string message = "word ";
    message.append(std::to_string(k + 1)).append(" \"").append(words_[k]).append("\": expected ");
    reject(message.append(what));
  }

  std::span<const std::string_view> words() const { return words_; }
  bool has_label() const { return has_label_; }
  std::string label() const { return std::string(label_); }

  double z_at(std::size_t k, std::string_view what) const {
    // A missing word and a word that is not a finite number fail alike; the first is reported as
    // the line ending early.
    const std::optional<double> z = k < words_.size() ? number_of(words_[k]) : std::nullopt;
    if (!z) expected(k, what);
    return *z;
  }

  // A number of word k from 0 to `top`, or a part of it (`part` of a word split at '/' or '-').
  double component(std::size_t k, std::string_view part, double top, std::string_view what) const {
    // `k` only names the word in errors, so every part of "10/20/300" is reported as the same
    // word. Both bounds are inclusive: 0 and `top` are accepted.
    const std::optional<double> v = number_of(part);
    if (!v || *v < 0 || *v > top) expected(k, what);
    return *v;
  }

  // colour = r g b | h s v | c m y k          (as the colour model says; `count` words)
  //        | r/g/b | c/m/y/k | h-s-v | v | #rrggbb | name | "-"
  CptColor colour_at(std::size_t k, std::size_t count) const {
    if (k >= words_.size()) expected(k, a_colour);
    // Three separate numbers are read in the model's own space. In CMYK, three words are not a
    // colour, so that case goes to the single-word forms.
    if (count == 3 && model_ != CptColorModel::cmyk) {
      double v[3];
      for (std::size_t i = 0; i < 3; ++i) {
        const bool hue = model_ == CptColorModel::hsv && i == 0;
        const double top = model_ == CptColorModel::rgb ? 255 : hue ? 360 : 1;
        // A word beyond the line is passed as empty, which matches no number, so the error says
        // the line ended early.
        v[i] = component(k + i, k + i < words_.size() ? words_[k + i] : std::string_view(),
                         top,
                         model_ == CptColorModel::rgb ? "a component from 0 to 255"
                         : hue                        ? "a hue from 0 to 360"
                                                      : "a saturation or value from 0 to 1");
      }
      // The HSV is kept as written, including a hue above 360, so later mixing follows the written
      // turn.
      if (model_ == CptColorModel::hsv) return from_hsv(v[0], v[1], v[2]);
      // For example, "255 128 0" gives (1, 0.502, 0).
      return from_rgb({v[0] / 255, v[1] / 255, v[2] / 255});
    }
    // Four words are always CMYK percentages, whatever the colour model.
    if (count == 4) {
      double v[4];
      for (std::size_t i = 0; i < 4; ++i)
        v[i] = component(k + i, k + i < words_.size() ? words_[k + i] : std::string_view(), 100,
                         "a percentage from 0 to 100");
      return from_cmyk(v);
    }
    return single_word_colour(k);
  }

 private:
  CptColor from_rgb(const PaletteColor& rgb) const {
    CptColor c;
    c.rgb = rgb;
    c.hsv = hsv_of_rgb(rgb);
    return c;
  }

  CptColor from_hsv(double h, double s, double v) const {
    CptColor c;
    c.rgb = rgb_of_hsv(h, s, v);
    c.hsv = {h, s, v};
    return c;
  }

  CptColor from_cmyk(const double (&v)[4]) const {
    // K darkens all three channels. For example, 0 50 100 20 gives k = 0.8 and RGB (0.8, 0.4, 0).
    const double k = 1 - v[3] / 100;
    return from_rgb({(1 - v[0] / 100) * k, (1 - v[1] / 100) * k, (1 - v[2] / 100) * k});
  }

  // The tests run in a fixed order and the first match decides: "-", hex, a '/', a plain number, a
  // '-', then a name. Because a number is tried before '-', "-5" is read as a gray out of range,
  // not as an h-s-v.
  CptColor single_word_colour(std::size_t k) const {
    const std::string_view word = words_[k];
    if (word == "-") {
      // A skipped end is white, the paper colour, so it mixes like any other colour; the flag is
      // what marks it as skipped.
      CptColor c = from_rgb({1, 1, 1});
      c.skipped = true;
      return c;
    }
    if (is_hex_colour(word)) {
      double v[3];
      for (std::size_t i = 0; i < 3; ++i) {
        int byte = 0;
        // Each pair of hex digits is one byte, and is_hex_colour has already checked every digit.
        // For example, "#ff8000" gives 255, 128 and 0.
        std::from_chars(word.data() + 1 + 2 * i, word.data() + 3 + 2 * i, byte, 16);
        v[i] = byte / 255.0;
      }
      return from_rgb({v[0], v[1], v[2]});
    }
    if (word.find('/') != std::string_view::npos) {
      const std::vector<std::string_view> parts = split(word, '/');
      if (parts.size() == 3) {
        double v[3];
        for (std::size_t i = 0; i < 3; ++i)
          v[i] = component(k, parts[i], 255, "r/g/b with components from 0 to 255");
        return from_rgb({v[0] / 255, v[1] / 255, v[2] / 255});
      }
      if (parts.size() == 4) {
        double v[4];
        for (std::size_t i = 0; i < 4; ++i)
          v[i] = component(k, parts[i], 100, "c/m/y/k with percentages from 0 to 100");
        return from_cmyk(v);
      }
      // Any other number of parts, such as "1/2", is reported here and never tries the later
      // forms.
      expected(k, "r/g/b or c/m/y/k");
    }
    if (number_of(word)) {
      const double v = component(k, word, 255, "a gray from 0 to 255");
      return from_rgb({v / 255, v / 255, v / 255});
    }
    if (word.find('-') != std::string_view::npos) {
      const std::vector<std::string_view> parts = split(word, '-');
      // "1-2" and "1-2-3-4" are refused here, so a word holding '-' never reaches the name lookup.
      if (parts.size() != 3) expected(k, "h-s-v");
      const double h = component(k, parts[0], 360, "h-s-v with a hue from 0 to 360");
      const double s = component(k, parts[1], 1, "h-s-v with saturation and value from 0 to 1");
      const double v = component(k, parts[2], 1, "h-s-v with saturation and value from 0 to 1");
      return from_hsv(h, s, v);
    }
    // Names are looked up lower-cased, so "Red" and "RED" both find "red". The table gives
    // components from 0 to 255.
    if (const std::optional<NamedColor> named = find_named_color(lower_case(word)))
      return from_rgb({named->r / 255.0, named->g / 255.0, named->b / 255.0});
    expected(k, a_colour);
  }

  // Views into the caller's source name and line text; the CptLine must not outlive them.
  std::string_view source_;
  int number_;
  // Fixed when the line is built, so a COLOR_MODEL header affects only the lines after it.
  CptColorModel model_;
  std::vector<std::string_view> words_;
  std::string_view label_;
  // True only when the label's ';' came before any comment.
  bool has_label_ = false;
};

// The header words of a comment line: "COLOR_MODEL = RGB", "RANGE = lo/hi", "HARD_HINGE", ...
void read_header(std::string_view comment, const CptLine& line, CptPalette& palette,
                 bool& soft_hinge) {
  // Leading '#' marks and blanks are dropped, so "#  COLOR_MODEL = HSV" and "##HARD_HINGE" both
  // reach the tests below.
  while (!comment.empty() && (comment.front() == '#' || is_blank(comment.front())))
    comment.remove_prefix(1);
  while (!comment.empty() && is_blank(comment.back())) comment.remove_suffix(1);
  // Returns the text after "KEY =", with blanks allowed around '='. Returns nothing when the
  // comment does not start with the key followed by '='; "RANGE_X = 1" does not match RANGE, since
  // '_' is not '='.
  const auto value_of = [&](std::string_view key) -> std::optional<std::string_view> {
    if (!comment.starts_with(key)) return std::nullopt;
    std::string_view rest = comment.substr(key.size());
    while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
    if (!rest.starts_with('=')) return std::nullopt;
    rest.remove_prefix(1);
    while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
    return rest;
  };
  // Only an exact match sets a flag; a comment matching none of the header words is ignored.
  if (comment == "HARD_HINGE") palette.hard_hinge = true;
  if (comment == "SOFT_HINGE") soft_hinge = true;
  if (const std::optional<std::string_view> model = value_of("COLOR_MODEL")) {
    std::string name = lower_case(*model);
    // The model name is matched case-insensitively, with one optional '+': "+HSV" and "rgb" are
    // both taken.
    if (name.starts_with('+')) name.erase(0, 1);
    if (name == "rgb")
      palette.model = CptColorModel::rgb;
    else if (name == "hsv")
      palette.model = CptColorModel::hsv;
    else if (name == "cmyk")
      palette.model = CptColorModel::cmyk;
    else
      line.reject("COLOR_MODEL \"" + std::string(*model) + "\": expected RGB, HSV or CMYK");
  }
  if (const std::optional<std::string_view> range = value_of("RANGE")) {
    const std::vector<std::string_view> ends = split(*range, '/');
    const std::optional<double> lo = ends.size() == 2 ? number_of(ends[0]) : std::nullopt;
    const std::optional<double> hi = ends.size() == 2 ? number_of(ends[1]) : std::nullopt;
    // The negated comparison also refuses equal ends: "RANGE = 0/0" fails, while "RANGE = -1/1"
    // gives {-1, 1}.
    if (!lo || !hi || !(*lo < *hi))
      line.reject("RANGE \"" + std::string(*range) + "\": expected lo/hi with lo below hi");
    palette.default_range = std::array<double, 2>{*lo, *hi};
  }
  if (const std::optional<std::string_view> hinge = value_of("HINGE")) {
    // The z value is only checked, not stored.
    if (!number_of(*hinge)) line.reject("HINGE \"" + std::string(*hinge) + "\": expected a z value");
    palette.hard_hinge = true;  // a hinge at a given z is a hard one at 0 of the stretched file
  }
}

// The number of words of each colour on a line of `count` words (without its L, U or B): one
// for lines of two (a key) or four words, three for eight, four for ten; else as the first colour
// looks.
std::size_t colour_words(std::span<const std::string_view> words, std::size_t count,
                         CptColorModel model) {
  // Two words (a key) or four (a segment) leave one word per colour; eight and ten fit three- and
  // four-word colours. Other counts are decided by the second word: a number, as in "0 255 0 0
  // ...", means three words per colour (four in CMYK).
  if (count == 2 || count == 4) return 1;
  if (count == 8 && model != CptColorModel::cmyk) return 3;
  if (count == 10) return 4;
  if (words.size() > 1 && number_of(words[1])) return model == CptColorModel::cmyk ? 4 : 3;
  return 1;
}

}  // namespace

PaletteColor rgb_of_hsv(double h, double s, double v) {
  // Zero saturation is gray, whatever the hue.
  if (s == 0) return {v, v, v};
  while (h >= 360) h -= 360;
  // The hue is now in sixths of a turn: floor picks the sector and f the way through it. For 30
  // degrees: h 0.5, i 0, f 0.5, p 0, q 0.5, t 0.5, giving (1, 0.5, 0).
  h /= 60;
  const int i = static_cast<int>(std::floor(h));
  const double f = h - i;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    // The sixth sector, i = 5, leads back to red.
    default: return {v, p, q};
  }
}

bool CptPalette::normalised() const {
  // An empty list of segments, as in a categorical file, is not normalised.
  if (segments.empty()) return false;
  const double first = segments.front().z0;
  return (first == 0 || first == -1) && segments.back().z1 == 1;
}

// file = { line }
// line = [ segment | key | ("B" | "F" | "N") colour ] [ ";" label ] [ "#" comment ]
// segment = z0 colour z1 colour [ "L" | "U" | "B" ]
// key = z colour [ "L" | "U" | "B" ]
CptPalette parse_cpt(std::string_view text, std::string_view source) {
  CptPalette palette;
  bool soft_hinge = false;
  // Counts from 1 for error messages, including blank and comment lines.
  int number = 0;
  // Line numbers of the first key and the first segment, with 0 meaning none yet; whichever kind
  // comes first forbids the other.
  int first_key_line = 0, first_segment_line = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // The last line needs no newline. A trailing newline leaves an empty text, which ends the loop
    // without adding an empty line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::size_t lead = 0;
    while (lead < raw.size() && is_blank(raw[lead])) ++lead;
    // Built even for comment lines, so that read_header can report faults with this line's number.
    const CptLine line(source, number, raw, palette.model);
    // A line that starts with '#' is a comment, which may hold a header word; no line starts
    // with a colour.
    if (lead < raw.size() && raw[lead] == '#') {
      read_header(raw.substr(lead), line, palette, soft_hinge);
      continue;
    }
    const std::span<const std::string_view> words = line.words();
    if (words.empty()) {
      // Only a label with nothing before it fails; a blank line passes.
      if (line.has_label()) line.reject("a label with no segment or key before it");
      continue;
    }
    const std::string_view head = words[0];
    if (head == "B" || head == "F" || head == "N") {
      // One word, else as many numbers as the colour model's colours have.
      const std::size_t k = words.size() > 2 && number_of(words[1])
                                ? (palette.model == CptColorModel::cmyk ? 4 : 3)
                                : 1;
      // "B 0 0 0" has a numeric second word, so k is 3 (4 in CMYK); "B gray" and "B 128" take one
      // word.
      const CptColor c = line.colour_at(1, k);
      // Only the RGB is kept, so "-" here gives plain white.
      if (1 + k < words.size()) line.expected(1 + k, "the end of the line after the colour");
      (head == "B" ? palette.below : head == "F" ? palette.above : palette.missing) = c.rgb;
      continue;
    }
    std::size_t count = words.size();
    // These are the counts 2, 4, 8 and 10 plus one flag word. The flag is only taken off `count`;
    // nothing here keeps it.
    const bool flagged = count == 3 || count == 5 || count == 9 || count == 11;
    if (flagged && (words.back() == "L" || words.back() == "U" || words.back() == "B")) --count;
    // For example, "0 255 0 0 10 0 0 255" has count 8 and gives k = 3 in RGB or HSV.
    const std::size_t k = colour_words(words, count, palette.model);
    const double z0 = line.z_at(0, "a z value or B, F, N");
    const CptColor c0 = line.colour_at(1, k);
    if (count == 2) {
      // A key: a categorical file.
      if (first_segment_line != 0)
        line.reject("a key line \"z colour\" in a file of segments (line " +
                    std::to_string(first_segment_line) + ")");
      if (first_key_line == 0) first_key_line = number;
      // A whole number within 1e15, so the cast below is exact.
      if (z0 != std::floor(z0) || std::abs(z0) > 1e15) line.expected(0, "a whole number as key");
      if (c0.skipped) line.expected(1, "a colour (a key cannot be skipped)");
      const auto key = static_cast<long long>(z0);
      // The binary search keeps the keys sorted as they are inserted: "3 red" followed by "1 blue"
      // gives keys 1, 3.
      const auto at = std::lower_bound(palette.keys.begin(), palette.keys.end(), key,
                                       [](const CptKey& a, long long b) { return a.key < b; });
      if (at != palette.keys.end() && at->key == key)
        line.expected(0, "a key not given before");
      palette.keys.insert(at, CptKey{key, c0.rgb, line.label()});
      continue;
    }
    if (first_key_line != 0)
      line.reject("a segment in a file of keys \"z colour\" (line " +
                  std::to_string(first_key_line) + ")");
    if (first_segment_line == 0) first_segment_line = number;
    // z1 follows the first colour: index 2 for one-word colours, index 4 for three-word ones.
    const std::size_t z1_at = 1 + k;
    const double z1 = line.z_at(z1_at, "z1");
    const CptColor c1 = line.colour_at(z1_at + 1, k);
    const std::size_t after = z1_at + 1 + k;
    // Words after the second colour, other than a removed flag, are refused.
    if (after < count) line.expected(after, "L, U, B, \";label\" or the end of the line");
    // A skipped slice must have "-" at both ends; the error points at the end that lacks it.
    if (c0.skipped != c1.skipped) line.expected(c0.skipped ? z1_at + 1 : 1, "- at both ends");
    // Equal ends are allowed; such a zero-width segment takes its z1 colour in cpt_color.
    if (z1 < z0) line.expected(z1_at, "z1 not below z0");
    // Segments must join exactly, with no gap or overlap, as in "0 red 10 blue" followed by "10
    // blue 20 green".
    if (!palette.segments.empty() && z0 != palette.segments.back().z1)
      line.expected(0, "z0 equal to the z1 of the line before");
    CptSegment segment;
    segment.z0 = z0;
    segment.z1 = z1;
    segment.color0 = c0.rgb;
    segment.color1 = c1.rgb;
    segment.hsv0 = c0.hsv;
    segment.hsv1 = c1.hsv;
    segment.label = line.label();
    palette.segments.push_back(segment);
  }
  (void)soft_hinge;  // a soft hinge applies only where a hinge is asked for, which is never
  // A file of keys cannot also have segments, so it skips the range checks.
  if (palette.categorical()) return palette;
  if (palette.segments.empty())
    fail("Palette file " + std::string(source) +
         " has no \"z0 colour z1 colour\" or \"key colour\" line\n");
  // Each segment starts where the one before ended and none runs backwards, so a first z0 equal to
  // the last z1 means every segment has zero width.
  if (palette.segments.front().z0 == palette.segments.back().z1)
    fail("Palette file " + std::string(source) + " spans no z range\n");
  return palette;
}

// Reads segments.front() and back(), so the palette must have segments. parse_cpt ensures this for
// every file except a categorical one.
PaletteColor cpt_color(const CptPalette& palette, double z) {
  const CptSegment& first = palette.segments.front();
  const CptSegment& last = palette.segments.back();
  if (z < first.z0) return palette.below.value_or(first.color0);
  if (z > last.z1) return palette.above.value_or(last.color1);
  for (const CptSegment& segment : palette.segments) {
    // Takes the first segment with z below its z1; the last segment also takes a z equal to its
    // z1.
    if (!(z < segment.z1) && &segment != &last) continue;
    const double width = segment.z1 - segment.z0;
    // Zero width gives f = 1, the z1 colour. For a segment 0..10 from (1,0,0) to (0,0,1), z 2.5
    // gives f 0.25 and (0.75, 0, 0.25).
    const double f = width > 0 ? (z - segment.z0) / width : 1;
    // HSV mixing follows the hues as written: 0 to 240 at f 0.5 gives hue 120, green, rather than
    // a path through 300.
    if (palette.model == CptColorModel::hsv) {
      const auto mixed = [&](std::size_t i) {
        return segment.hsv0[i] + (segment.hsv1[i] - segment.hsv0[i]) * f;
      };
      return rgb_of_hsv(mixed(0), mixed(1), mixed(2));
    }
    const PaletteColor& a = segment.color0;
    const PaletteColor& b = segment.color1;
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
  }
  return last.color1;
}

}  // namespace quorix
