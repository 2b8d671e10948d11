/*
 * Prints scores as one summary line or as an aligned table. Add only copies the name and score,
 * because column widths depend on all rows; End then builds the cells, widens each column over
 * header, files and total, and writes every row with those same widths.
 */
#include "report/TextReport.h"

#include <algorithm>
#include <array>

#include "input/InputFile.h"
#include "varnock/Rates.h"

namespace varnock::cli {
namespace {

constexpr std::size_t kColumns = 5;
using TCells = std::array<std::string, kColumns>;  // name, chars, errs, CER, BER

TCells ScoreCells(std::string name, std::size_t chars, std::int64_t errors, const TRates& rates,
                  std::string_view sep) {
  return {std::move(name), std::to_string(chars), std::to_string(errors),
          FormatRate(rates.cer, sep), FormatRate(rates.ber, sep)};
}

// Width on a terminal, taking each UTF-8 character of a file name as one column.
std::size_t DisplayWidth(std::string_view s) {
  // Bytes of the form 10xxxxxx continue a character and are not counted: é, stored as C3 A9,
  // counts once.
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Each width must be at least that of the row's cell, since the unsigned subtractions would
// otherwise wrap to a huge padding. End ensures this by widening over every row before it writes
// the first.
void WriteRow(std::ostream& out, const TCells& row, const std::array<std::size_t, kColumns>& width,
              std::string_view note = {}) {
  std::string line = row[0] + std::string(width[0] - DisplayWidth(row[0]), ' ');
  // Two spaces part the columns: "12" in a column of width 5 gets 2 + 5 - 2 = 5 spaces before it.
  for (std::size_t c = 1; c < kColumns; ++c)
    line += std::string(2 + width[c] - row[c].size(), ' ') + row[c];  // right-aligned numbers
  if (!note.empty()) line += "  " + std::string(note);
  out << line << '\n';
}

}  // namespace

TTextReport::TTextReport(std::ostream& out, std::string decimalSeparator, bool oneFile)
    : out_(out), separator_(std::move(decimalSeparator)), oneFile_(oneFile) {}

void TTextReport::Add(const TFileResult& file) { rows_.push_back({file.name, file.score}); }

void TTextReport::End(const TTotal& total) {
  if (oneFile_) {
    // Needs one Add before End, as front() on an empty list is undefined.
    if (const auto& s = rows_.front().score)
      out_ << SummaryLine(s->chars, s->errors, s->rates.cer, s->rates.ber, separator_) << '\n';
    return;
  }
  const TCells header = {"Received", "Chars", "Errs", "CER", "BER"};
  std::vector<TCells> cells;
  for (const TRow& r : rows_)
    cells.push_back(r.score ? ScoreCells(DisplayName(r.name), r.score->chars, r.score->errors,
                                         r.score->rates, separator_)
                            : TCells{DisplayName(r.name), "-", "-", "-", "-"});
  std::optional<TCells> totalCells;
  // With a single scored file the total would only repeat its row.
  if (total.files >= 2)
    totalCells = ScoreCells("Total (" + std::to_string(total.files) + " files)", total.chars,
                            total.errors, total.rates, separator_);

  std::array<std::size_t, kColumns> width{};
  const auto widen = [&](const TCells& row) {
    width[0] = std::max(width[0], DisplayWidth(row[0]));
    for (std::size_t c = 1; c < kColumns; ++c) width[c] = std::max(width[c], row[c].size());
  };
  widen(header);
  for (const TCells& row : cells) widen(row);
  if (totalCells) widen(*totalCells);

  WriteRow(out_, header, width);
  // cells and rows_ share their indices. The note takes no part in the widths, so it hangs past
  // the last column.
  for (std::size_t i = 0; i < cells.size(); ++i)
    WriteRow(out_, cells[i], width, rows_[i].score ? "" : "not scored");
  if (totalCells) {
    // Counts the gaps as WriteRow does: widths 15, 5, 4, 6 and 6 give 15 + 7 + 6 + 8 + 8 = 44
    // dashes.
    std::size_t ruleWidth = width[0];
    for (std::size_t c = 1; c < kColumns; ++c) ruleWidth += 2 + width[c];
    out_ << std::string(ruleWidth, '-') << '\n';
    WriteRow(out_, *totalCells, width);
  }
}

}  // namespace varnock::cli
