// The report as one page that needs nothing else (inline style and SVG, no script, nothing
// fetched), in the command line's page style: a chart per channel, then the curves' table,
// the crossings, the paired comparison and the printouts.

#include <set>

#include "report/Chart.h"
#include "html/Comparison.h"
#include "html/Escape.h"
#include "report/Format.h"
#include "report/Outputs.h"
#include "platform/Platform.h"

namespace varnock::sweep::report {
namespace {

using html::Escaped;

constexpr const char* kExtraStyle = R"(<style>
.cer-chart text{font-size:13px}
.cer-chart .chart-title{font-size:16px;font-weight:600}
.cer-chart .name{font-size:14px}
.cer-chart .level{font-weight:600}
figure{margin:8px 0 18px}
figcaption{font-size:14px;color:#333;max-width:62em}
.method{max-width:62em;color:#333}
.better{font-weight:600}
ul.verdicts{margin:4px 0 10px;padding-left:20px}
</style>)";

std::string Cell(const std::string& text, bool left = false) {
  return std::string(left ? "<td class=\"l\">" : "<td>") + Escaped(text) + "</td>";
}

std::string Header(std::initializer_list<const char*> names, std::size_t leftColumns) {
  std::string row = "<tr>";
  std::size_t k = 0;
  for (const char* name : names) row += std::string(k++ < leftColumns ? "<th class=\"l\">" : "<th>") + name + "</th>";
  return row + "</tr>\n";
}

std::string RateText(double rate) { return FormatRate(static_cast<float>(rate)); }

std::string IntervalText(const TInterval& interval) {
  return RateText(interval.low) + " &ndash; " + RateText(interval.high);
}

std::string SnrLabel(const TReport& report) {
  if (report.snrBandwidthHz) return "SNR in dB (noise in " + ShortNumber(*report.snrBandwidthHz) + " Hz)";
  return "SNR in dB";
}

void Intro(const TReport& report, std::string& page) {
  std::set<double> snrs;
  std::set<std::uint64_t> seeds;
  bool clean = false;
  for (const TRecording& r : report.recordings) {
    if (r.snrDb) snrs.insert(*r.snrDb);
    else clean = true;
    if (r.seed) seeds.insert(*r.seed);
  }
  page += "<p>Folder <code>" + Escaped(platform::Utf8FromPath(report.dir)) + "</code>: " +
          std::to_string(report.recordings.size()) + " recordings";
  if (!snrs.empty())
    page += ", SNR " + Escaped(SnrText(*snrs.begin())) + " to " + Escaped(SnrText(*snrs.rbegin())) + " dB";
  if (clean) page += snrs.empty() ? ", clean" : " and clean";
  if (!seeds.empty()) page += ", " + std::to_string(seeds.size()) + (seeds.size() == 1 ? " seed" : " seeds");
  page += ". Decoders: ";
  for (std::size_t d = 0; d < report.decoders.size(); ++d)
    page += (d > 0 ? ", " : "") + std::string("<code>") + Escaped(report.decoders[d]) + "</code>";
  if (report.decoders.empty()) page += "none";
  const std::size_t notScored = NotScored(report);
  page += ". " + std::to_string(report.printouts.size() - notScored) + " printouts scored";
  if (notScored > 0)
    page += ", <span class=\"error\">" + std::to_string(notScored) +
            " not (failed, missing or unreadable: see the last table)</span>";
  page += ".</p>\n";
}

void Charts(const TReport& report, std::string& page) {
  page += "<h2>CER against SNR</h2>\n";
  for (const std::string& channel : report.channels) {
    std::vector<TChartSeries> series;
    for (const TCurve& curve : report.curves) {
      if (curve.channel != channel) continue;
      TChartSeries s{report.decoders[curve.decoder], {}};
      for (const TPoint& p : curve.points) {
        if (p.recordings == 0) continue;
        const double cer = p.pooled.counts.Cer();
        const std::string at = p.snrDb ? SnrText(p.snrDb) + " dB" : "clean";
        s.points.push_back({p.snrDb, cer, p.pooled.cer95,
                            s.name + ", " + at + ": CER " + RateText(cer) + " (95 %: " + RateText(p.pooled.cer95.low) +
                                " to " + RateText(p.pooled.cer95.high) + "), " + std::to_string(p.recordings) +
                                (p.recordings == 1 ? " recording" : " recordings")});
      }
      series.push_back(std::move(s));
    }
    const std::string svg = CerChartSvg("Channel " + ChannelName(channel), SnrLabel(report), series);
    if (svg.empty()) continue;
    bool zero = false;
    for (const TChartSeries& s : series)
      for (const TChartPoint& p : s.points) zero = zero || p.cer == 0;
    page += "<figure>" + svg + "<figcaption>Bars: the 95 % interval of each point." +
            (zero ? " Points on the row marked 0 had no errors, which a log axis cannot show." : "") +
            "</figcaption></figure>\n";
  }
  page += "<p class=\"method\">" + Escaped(MethodText()) + "</p>\n";
}

void Curves(const TReport& report, std::string& page) {
  // Printouts left out of the points get a column only when there are any.
  const bool leftOut = NotScored(report) > 0;
  page += "<h2>Curves</h2>\n<table>\n<tr><th class=\"l\">Decoder</th><th class=\"l\">Channel</th><th>SNR</th>"
          "<th>Recordings</th><th>Chars</th><th>Errs</th><th>CER</th><th>95 % interval</th>" +
          std::string(leftOut ? "<th>Left out</th>" : "") + "</tr>\n";
  for (const TCurve& curve : report.curves)
    for (const TPoint& p : curve.points) {
      const TCounts& c = p.pooled.counts;
      page += "<tr>" + Cell(report.decoders[curve.decoder], true) + Cell(ChannelName(curve.channel), true) +
              Cell(SnrText(p.snrDb)) + Cell(std::to_string(p.recordings));
      if (p.recordings > 0)
        page += Cell(std::to_string(c.chars)) + Cell(std::to_string(c.errors)) +
                Cell(FormatRate(ComputeRates(c.chars, c.errors).cer)) + "<td>" + IntervalText(p.pooled.cer95) +
                "</td>";
      else
        page += "<td colspan=\"4\"></td>";
      if (leftOut) page += Cell(p.notScored > 0 ? std::to_string(p.notScored) : "");
      page += "</tr>\n";
    }
  page += "</table>\n";
}

void Crossings(const TReport& report, std::string& page) {
  page += "<h2>Where the CER falls to 1 % and to 5 %</h2>\n<table>\n" +
          Header({"Decoder", "Channel", "CER 1 %", "CER 5 %"}, 2);
  for (const TCurve& curve : report.curves)
    page += "<tr>" + Cell(report.decoders[curve.decoder], true) + Cell(ChannelName(curve.channel), true) +
            Cell(CrossingText(curve.crossings[0], curve)) + Cell(CrossingText(curve.crossings[1], curve)) + "</tr>\n";
  page += "</table>\n";
}

void PairedComparison(const TReport& report, std::string& page) {
  if (!report.comparison) {
    page += "<h2>Paired comparison</h2>\n<p>One decoder: nothing to compare.</p>\n";
    return;
  }
  const TComparison& c = *report.comparison;
  page += "<h2>Paired comparison: A = <code>" + Escaped(report.decoders[c.a]) + "</code>, B = <code>" +
          Escaped(report.decoders[c.b]) + "</code></h2>\n<p>CER of A minus CER of B over the recordings both " +
          "printed, with its 95 % bootstrap interval over the recordings (" + std::to_string(c.bootstrap.resamples) +
          " resamples).</p>\n<ul class=\"verdicts\">\n";
  for (const std::string& channel : report.channels)
    page += "<li>" + Escaped(VerdictSummary(c, channel, report)) + "</li>\n";
  page += "</ul>\n<table>\n" +
          Header({"Channel", "SNR", "Recordings", "CER A", "CER B", "A &minus; B", "95 % interval", "Verdict"}, 1);
  for (const TComparisonRow& row : c.rows) {
    const TPairedResult& r = row.result;
    const std::string interval =
        r.interval ? SignedRate(r.interval->low) + " to " + SignedRate(r.interval->high) : "one recording";
    page += "<tr>" + Cell(ChannelName(row.channel), true) + Cell(SnrText(row.snrDb)) +
            Cell(std::to_string(r.recordings)) + Cell(RateText(r.cerA)) + Cell(RateText(r.cerB)) +
            Cell(SignedRate(r.difference)) + Cell(interval) +
            (r.verdict == TVerdict::CannotTell ? "<td class=\"l\">"
                                               : "<td class=\"l better\">") +
            Escaped(VerdictText(r.verdict, report)) + "</td></tr>\n";
  }
  page += "</table>\n";
}

void Printouts(const TReport& report, std::string& page) {
  page += "<h2>Printouts</h2>\n<table>\n" +
          Header({"Decoder", "Recording", "Channel", "SNR", "Seed", "Chars", "Errs", "CER", "BER", "Extra",
                  "Unknown", "Time", "Status"},
                 3);
  for (const TPrintout& p : report.printouts) {
    const TRecording& r = report.recordings[p.recording];
    page += "<tr>" + Cell(report.decoders[p.decoder], true) + Cell(r.id, true) + Cell(ChannelName(r.channel.name), true) +
            Cell(SnrText(r.snrDb)) + Cell(r.seed ? std::to_string(*r.seed) : "");
    if (p.Scored())
      page += Cell(std::to_string(p.chars)) + Cell(std::to_string(p.errors)) + Cell(FormatRate(p.rates.cer)) +
              Cell(FormatRate(p.rates.ber)) + Cell(std::to_string(p.extra)) + Cell(std::to_string(p.unknown));
    else
      page += "<td colspan=\"6\"></td>";
    page += Cell(p.seconds ? Fixed(*p.seconds, 2) + " s" : "");
    const std::string status = StatusName(p.status) + (p.problem.empty() ? "" : ": " + p.problem);
    page += p.Scored() ? Cell(status, true) : "<td class=\"l error\">" + Escaped(status) + "</td>";
    page += "</tr>\n";
  }
  page += "</table>\n";
}

}  // namespace

std::string HtmlPage(const TReport& report) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
      std::string(kHtmlSignature) + "\n<title>Decoder sweep: " +
      Escaped(platform::Utf8FromPath(report.dir)) + "</title>\n" + html::kStyle + "\n" + kExtraStyle +
      "\n</head>\n<body>\n<h1>Decoder sweep</h1>\n";
  Intro(report, page);
  Charts(report, page);
  Curves(report, page);
  Crossings(report, page);
  PairedComparison(report, page);
  Printouts(report, page);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace varnock::sweep::report
