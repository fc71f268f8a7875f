// Preparing formula texts, their textual analyses, and the formula held with its compiled form.
#include "formula/formula.h"

#include <algorithm>
#include <utility>

#include "formula/formula_text.h"

namespace quorix {

void prepare_formula(std::string& text) {
  std::erase_if(text, [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  });
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

int plain_column_of(const std::string* text) {
  if (text == nullptr || text->empty()) return 0;
  const std::string& t = *text;
  if (t == "x") return 1;
  if (t == "y") return 2;
  if (t == "z") return 3;
  if (t[0] == '$' && t.size() <= 3) {
    const ColumnReference ref = read_column_reference(t.data(), t.data() + t.size());
    if (ref.column >= 0 && ref.end == t.data() + t.size()) return ref.column;
  }
  return -1;
}

int highest_column_of(const std::string* text) {
  if (text == nullptr) return 0;
  const std::string& t = *text;
  const auto is_word_char = [](char c) { return is_formula_letter(c) || is_formula_digit(c); };
  int highest = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '$') {
      // Up to two digits count even before a third ($123 is refused when evaluated anyway), so
      // the columns read never fall short of what the valid references need.
      int column = -1;
      for (std::size_t j = i + 1; j < t.size() && j <= i + 2 && is_formula_digit(t[j]); ++j) {
        column = std::max(column, 0) * 10 + (t[j] - '0');
      }
      highest = std::max(highest, column);
    } else if ((c == 'x' || c == 'y' || c == 'z') && (i == 0 || !is_word_char(t[i - 1])) &&
               (i + 1 == t.size() || !is_word_char(t[i + 1]))) {
      highest = std::max(highest, c - 'w');
    }
  }
  return highest;
}

ColumnFormula::ColumnFormula() : ColumnFormula(std::string()) {}

ColumnFormula::ColumnFormula(std::string prepared_text)
    : text_(std::move(prepared_text)), compiled_(CompiledFormula::compile(text_)) {}

}  // namespace quorix
