// Reading one data point: the needed columns of a line, thinning, and the x, y, z sources.
#include "input/point_reader.h"

#include <algorithm>
#include <string>

#include "text/text_reader.h"
#include "util/failure.h"

namespace quorix {

namespace {

// How a report names a separator.
std::string separator_name(char separator) {
  if (separator == ' ') return "blanks";
  if (separator == '\0') return "nothing";
  return std::string("\"") + separator + '"';
}

// Ends the run for a column whose separator differs from the line's `kind` (see
// `PointReader::read`) when that is not allowed; otherwise returns the line's kind from now on.
char settle_separator(TextReader& reader, char separator, char kind, int column, int columns) {
  // Nothing between two columns: only a sign may begin a number right after another. Anything
  // else glued to a number ("0x1p3", "12:30", "1.5.2", "5nan") makes its column no number.
  if (separator == '\0') {
    const int next = reader.peek();
    if (next != '+' && next != '-' && !is_comment_char(next))
      reader.report_wrong("line", "  column " + std::to_string(column - 1) + ": found \"" +
                                      reader.glued_column_word() +
                                      "\" where a number was expected\n");
  }
  if (separator == '\n') {
    const int found = column - 1;
    reader.report_at_line("not enough columns",
                          "  the line has " + std::to_string(found) +
                              (found == 1 ? " column" : " columns") + " where " +
                              std::to_string(columns) + " are needed\n");
  }
  // A number right after another counts as separated by blanks.
  const char separator_kind = separator == '\0' ? ' ' : separator;
  if (separator_kind == kind) return kind;
  if (column == 2) return separator_kind;
  // "1,5;2,5" or "1,5 2,5": decimal commas, which would give other numbers than meant.
  reader.report_wrong("line", "  column " + std::to_string(column) + " follows " +
                                  separator_name(separator) + ", column 2 followed " +
                                  separator_name(kind) +
                                  "; one separator per line (decimal commas are not read)\n");
}

// Ends the run for column `column`, which holds no number.
[[noreturn]] void report_not_number(TextReader& reader, int column) {
  const std::string word = reader.failed_column_word();
  const std::string where = "  column " + std::to_string(column) + ": ";
  reader.report_wrong("line", where + (word.empty() ? "the data ended" : "found \"" + word + '"') +
                                  " where a number was expected\n");
}

}  // namespace

PointReader::PointReader(const ColumnSpec& columns, int take_nth_point, FormulaRandom& random)
    : columns_(columns),
      take_nth_point_(take_nth_point),
      random_(random),
      values_(static_cast<std::size_t>(std::max(columns.columns_to_read, 1)) + 1, 0) {}

double PointReader::formula_value(const ColumnFormula& formula, std::span<const double> row,
                                  char letter) {
  const FormulaValue result = formula.evaluate(row, random_);
  if (result.error != 0)
    fail_on_out("Error (" + std::to_string(result.error) + ") in formula of " + letter +
                " column.\n");
  return result.value;
}

PointResult PointReader::read(TextReader& reader, double& x, double& y, double& z,
                              bool stop_at_scan_end) {
  double* values = values_.data();
  const int columns = std::min(columns_.columns_to_read, static_cast<int>(values_.size()) - 1);

  for (;;) {
    // Comment lines and white space alone up to the end of the data end it.
    if (!reader.read_first_column(values[1])) return PointResult::file_end;
    // How this line separates its columns: blanks (or nothing before a sign), commas or
    // semicolons. It is settled by the separator before column 2; the others must agree.
    char kind = ' ';
    for (int i = 2; i <= columns; ++i) {
      const char separator = reader.column_separator();
      if (separator != kind) kind = settle_separator(reader, separator, kind, i, columns);
      const bool read = reader.extract_column(values[i], separator);
      if (i < columns && reader.eof()) return PointResult::file_end;
      if (!read) report_not_number(reader, i);
    }
    // "1;2;3,5": a decimal comma in the last column read.
    if (kind != ' ') {
      const int next = reader.peek();
      if ((next == ',' || next == ';') && next != kind)
        settle_separator(reader, static_cast<char>(next), kind, columns + 1, columns);
    }
    reader.skip_line();

    if (--countdown_ > 0) {
      if (stop_at_scan_end && reader.at_line_end()) return PointResult::scan_end;
      reader.skip_comment_lines();
      if (reader.eof()) return PointResult::file_end;
      continue;
    }

    // The value of one coordinate from its source: a column (the common case, kept inline), the
    // constant 0 or a formula.
    const std::span<const double> row(values, static_cast<std::size_t>(columns) + 1);
    const auto value_of = [&](const ColumnSource& source, char letter) {
      if (source.column > 0)
        return static_cast<std::size_t>(source.column) < row.size() ? row[source.column] : 0.0;
      if (source.column == 0 || !source.formula) return 0.0;
      return formula_value(*source.formula, row, letter);
    };
    x = value_of(columns_.x, 'X');
    y = value_of(columns_.y, 'Y');
    z = value_of(columns_.z, 'Z');
    countdown_ = take_nth_point_;
    return PointResult::point;
  }
}

bool reads_as_data(std::string_view line, int columns) {
  TextReader reader;
  reader.open_text(std::string(line) + '\n');
  int found = 0;
  char separator = ' ';
  for (;;) {
    if (found == 0 ? reader.at_line_end() : (separator = reader.column_separator()) == '\n') break;
    if (is_comment_char(reader.peek())) break;
    double value = 0;
    if (!reader.extract_column(value, separator)) return false;
    const int next = reader.peek();
    ++found;
    if (!is_space(next) && next != ',' && next != ';' && !is_comment_char(next))
      return false;  // "3abc" is no number
  }
  return found > 0 && found >= columns;
}

}  // namespace quorix
