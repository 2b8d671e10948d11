/*
 * Builds the HTML pieces that show one comparison: a style sheet, a legend, the two marked texts
 * and a block of figures. The style sheet and the legend are made once, during static
 * initialization, from the shared looks and names of the marks. The two Append functions add to
 * the caller's string: the texts come from one AppendMarkedText call per side, the figures from a
 * short-lived TFigures that writes table, confusion matrix and burst chart in that order. The
 * received text's name, mark names and code labels are escaped on the way in, while the fixed
 * labels are HTML already.
 */
#include "ComparisonView.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "varnock/MarkStyle.h"

#include "BurstChart.h"
#include "Escape.h"
#include "MarkedText.h"

namespace varnock::html {

namespace {

// "#rrggbb".
std::string Hex(TRgb c) {
  constexpr char digits[] = "0123456789abcdef";
  std::string hex = "#";
  // High half first: 192 (0xc0) gives the digits 12 and 0, so "c0". A value below 16 still takes
  // two digits, as the six-digit form needs.
  for (const std::uint8_t v : {c.red, c.green, c.blue}) {
    hex += digits[v >> 4];
    hex += digits[v & 15];
  }
  return hex;
}

// The look of a kind of mark as a rule for its class.
std::string MarkRule(TMarkKind kind) {
  const TMarkStyle style = MarkStyle(kind);
  std::string rule = std::string(".") + MarkClass(kind) + "{background:" + Hex(style.background) +
                     ";color:" + Hex(style.foreground);
  // The colour before this has no closing semicolon, so each optional declaration brings its own
  // in front.
  if (style.strikeOut) rule += ";text-decoration:line-through";
  if (style.underline) rule += ";text-decoration:underline";
  return rule + "}\n";
}

// A kind of mark's name in its own look.
std::string MarkNameSpan(TMarkKind kind, bool lowerCase) {
  std::string name(MarkName(kind));
  // Only a first letter from A to Z changes, whatever the locale; the test for an empty name must
  // come before name[0] is looked at.
  if (lowerCase && !name.empty() && name[0] >= 'A' && name[0] <= 'Z') name[0] = static_cast<char>(name[0] - 'A' + 'a');
  return std::string("<span class=\"") + MarkClass(kind) + "\">" + Escaped(name) + "</span>";
}

// The raw string is interrupted for the four mark rules, so that their class names come from
// MarkClass as those of the spans do. The "mi" bar is no TMarkKind and has its rule written out
// here; in the legend it needs a rule of its own to undo the padding given to the other spans.
std::string StyleSheet() {
  return R"(<style>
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
)" + MarkRule(TMarkKind::Missed) + MarkRule(TMarkKind::Garbled) + MarkRule(TMarkKind::Extra) +
         MarkRule(TMarkKind::WrongShift) + R"(.mi{display:inline-block;width:0;height:1.1em;vertical-align:text-bottom;border-left:3px solid #c00000;margin:0 1px}
.figures{display:flex;flex-wrap:wrap;gap:12px 40px;align-items:flex-start}
table{border-collapse:collapse}
th,td{border:1px solid #bbb;padding:2px 8px;text-align:right}
th{background:#f2f2f2;font-weight:600}
.l{text-align:left}
.chart text{font-size:12px;fill:#1a1a1a}
.error{color:#a00000}
</style>)";
}

std::string Legend() {
  return "<p class=\"legend\">Marks: " + MarkNameSpan(TMarkKind::Missed, true) + " " +
         MarkNameSpan(TMarkKind::Garbled, true) + " <span class=\"mi\"></span>missing here " +
         MarkNameSpan(TMarkKind::Extra, true) + " " + MarkNameSpan(TMarkKind::WrongShift, true) +
         " &mdash; point at a mark for what happened.</p>\n";
}

std::string Num(std::size_t n) { return std::to_string(n); }

// Holds references and a view, not copies, so it must not outlive the arguments it was made from;
// AppendFigures uses it up within one statement.
class TFigures {
 public:
  TFigures(std::string& out, const TAlignmentFigures& f, const TRates& rates, std::string_view sep)
      : out_(out), f_(f), rates_(rates), sep_(sep) {}

  // Each part closes the div it opens, on an early return too, so the three stand side by side in
  // the flex block.
  void Write() {
    out_ += "<div class=\"figures\">\n";
    Figures();
    Confusion();
    Bursts();
    out_ += "</div>\n";
  }

 private:
  // Both arguments go in as HTML, since callers pass entities and mark spans; plain text has to be
  // escaped before it comes here.
  void Row(const std::string& label, const std::string& value) {
    out_ += "<tr><th class=\"l\">" + label + "</th><td>" + value + "</td></tr>\n";
  }

  std::string Rate(double rate) const { return FormatRate(static_cast<float>(rate), sep_); }

  void Figures() {
    out_ += "<div><h3>Figures</h3><table class=\"numbers\">\n";
    Row("Characters sent", Num(f_.expected));
    Row("Errors (garbled + missed)", std::to_string(f_.errors));
    Row("Character error rate", FormatRate(rates_.cer, sep_));
    Row("CER, 95&nbsp;% interval", Rate(f_.cer95.low) + " to " + Rate(f_.cer95.high));
    Row("Bit error rate (estimated)", FormatRate(rates_.ber, sep_));
    Row(MarkNameSpan(TMarkKind::Garbled, false), Num(f_.garbled));
    std::string bits;
    // Two different five-bit codes differ in one to five bits, so counting starts at 1. Three
    // characters off by one bit and one off by two make the cell begin "1: 3 · 2: 1", and zero
    // counts are written too.
    for (std::size_t k = 1; k <= 5; ++k)
      bits += (k > 1 ? " &middot; " : "") + Num(k) + ":&nbsp;" + Num(f_.garbledByBits[k]);
    Row("Garbled, by differing bits", bits);
    // With nothing garbled there is no rate to give, so a dash takes its place.
    Row("Bit error rate on garbled ones", f_.garbled ? Rate(f_.garbledBitErrorRate) : "&ndash;");
    Row(MarkNameSpan(TMarkKind::Missed, false), Num(f_.missed));
    Row("Characters received", Num(f_.received));
    Row(MarkNameSpan(TMarkKind::Extra, false), Num(f_.extra));
    if (f_.unknown > 0)
      Row("Received without a code", Num(f_.unknown) + " (" + Num(f_.unknownGarbled) + " garbled)");
    Row(MarkNameSpan(TMarkKind::WrongShift, false), Num(f_.wrongShift));
    Row("Error bursts",
        Num(f_.bursts) + (f_.bursts ? ", the longest " + Num(f_.longestBurst) : ""));
    out_ += "</table></div>\n";
  }

  // Only the codes that were garbled or missed, and those they were garbled into.
  void Confusion() {
    out_ += "<div><h3>Confusion</h3>";
    // One pass picks both the rows and the columns to show. If code 3 was received as 5, row[3]
    // and column[5] are set; a code that was only missed sets its row alone and counts in the last
    // column.
    std::array<bool, 32> row{}, column{};
    for (std::size_t e = 0; e < 32; ++e) {
      row[e] = f_.missedByCode[e] != 0;
      for (std::size_t r = 0; r < 32; ++r)
        if (e != r && f_.confusion[e][r] != 0) row[e] = column[r] = true;
    }
    // A column is only ever set together with a row, so having no rows means having no columns
    // either.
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
      // Each row needs a cell for every kept column, an empty one included, or later counts would
      // slide under the wrong heading.
      for (std::uint8_t r = 0; r < 32; ++r) {
        if (!column[r]) continue;
        // A code can have both a row and a column, and the cell where they meet stays blank:
        // received as itself is no confusion.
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
    // An empty chart means there were no bursts, and a sentence stands in for it.
    const std::string chart = BurstChartSvg(f_.burstLengths);
    out_ += chart.empty() ? "<p>No errors.</p>" : chart;
    out_ += "</div>\n";
  }

  std::string& out_;
  const TAlignmentFigures& f_;
  const TRates& rates_;
  std::string_view sep_;
};

}  // namespace

// Other files' static initializers cannot count on these two being filled yet.
const std::string kStyle = StyleSheet();
const std::string kLegend = Legend();

void AppendTexts(std::string& out, const TText& expected, const TText& received,
                 const TAlignment& alignment, std::string_view receivedName) {
  // Nothing goes between the pre tags and the text, because white space there would show.
  out += "<div class=\"texts\">\n<div><h3>Sent</h3><pre class=\"sent\">";
  AppendMarkedText(out, expected, received, alignment, TSide::Sent);
  out += "</pre></div>\n<div><h3>Received: ";
  AppendEscaped(out, receivedName);
  out += "</h3><pre class=\"received\">";
  AppendMarkedText(out, expected, received, alignment, TSide::Received);
  out += "</pre></div>\n</div>\n";
}

void AppendFigures(std::string& out, const TAlignmentFigures& figures, const TRates& rates,
                   std::string_view decimalSeparator) {
  TFigures(out, figures, rates, decimalSeparator).Write();
}

}  // namespace varnock::html
