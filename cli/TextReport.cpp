/*
 * Formats scores as plain text, either one summary line or an aligned table. WriteTable first
 * turns every result into a row of strings, then measures all rows, and only then prints, because
 * a column's width depends on its longest cell.
 */
#include "TextReport.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "InputFile.h"
#include "varnock/SummaryLine.h"

namespace varnock::cli {
namespace {

constexpr std::size_t kColumns = 5;
using Row = std::array<std::string, kColumns>;  // name, chars, errs, CER, BER

Row ScoreRow(std::string name, const Score& score, std::string_view sep) {
  return {std::move(name), std::to_string(score.chars), std::to_string(score.errors),
          FormatRate(score.rates.CER, sep), FormatRate(score.rates.BER, sep)};
}

// Width on a terminal, taking each UTF-8 character of a file name as one column.
std::size_t DisplayWidth(std::string_view s) {
  // Continuation bytes (10xxxxxx) are skipped, so the two bytes C3 A9 count as one column.
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Each width must be at least that of the row's cell: the paddings are unsigned subtractions and
// would wrap to a huge count otherwise.
void WriteRow(std::ostream& out, const Row& row, const std::array<std::size_t, kColumns>& width,
              std::string_view note = {}) {
  std::string line = row[0] + std::string(width[0] - DisplayWidth(row[0]), ' ');
  for (std::size_t c = 1; c < kColumns; ++c)
    line += std::string(2 + width[c] - row[c].size(), ' ') + row[c];  // right-aligned numbers
  if (!note.empty()) line += "  " + std::string(note);
  out << line << '\n';
}

}  // namespace

void WriteSummaryLine(std::ostream& out, const Score& score, std::string_view decimalSeparator) {
  out << SummaryLine(score.chars, score.errors, score.rates.CER, score.rates.BER,
                     decimalSeparator)
      << '\n';
}

void WriteTable(std::ostream& out, const Report& report, std::string_view sep) {
  const Row header = {"Received", "Chars", "Errs", "CER", "BER"};
  std::vector<Row> rows;
  for (const ReceivedResult& r : report.received)
    rows.push_back(r.score ? ScoreRow(DisplayName(r.file), *r.score, sep)
                           : Row{DisplayName(r.file), "-", "-", "-", "-"});
  std::optional<Row> total;
  // With a single scored file the total would only repeat that file's row.
  if (report.total && report.total->files >= 2)
    total = ScoreRow("Total (" + std::to_string(report.total->files) + " files)",
                     report.total->score, sep);

  // Starts at zero so that the widening below can only grow it; the header, every file row and the
  // total must all pass through it before the first WriteRow.
  std::array<std::size_t, kColumns> width{};
  const auto widen = [&](const Row& row) {
    width[0] = std::max(width[0], DisplayWidth(row[0]));
    for (std::size_t c = 1; c < kColumns; ++c) width[c] = std::max(width[c], row[c].size());
  };
  widen(header);
  for (const Row& row : rows) widen(row);
  if (total) widen(*total);

  WriteRow(out, header, width);
  // Rows were pushed one per received file, so the same index finds the file's score again.
  for (std::size_t i = 0; i < rows.size(); ++i)
    WriteRow(out, rows[i], width, report.received[i].score ? "" : "not scored");
  if (total) {
    // The rule spans the name column plus two spaces and the width of each number column: widths
    // 8, 5, 4, 6 and 6 give 8+7+6+8+8 = 37. Notes stick out beyond it.
    std::size_t ruleWidth = width[0];
    for (std::size_t c = 1; c < kColumns; ++c) ruleWidth += 2 + width[c];
    out << std::string(ruleWidth, '-') << '\n';
    WriteRow(out, *total, width);
  }
}

}  // namespace varnock::cli
