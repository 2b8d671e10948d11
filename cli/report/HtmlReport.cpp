/*
 * Gathers the results of a run and writes them as one HTML page at the end. Begin stores the name
 * and length of the expected text, Add renders a section for its file at once and keeps a row for
 * the table, and End has Page join the pieces and writes them out. Rows and sections grow
 * together, one of each per Add, and the links from the table to the sections depend on that.
 */
#include "report/HtmlReport.h"

#include <algorithm>
#include <array>

#include "html/ComparisonView.h"
#include "html/Escape.h"
#include "input/InputFile.h"
#include "report/Output.h"
#include "varnock/Rates.h"

namespace varnock::cli {
namespace {

std::string Num(std::size_t n) { return std::to_string(n); }

// One received file's section: its name and summary line, the marked texts, the figures.
std::string Section(std::size_t number, const std::string& name, const TScore& score,
                    const TAlignedTexts& c, const std::string& sep) {
  std::string out = "<section id=\"file-" + Num(number) + "\">\n<h2>" +
                    html::Escaped(DisplayName(name)) + "</h2>\n<p class=\"summary\">" +
                    html::Escaped(SummaryLine(score.chars, score.errors, score.rates.cer,
                                              score.rates.ber, sep)) +
                    "</p>\n";
  html::AppendTexts(out, c.expected, c.received, c.alignment, DisplayName(name));
  html::AppendFigures(out, c.figures, score.rates, sep);
  out += "</section>\n";
  return out;
}

// Writes the four figure cells and closes the row; the caller must have opened it and written the
// first cell.
void OverviewRow(std::string& out, std::size_t chars, std::int64_t errors, const TRates& rates,
                 const std::string& sep) {
  out += "<td>" + Num(chars) + "</td><td>" + std::to_string(errors) + "</td><td>" +
         FormatRate(rates.cer, sep) + "</td><td>" + FormatRate(rates.ber, sep) + "</td></tr>\n";
}

}  // namespace

THtmlReport::THtmlReport(std::string path, std::string decimalSeparator)
    : path_(std::move(path)), separator_(std::move(decimalSeparator)) {}

void THtmlReport::Begin(const std::string& expectedName, std::size_t expectedChars) {
  expectedName_ = expectedName;
  expectedChars_ = expectedChars;
}

void THtmlReport::Add(const TFileResult& file) {
  // Counted before the push, so the first file gets 1, the same number Page computes for its link
  // (k + 1 with k = 0).
  const std::size_t number = sections_.size() + 1;
  // An unscored file gets a row too, with an empty score, which keeps the indexes of both vectors
  // in step.
  rows_.push_back({file.name, file.score});
  if (file.score && file.comparison) {
    // Only the finished markup is kept, so nothing here refers to the comparison after Add
    // returns.
    sections_.push_back(Section(number, file.name, *file.score, *file.comparison, separator_));
  } else {
    sections_.push_back("<section id=\"file-" + Num(number) + "\">\n<h2>" +
                        html::Escaped(DisplayName(file.name)) + "</h2>\n<p class=\"error\">Not scored: " +
                        html::Escaped(file.problem) + "</p>\n</section>\n");
  }
}

void THtmlReport::End(const TTotal& total) {
  try {
    platform::WriteReportFile(HtmlReportFile(path_), Page(total));
  } catch (const platform::TReportFileError& e) {
    // Passes the message on unchanged, under the error type of the report code.
    throw TOutputError(e.what());
  }
}

std::string THtmlReport::Page(const TTotal& total) const {
  const std::string expected = html::Escaped(DisplayName(expectedName_));
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
      std::string(ReportGeneratorMark) + "\n<title>Where the errors are: " + expected +
      "</title>\n" + html::kStyle + "\n</head>\n<body>\n<h1>Where the errors are</h1>\n" +
      "<p>Sent: <code>" + expected + "</code>, " + Num(expectedChars_) +
      " characters counted.</p>\n" + html::kLegend;
  // A single file needs no table: its section's summary line is built from the same four figures.
  if (rows_.size() > 1) {
    page += "<table class=\"overview\">\n<tr><th class=\"l\">Received</th><th>Chars</th>"
            "<th>Errs</th><th>CER</th><th>BER</th></tr>\n";
    for (std::size_t k = 0; k < rows_.size(); ++k) {
      const TRow& r = rows_[k];
      page += "<tr><td class=\"l\"><a href=\"#file-" + Num(k + 1) + "\">" +
              html::Escaped(DisplayName(r.name)) + "</a></td>";
      if (r.score)
        OverviewRow(page, r.score->chars, r.score->errors, r.score->rates, separator_);
      else
        page += "<td colspan=\"4\" class=\"l\">not scored</td></tr>\n";
    }
    // Goes by the file count in the total, not by the number of rows, so a table may end without
    // this line.
    if (total.files >= 2) {
      page += "<tr><th class=\"l\">Total (" + Num(total.files) + " files)</th>";
      OverviewRow(page, total.chars, total.errors, total.rates, separator_);
    }
    page += "</table>\n";
  }
  for (const std::string& section : sections_) page += section;
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace varnock::cli
