/*
 * Words the alignment's figures as rows of plain strings, with no GUI toolkit involved. FigureRows
 * builds them in display order through Count, Rate and NonZero, and FiguresLines joins finished
 * rows into one text. The decimal separator reaches the rates alone; counts are written as bare
 * digits.
 */
#include "common/FigureRows.h"

#include <charconv>
#include <cstddef>

#include <varnock/MarkStyle.h>

namespace varnock::ui {
namespace {

std::string Count(std::size_t n) { return std::to_string(n); }

// A rate in [0, 1] with four decimals, correctly rounded from its binary value.
std::string Rate(double rate, std::string_view separator) {
  // A rate in [0, 1] needs six characters, such as "0.0123"; to_chars adds no terminating zero, so
  // the loop stops at the end it returns.
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, rate, std::chars_format::fixed, 4).ptr;
  std::string out;
  for (const char* c = digits; c != end; ++c) {
    // to_chars writes a point in any locale, so 0.01234 with the separator "," becomes "0,0123".
    if (*c == '.')
      out += separator;
    else
      out += *c;
  }
  return out;
}

// "1 bit: 8, 2 bits: 3" for the non-zero entries of a histogram from index 1 on.
template <typename Histogram>
std::string NonZero(const Histogram& histogram, std::string_view one, std::string_view many) {
  std::string parts;
  for (std::size_t k = 1; k < histogram.size(); ++k) {
    if (histogram[k] == 0) continue;
    if (!parts.empty()) parts += ", ";
    parts += Count(k) + ' ' + std::string(k == 1 ? one : many) + ": " + Count(histogram[k]);
  }
  return parts.empty() ? "none" : parts;
}

}  // namespace

std::vector<TFigureRow> FigureRows(const TAlignmentFigures& f, std::string_view separator) {
  const auto rate = [&](double r) { return Rate(r, separator); };
  std::vector<TFigureRow> rows;
  // Takes both the name and the stored kind from one TMarkKind, so a row's label and its mark
  // cannot drift apart.
  const auto named = [&](TMarkKind kind, std::size_t count) {
    rows.push_back({std::string(MarkName(kind)), Count(count), kind});
  };
  named(TMarkKind::Missed, f.missed);
  named(TMarkKind::Garbled, f.garbled);
  rows.push_back({"Garbled by differing bits", NonZero(f.garbledByBits, "bit", "bits"), {}});
  rows.push_back({"BER on garbled", f.garbled > 0 ? rate(f.garbledBitErrorRate) : "none garbled", {}});
  rows.push_back({"Error bursts",
                  f.bursts > 0 ? Count(f.bursts) + ", longest " + Count(f.longestBurst) : "0", {}});
  rows.push_back({"Bursts by length", NonZero(f.burstLengths, "char", "chars"), {}});
  named(TMarkKind::Extra, f.extra);
  named(TMarkKind::WrongShift, f.wrongShift);
  rows.push_back({"CER, 95 % interval", rate(f.cer95.low) + " to " + rate(f.cer95.high), {}});
  return rows;
}

std::string FiguresLines(const std::vector<TFigureRow>& rows) {
  std::string lines;
  for (const TFigureRow& row : rows) {
    // The break goes before each row but the first, leaving none at the end.
    if (!lines.empty()) lines += '\n';
    lines += row.name + ": " + row.value;
  }
  return lines;
}

}  // namespace varnock::ui
