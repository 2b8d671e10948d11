#include "report/HtmlReport.h"

#include <algorithm>
#include <array>

#include "input/InputFile.h"
#include "report/BurstChart.h"
#include "report/HtmlEscape.h"
#include "report/HtmlMarkedText.h"
#include "report/Output.h"
#include "varnock/BaudotTable.h"
#include "varnock/Rates.h"

namespace varnock::cli {
namespace {

// The mark colours are plain backgrounds so that they show in any browser and in print.
constexpr const char* kStyle = R"(<style>
body{font:15px/1.45 "Liberation Sans",Arial,sans-serif;margin:16px 24px;color:#1a1a1a;background:#fff}
h1{font-size:22px;margin:0 0 6px}
h2{font-size:19px;margin:26px 0 6px;padding-bottom:2px;border-bottom:1px solid #999}
h3{font-size:15px;margin:12px 0 4px}
code,pre,.summary{font-family:"Liberation Mono","DejaVu Sans Mono",Consolas,monospace}
.summary{white-space:pre;margin:4px 0}
.legend span{padding:1px 5px;margin-right:4px}
.legend .mi{padding:0;margin:0 4px}
.texts{display:grid;grid-template-columns:1fr 1fr;gap:16px}
.texts>div{min-width:0}
pre{font-size:14px;line-height:1.4;white-space:pre-wrap;overflow-wrap:anywhere;margin:0;padding:6px 8px;border:1px solid #bbb}
.m{background:#ff7a7a}
.g{background:#ffd54a}
.x{background:#dcdcf0;color:#505050}
.w{background:#8fd3ff}
.mi{display:inline-block;width:0;height:1.1em;vertical-align:text-bottom;border-left:3px solid #c00000;margin:0 1px}
.figures{display:flex;flex-wrap:wrap;gap:12px 40px;align-items:flex-start}
table{border-collapse:collapse}
th,td{border:1px solid #bbb;padding:2px 8px;text-align:right}
th{background:#f2f2f2;font-weight:600}
.l{text-align:left}
.chart text{font-size:12px;fill:#1a1a1a}
.error{color:#a00000}
</style>)";

std::string Num(std::size_t n) { return std::to_string(n); }

class TSection {
 public:
  TSection(const std::string& name, const TScore& score, const TComparison& c,
           const std::string& sep)
      : name_(name), score_(score), c_(c), f_(c.figures), sep_(sep) {}

  std::string Html(std::size_t number) {
    out_ = "<section id=\"file-" + Num(number) + "\">\n<h2>" + Escaped(DisplayName(name_)) +
           "</h2>\n<p class=\"summary\">" +
           Escaped(SummaryLine(score_.chars, score_.errors, score_.rates.cer,
                               score_.rates.ber, sep_)) +
           "</p>\n";
    Texts();
    out_ += "<div class=\"figures\">\n";
    Figures();
    Confusion();
    Bursts();
    out_ += "</div>\n</section>\n";
    return std::move(out_);
  }

 private:
  void Texts() {
    out_ += "<div class=\"texts\">\n<div><h3>Sent</h3><pre class=\"sent\">";
    AppendMarkedText(out_, c_, TSide::Sent);
    out_ += "</pre></div>\n<div><h3>Received: " + Escaped(DisplayName(name_)) +
            "</h3><pre class=\"received\">";
    AppendMarkedText(out_, c_, TSide::Received);
    out_ += "</pre></div>\n</div>\n";
  }

  void Row(const std::string& label, const std::string& value) {
    out_ += "<tr><th class=\"l\">" + label + "</th><td>" + value + "</td></tr>\n";
  }

  std::string Rate(double rate) const { return FormatRate(static_cast<float>(rate), sep_); }

  void Figures() {
    out_ += "<div><h3>Figures</h3><table class=\"numbers\">\n";
    Row("Characters sent", Num(f_.expected));
    Row("Errors (garbled + missed)", std::to_string(f_.errors));
    Row("Character error rate", FormatRate(score_.rates.cer, sep_));
    Row("CER, 95&nbsp;% interval", Rate(f_.cer95.low) + " to " + Rate(f_.cer95.high));
    Row("Bit error rate (estimated)", FormatRate(score_.rates.ber, sep_));
    Row("<span class=\"g\">Garbled</span>", Num(f_.garbled));
    std::string bits;
    for (std::size_t k = 1; k <= 5; ++k)
      bits += (k > 1 ? " &middot; " : "") + Num(k) + ":&nbsp;" + Num(f_.garbledByBits[k]);
    Row("Garbled, by differing bits", bits);
    Row("Bit error rate on garbled ones", f_.garbled ? Rate(f_.garbledBitErrorRate) : "&ndash;");
    Row("<span class=\"m\">Missed</span>", Num(f_.missed));
    Row("Characters received", Num(f_.received));
    Row("<span class=\"x\">Extra</span> (no error)", Num(f_.extra));
    Row("<span class=\"w\">Wrong shift</span> (no error)", Num(f_.wrongShift));
    Row("Error bursts",
        Num(f_.bursts) + (f_.bursts ? ", the longest " + Num(f_.longestBurst) : ""));
    out_ += "</table></div>\n";
  }

  // Only the codes that were garbled or missed, and those they were garbled into.
  void Confusion() {
    out_ += "<div><h3>Confusion</h3>";
    std::array<bool, 32> row{}, column{};
    for (std::size_t e = 0; e < 32; ++e) {
      row[e] = f_.missedByCode[e] != 0;
      for (std::size_t r = 0; r < 32; ++r)
        if (e != r && f_.confusion[e][r] != 0) row[e] = column[r] = true;
    }
    if (std::none_of(row.begin(), row.end(), [](bool b) { return b; })) {
      out_ += "<p>No garbled or missed characters.</p></div>\n";
      return;
    }
    out_ += "<table class=\"confusion\">\n<tr><th class=\"l\">sent \\ received</th>";
    for (std::uint8_t r = 0; r < 32; ++r)
      if (column[r]) out_ += "<th>" + Escaped(CodeLabel(r)) + "</th>";
    out_ += "<th>missed</th></tr>\n";
    for (std::uint8_t e = 0; e < 32; ++e) {
      if (!row[e]) continue;
      out_ += "<tr><th class=\"l\">" + Escaped(CodeLabel(e)) + "</th>";
      for (std::uint8_t r = 0; r < 32; ++r) {
        if (!column[r]) continue;
        const std::size_t n = e == r ? 0 : f_.confusion[e][r];
        out_ += n ? "<td title=\"" + Escaped(CodeLabel(e)) + " received as " +
                        Escaped(CodeLabel(r)) + ", " + Num(DifferingBits(e, r)) + " bit" +
                        (DifferingBits(e, r) == 1 ? "" : "s") + "\">" + Num(n) + "</td>"
                  : "<td></td>";
      }
      out_ += f_.missedByCode[e] ? "<td>" + Num(f_.missedByCode[e]) + "</td>" : "<td></td>";
      out_ += "</tr>\n";
    }
    out_ += "</table>\n<p>Codes as letters/figures; a row counts what each sent code became.</p>"
            "</div>\n";
  }

  void Bursts() {
    out_ += "<div><h3>Error bursts</h3>";
    const std::string chart = BurstChartSvg(f_.burstLengths);
    out_ += chart.empty() ? "<p>No errors.</p>" : chart;
    out_ += "</div>\n";
  }

  const std::string& name_;
  const TScore& score_;
  const TComparison& c_;
  const TAlignmentFigures& f_;
  const std::string& sep_;
  std::string out_;
};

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
  const std::size_t number = sections_.size() + 1;
  rows_.push_back({file.name, file.score});
  if (file.score && file.comparison) {
    sections_.push_back(TSection(file.name, *file.score, *file.comparison, separator_).Html(number));
  } else {
    sections_.push_back("<section id=\"file-" + Num(number) + "\">\n<h2>" +
                        Escaped(DisplayName(file.name)) + "</h2>\n<p class=\"error\">Not scored: " +
                        Escaped(file.problem) + "</p>\n</section>\n");
  }
}

void THtmlReport::End(const TTotal& total) { WriteFileWhole(path_, Page(total)); }

std::string THtmlReport::Page(const TTotal& total) const {
  const std::string expected = Escaped(DisplayName(expectedName_));
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
      std::string(ReportGeneratorMark) + "\n<title>Where the errors are: " + expected +
      "</title>\n" + kStyle + "\n</head>\n<body>\n<h1>Where the errors are</h1>\n" +
      "<p>Sent: <code>" + expected + "</code>, " + Num(expectedChars_) +
      " characters counted.</p>\n"
      "<p class=\"legend\">Marks: <span class=\"m\">missed</span> "
      "<span class=\"g\">garbled</span> <span class=\"mi\"></span>missing here "
      "<span class=\"x\">extra (no error)</span> <span class=\"w\">wrong shift (no error)</span>"
      " &mdash; point at a mark for what happened.</p>\n";
  if (rows_.size() > 1) {
    page += "<table class=\"overview\">\n<tr><th class=\"l\">Received</th><th>Chars</th>"
            "<th>Errs</th><th>CER</th><th>BER</th></tr>\n";
    for (std::size_t k = 0; k < rows_.size(); ++k) {
      const TRow& r = rows_[k];
      page += "<tr><td class=\"l\"><a href=\"#file-" + Num(k + 1) + "\">" +
              Escaped(DisplayName(r.name)) + "</a></td>";
      if (r.score)
        OverviewRow(page, r.score->chars, r.score->errors, r.score->rates, separator_);
      else
        page += "<td colspan=\"4\" class=\"l\">not scored</td></tr>\n";
    }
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
