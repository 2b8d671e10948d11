// The report as one page that needs nothing else (inline style and SVG, no script, nothing
// fetched), in the command line's page style: a chart per channel, then the curves' table,
// the crossings, the paired comparison and the printouts.

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "html/ComparisonView.h"
#include "html/Escape.h"
#include "platform/Platform.h"
#include "report/Chart.h"
#include "report/Format.h"
#include "report/LimitsPage.h"
#include "report/Outputs.h"

namespace varnock::sweep::report {
namespace {

using html::Escaped;

// Builds the page by appending to one string: HtmlPage writes the head, then hands the report and
// that string to one section function after another, and each adds its own block. The report is
// only read, so pointers and references into it hold while the page is built. Text from the report
// is escaped on its way in, mostly by Cell, while Header and IntervalText deal in ready markup.
// Several tables have optional columns; their header and rows test the same condition, and a
// change to one needs the same change in the other.
constexpr const char* kExtraStyle = R"(<style>
.cer-chart text{font-size:13px}
.cer-chart .chart-title{font-size:16px;font-weight:600}
.cer-chart .name{font-size:14px}
.cer-chart .level{font-weight:600}
.cer-chart .limit-name{font-style:italic}
figure{margin:8px 0 18px}
figcaption{font-size:14px;color:#333;max-width:62em}
.method{max-width:62em;color:#333}
.better{font-weight:600}
ul.verdicts{margin:4px 0 10px;padding-left:20px}
</style>)";

// Takes plain text, not markup: an entity such as &ndash; would be escaped again and show as
// typed, so cells that hold markup are put together by hand at the caller.
std::string Cell(const std::string& text, bool left = false) {
  return std::string(left ? "<td class=\"l\">" : "<td>") + Escaped(text) + "</td>";
}

// The names go in unescaped, which lets a caller pass "A &minus; B", so they must be fixed text
// and not names from a report. `leftColumns` should match the leading cells that the rows pass
// with `left` set.
std::string Header(const std::vector<std::string>& names, std::size_t leftColumns) {
  std::string row = "<tr>";
  std::size_t k = 0;
  for (const std::string& name : names) row += (k++ < leftColumns ? "<th class=\"l\">" : "<th>") + name + "</th>";
  return row + "</tr>\n";
}

// The cast brings the pooled double rates to the single precision that FormatRate is also given
// for single printouts.
std::string RateText(double rate) { return FormatRate(static_cast<float>(rate)); }

// Returns markup (the dash is an entity), so it goes straight between the td tags; Cell would
// escape the ampersand.
std::string IntervalText(const TInterval& interval) {
  return RateText(interval.low) + " &ndash; " + RateText(interval.high);
}

// A cell "Value" (the place on a channel's axis) in reports that have one.
std::string ValueCell(const TReport& report, const std::string& text) { return HasAxis(report) ? Cell(text) : ""; }
// `names` with "Value" before "SNR" in reports that have one.
std::vector<std::string> WithValue(const TReport& report, std::vector<std::string> names) {
  // Rows must put ValueCell directly before their SNR cell to line up with this. Both ask HasAxis,
  // so a report without an axis gets neither the heading nor the cell. Without an "SNR" in
  // `names`, "Value" would land at the end.
  if (HasAxis(report)) names.insert(std::find(names.begin(), names.end(), "SNR"), "Value");
  return names;
}

// The bandwidth belongs in the label because an SNR has no fixed meaning without the band its
// noise is measured in.
std::string SnrLabel(const TReport& report) {
  if (report.snrBandwidthHz) return "SNR in dB (noise in " + ShortNumber(*report.snrBandwidthHz) + " Hz)";
  return "SNR in dB";
}

// Sums up the folder in one paragraph. The sets drop duplicates and keep their values sorted, so
// the first and last SNR are the ends of the range and the size of `seeds` is the number of
// different seeds.
void Intro(const TReport& report, std::string& page) {
  std::set<double> snrs;
  std::set<std::uint64_t> seeds;
  bool clean = false;
  std::size_t noise = 0;
  for (const TRecording& r : report.recordings) {
    // Noise alone counts in the total but not in the SNR range, the clean flag or the seeds.
    // Without the skip, a noise recording that has no SNR would be announced as clean.
    if (r.NoSignal()) {
      ++noise;
      continue;
    }
    // A recording with a signal but no SNR is what counts as clean.
    if (r.snrDb) snrs.insert(*r.snrDb);
    else clean = true;
    if (r.seed) seeds.insert(*r.seed);
  }
  // The path is turned into UTF-8 before escaping because the page declares that charset.
  page += "<p>Folder <code>" + Escaped(platform::Utf8FromPath(report.dir)) + "</code>: " +
          std::to_string(report.recordings.size()) + " recordings";
  // A sweep along an axis has one SNR per curve: "SNR 5 dB", not "5 to 5".
  if (snrs.size() == 1 && HasAxis(report))
    page += ", SNR " + Escaped(SnrText(*snrs.begin())) + " dB";
  else if (!snrs.empty())
    page += ", SNR " + Escaped(SnrText(*snrs.begin())) + " to " + Escaped(SnrText(*snrs.rbegin())) + " dB";
  // With SNRs this reads "SNR -10 to 5 dB and clean"; with clean recordings alone the phrase
  // stands by itself as ", clean".
  if (clean) page += snrs.empty() ? ", clean" : " and clean";
  if (!seeds.empty()) page += ", " + std::to_string(seeds.size()) + (seeds.size() == 1 ? " seed" : " seeds");
  if (noise > 0) page += "; " + std::to_string(noise) + " of them noise alone";
  page += ". Decoders: ";
  for (std::size_t d = 0; d < report.decoders.size(); ++d)
    page += (d > 0 ? ", " : "") + std::string("<code>") + Escaped(report.decoders[d]) + "</code>";
  if (report.decoders.empty()) page += "none";
  // The count of failures is taken off the total: 40 printouts with 3 not scored give "37
  // printouts scored, 3 not (...)".
  const std::size_t notScored = NotScored(report);
  page += ". " + std::to_string(report.printouts.size() - notScored) + " printouts scored";
  if (notScored > 0)
    page += ", <span class=\"error\">" + std::to_string(notScored) +
            " not (failed, missing or unreadable: see the last table)</span>";
  page += ".</p>\n";
}

// Draws two figures per channel, the CER and the extra characters, from a single pass over the
// channel's curves, so both have the same series in the same order and points at the same places.
void Charts(const TReport& report, std::string& page) {
  if (report.curves.empty()) return;  // noise alone: nothing was sent
  page += HasAxis(report) ? "<h2>CER against SNR or the channel's axis</h2>\n" : "<h2>CER against SNR</h2>\n";
  for (const std::string& channel : report.channels) {
    std::vector<TChartSeries> series, extra;
    // Start values that the first point with a place on the x axis replaces. Clean points have
    // none and leave them alone, so a channel with clean points only keeps a minimum above its
    // maximum, an empty range.
    double snrMin = 1e300, snrMax = -1e300;
    // Stays null for a channel measured over SNR. Otherwise it points at the axis of the last
    // matching curve, which labels the whole chart, so a channel's curves are expected to share
    // one axis.
    const TCurveAxis* axis = nullptr;
    for (const TCurve& curve : report.curves) {
      if (curve.channel != channel) continue;
      if (curve.axis) axis = &*curve.axis;
      TChartSeries s{report.decoders[curve.decoder], {}};
      TChartSeries e{report.decoders[curve.decoder], {}};
      for (const TPoint& p : curve.points) {
        // A point where no recording was scored has no CER to plot. The Curves table still lists
        // it, with blank cells.
        if (p.recordings == 0) continue;
        const double cer = p.pooled.counts.Cer();
        const std::string at = PointText(p, curve);
        const std::string recordings =
            std::to_string(p.recordings) + (p.recordings == 1 ? " recording" : " recordings");
        s.points.push_back({p.X(), cer, p.pooled.cer95,
                            s.name + ", " + at + ": CER " + RateText(cer) + " (95 %: " + RateText(p.pooled.cer95.low) +
                                " to " + RateText(p.pooled.cer95.high) + "), extra per sent " +
                                ExtraText(p.ExtraPerSent()) + ", " + recordings});
        const double perSent = p.ExtraPerSent();
        // The point type wants an interval, and this count has none, so both ends are the value
        // itself; the chart below is drawn with its bars off.
        e.points.push_back({p.X(), perSent, {perSent, perSent},
                            e.name + ", " + at + ": " + ExtraText(perSent) + " extra per sent character (" +
                                std::to_string(p.extra) + " extra, " + std::to_string(p.pooled.counts.chars) +
                                " sent), " + recordings});
        if (p.X()) {
          snrMin = std::min(snrMin, *p.X());
          snrMax = std::max(snrMax, *p.X());
        }
      }
      series.push_back(std::move(s));
      extra.push_back(std::move(e));
    }
    const TChannelLimit& limit = LimitOf(report, channel);
    TChartOptions options;
    // Along an axis there is neither a closed form nor an Eb/N0 scale: the SNR is fixed.
    if (!axis) options.references = LimitCurves(limit, snrMin, snrMax);
    // On a logarithmic scale the two measures differ by a constant, 10 log10(bandwidth / baud):
    // 3000 Hz over 45.45 baud is a ratio of 66.0, so Eb/N0 is the SNR + 18.20 dB. The baud and the
    // bandwidth are read without a check, so a limit that has the offset must have both.
    if (limit.ebN0MinusSnrDb && !axis) {
      options.ebN0MinusSnrDb = limit.ebN0MinusSnrDb;
      // 45.45 baud (the 22 ms bit) as people write it, not as 45.454544.
      std::string baud = Fixed(*limit.baud, 2);
      while (baud.back() == '0') baud.pop_back();
      // The point ends the loop above, so zeros before it survive: 50 goes from "50.00" to "50."
      // and here to "50", while 45.4545 is already "45.45".
      if (baud.back() == '.') baud.pop_back();
      options.ebN0Label = "Eb/N0 in dB (SNR + " + Fixed(*limit.ebN0MinusSnrDb, 2) + " dB: " +
                          ShortNumber(*limit.bandwidthHz) + " Hz over " + baud + " baud)";
    }
    const std::string xLabel = axis ? axis->label : SnrLabel(report);
    const std::string svg = ChartSvg("Channel " + ChannelName(channel), xLabel, series, options);
    // An empty chart skips the channel's second figure as well as its first.
    if (svg.empty()) continue;
    // Set when a point has a CER of exactly 0, so the caption explains the row marked 0 only where
    // a point sits on it.
    bool zero = false;
    for (const TChartSeries& s : series)
      for (const TChartPoint& p : s.points) zero = zero || p.cer == 0;
    page += "<figure>" + svg + "<figcaption>Bars: the 95 % interval of each point." +
            (zero ? " Points on the row marked 0 had no errors, which a log axis cannot show." : "") +
            (axis ? AxisCaption(report, *axis) : LimitCaption(report, limit)) + "</figcaption></figure>\n";

    // What the same decoders printed beyond the text, on the same SNR axis.
    TChartOptions extraOptions;
    // The level line and the reference curves are about the CER and would mean nothing against a
    // count of extra characters, so this chart starts from fresh options and takes over none of
    // those above.
    extraOptions.valueLabel = "extra per sent";
    extraOptions.levelLine = false;
    extraOptions.bars = false;
    extraOptions.plotHeight = 170;
    // Same test as `zero` above; `cer` holds the extra per sent character in these series.
    bool none = false;
    for (const TChartSeries& s : extra)
      for (const TChartPoint& p : s.points) none = none || p.cer == 0;
    page += "<figure>" + ChartSvg("Channel " + ChannelName(channel) + ": extra printed characters per sent character",
                                  xLabel, extra, extraOptions) +
            "<figcaption>Characters printed that stand for no sent one (free in the count), per character sent, "
            "pooled as the CER is." + (none ? " Points on the row marked 0 printed none." : "") +
            "</figcaption></figure>\n";
  }
  page += "<p class=\"method\">" + Escaped(MethodText()) + "</p>\n";
  if (HasAxis(report)) page += "<p class=\"method\">" + Escaped(AxisRuleText()) + "</p>\n";
}

// An impairment's fields as the manifest names them, numbers by the unit their key ends in
// ("delay_ms": "delay", "ms"); the explanatory texts ("..._is") left out.
class TFieldList final : public TFieldWriter {
 public:
  // Either `number` is set and `text` is empty, or `number` is unset and `text` is the value;
  // readers tell the two apart by `number`.
  struct TField {
    std::string key;
    std::optional<double> number;
    std::string text;
  };
  // In the order Describe writes them, which is the order the page shows.
  std::vector<TField> fields;
  void Number(const char* key, double value) override { fields.push_back({key, value, ""}); }
  // The length test comes first because `k.size() - 3` would wrap round for a shorter key, and
  // compare throws when its start lies past the end.
  void Text(const char* key, const std::string& value) override {
    const std::string k = key;
    if (k.size() > 3 && k.compare(k.size() - 3, 3, "_is") == 0) return;
    if (k == "holds") return;
    fields.push_back({k, std::nullopt, value});
  }
};

// "delay_ms" as "delay" and "ms".
std::pair<std::string, std::string> FieldNameAndUnit(std::string key) {
  // The first ending that fits wins. None of these is the tail of another ("_ms" does not end in
  // "_s"), so their order does not matter; an added "_per_s" would have to stand before "_s".
  // "drift_hz_per_min" gives "drift" and "Hz/min".
  static const std::pair<const char*, const char*> kUnits[] = {
      {"_hz_per_min", "Hz/min"}, {"_pct", "%"}, {"_ms", "ms"}, {"_hz", "Hz"}, {"_db", "dB"}, {"_s", "s"}};
  std::string unit;
  for (const auto& [tail, name] : kUnits) {
    const std::string t = tail;
    // Strictly longer, so that a key made of nothing but an ending keeps its name instead of
    // becoming empty.
    if (key.size() > t.size() && key.compare(key.size() - t.size(), t.size(), t) == 0) {
      key.resize(key.size() - t.size());
      unit = name;
      break;
    }
  }
  // Here the whole key is the name, with no ending to cut off, so it keeps its label and only
  // gains a unit.
  if (key == "baud") unit = "Bd";
  std::replace(key.begin(), key.end(), '_', ' ');
  return {key, unit};
}

// What each channel's chain is, impairment by impairment with its numbers and their units;
// a number that differs between the channel's recordings (its axis) as the range it takes.
void Channels(const TReport& report, std::string& page) {
  if (report.channels.empty()) return;
  page += "<h2>Channels</h2>\n<table>\n" + Header({"Channel", "Impairments, in order, before the receiver"}, 2);
  for (const std::string& name : report.channels) {
    // The chains of all recordings on this channel. The first one decides which impairments and
    // fields are shown and supplies the texts; the others can only widen the numbers.
    std::vector<const TChannel*> chains;
    for (const TRecording& r : report.recordings)
      if (r.channel.name == name) chains.push_back(&r.channel);
    std::string text;
    // The empty test must come first, since front() on an empty vector is undefined.
    if (chains.empty() || !chains.front()->known) {
      text = "not known to this program";
    } else if (chains.front()->impairments.empty()) {
      text = "none: white noise alone";
    } else {
      for (std::size_t i = 0; i < chains.front()->impairments.size(); ++i) {
        TFieldList first;
        chains.front()->impairments[i]->Describe(first);
        std::string part = std::string(chains.front()->impairments[i]->Model());
        for (std::size_t f = 0; f < first.fields.size(); ++f) {
          const auto& field = first.fields[f];
          const auto [label, unit] = FieldNameAndUnit(field.key);
          part += (f == 0 ? ": " : ", ") + label + " ";
          if (!field.number) {
            part += field.text;
            continue;
          }
          // Starts as the first chain's value and grows over the others: delays of 2, 4 and 3 end
          // as 2 and 4. Impairments are matched by position and fields by key.
          double low = *field.number, high = *field.number;
          for (const TChannel* chain : chains) {
            // A chain with fewer impairments has nothing at this position and is passed over.
            if (chain->impairments.size() <= i) continue;
            TFieldList other;
            chain->impairments[i]->Describe(other);
            for (const auto& o : other.fields)
              if (o.key == field.key && o.number) {
                low = std::min(low, *o.number);
                high = std::max(high, *o.number);
              }
          }
          // A delay_ms between 2 and 4 reads "delay 2 to 4 ms"; one that never changes has equal
          // ends and reads "delay 2 ms".
          part += ShortNumber(low) + (high > low ? " to " + ShortNumber(high) : "") + (unit.empty() ? "" : " " + unit);
        }
        text += (text.empty() ? "" : "; then ") + part;
      }
    }
    page += "<tr>" + Cell(ChannelName(name), true) + Cell(text, true) + "</tr>\n";
  }
  page += "</table>\n";
}

void Curves(const TReport& report, std::string& page) {
  if (report.curves.empty()) return;
  // Printouts left out of the points get a column only when there are any.
  const bool leftOut = NotScored(report) > 0;
  // Any column pushed here needs a cell under the same condition in the row loop. "Left out" goes
  // before "Extra/sent" in both.
  std::vector<std::string> header = {"Decoder", "Channel", "SNR", "Recordings",
                                     "Chars", "Errs", "CER", "95 % interval"};
  if (leftOut) header.push_back("Left out");
  header.push_back("Extra/sent");
  page += "<h2>Curves</h2>\n<table>\n" + Header(WithValue(report, std::move(header)), 2);
  for (const TCurve& curve : report.curves)
    for (const TPoint& p : curve.points) {
      const TCounts& c = p.pooled.counts;
      // In a report that mixes both kinds of curve, one without an axis still gets an empty Value
      // cell; otherwise its later cells would slip one column to the left.
      page += "<tr>" + Cell(report.decoders[curve.decoder], true) + Cell(ChannelName(curve.channel), true) +
              ValueCell(report, curve.axis ? PointText(p, curve) : "") + Cell(SnrText(p.snrDb)) +
              Cell(std::to_string(p.recordings));
      // The blank cell spans the four columns Chars, Errs, CER and interval, so its colspan
      // changes with them.
      if (p.recordings > 0)
        page += Cell(std::to_string(c.chars)) + Cell(std::to_string(c.errors)) +
                Cell(FormatRate(ComputeRates(c.chars, c.errors).cer)) + "<td>" + IntervalText(p.pooled.cer95) +
                "</td>";
      else
        page += "<td colspan=\"4\"></td>";
      if (leftOut) page += Cell(p.notScored > 0 ? std::to_string(p.notScored) : "");
      page += Cell(p.recordings > 0 ? ExtraText(p.ExtraPerSent()) : "");
      page += "</tr>\n";
    }
  page += "</table>\n";
}

void Crossings(const TReport& report, std::string& page) {
  if (report.curves.empty()) return;
  const bool noise = !report.falsePrinting.empty(), axis = HasAxis(report);
  // Index 0 of the crossings and of FromIdeal fills the 1 % columns and index 1 the 5 % columns,
  // so these headings depend on the order of the crossing levels.
  std::vector<std::string> header = {"Decoder", "Channel", "CER 1 %", "CER 5 %", "1 % from ideal", "5 % from ideal"};
  if (axis) header.push_back("Limit");
  header.push_back("Floor");
  if (noise) header.push_back("On noise, per minute");
  page += std::string(axis ? "<h2>Where the CER reaches 1 % and 5 %</h2>\n"
                           : "<h2>Where the CER falls to 1 % and to 5 %</h2>\n") +
          "<table>\n" + Header(header, 2);
  for (const TCurve& curve : report.curves) {
    page += "<tr>" + Cell(report.decoders[curve.decoder], true) + Cell(ChannelName(curve.channel), true) +
            Cell(CrossingText(curve.crossings[0], curve)) + Cell(CrossingText(curve.crossings[1], curve)) +
            Cell(DistanceText(FromIdeal(report, curve, 0), curve.Unit())) +
            Cell(DistanceText(FromIdeal(report, curve, 1), curve.Unit()));
    if (axis) page += Cell(LimitSourceText(LimitSourceOf(report, curve)));
    page += Cell(FloorText(curve));
    // Looked up by the decoder's number, so whenever `falsePrinting` is not empty it must hold an
    // entry for each decoder, in the order of `report.decoders`.
    if (noise) page += Cell(Fixed(report.falsePrinting[curve.decoder].all.PerMinute(), 1));
    page += "</tr>\n";
  }
  page += "</table>\n<p class=\"method\">" + Escaped(DistanceRuleText()) + " " + Escaped(FloorRuleText()) + "</p>\n";
}

void FalsePrinting(const TReport& report, std::string& page) {
  if (report.falsePrinting.empty()) return;
  page += "<h2>Printed on noise alone</h2>\n<p class=\"method\">Recordings of the noise channel carry no "
          "signal: everything a decoder prints on them is false. The level is the SNR the noise was set for "
          "(as loud as for the signal at that SNR).</p>\n<table>\n" +
          Header(kFalsePrintingColumns, 1);
  // The empty string leaves the last column blank where no recording was scored. Rows come with as
  // many texts as kFalsePrintingColumns has names.
  for (const std::vector<std::string>& row : FalsePrintingRows(report, "")) {
    page += "<tr>";
    for (std::size_t i = 0; i < row.size(); ++i) page += Cell(row[i], i == 0);
    page += "</tr>\n";
  }
  page += "</table>\n";
}

void PairedComparison(const TReport& report, std::string& page) {
  if (!report.paired) {
    page += "<h2>Paired comparison</h2>\n<p>One decoder: nothing to compare.</p>\n";
    return;
  }
  if (report.channels.empty()) return;  // noise alone: no recording to compare on
  const TPairedTest& c = *report.paired;
  page += "<h2>Paired comparison: A = <code>" + Escaped(report.decoders[c.a]) + "</code>, B = <code>" +
          Escaped(report.decoders[c.b]) + "</code></h2>\n<p>CER of A minus CER of B over the recordings both " +
          "printed, with its 95 % bootstrap interval over the recordings (" + std::to_string(c.bootstrap.resamples) +
          " resamples). " + Escaped(VerdictRuleText()) + "</p>\n<ul class=\"verdicts\">\n";
  for (const std::string& channel : report.channels)
    page += "<li>" + Escaped(VerdictSummary(c, channel, report)) + "</li>\n";
  page += "</ul>\n";
  // The test stands after the verdict list, so a comparison without rows still shows its line per
  // channel.
  if (c.rows.empty()) return;  // the summaries say no recording was printed by both
  page += "<table>\n" +
          Header(WithValue(report, {"Channel", "SNR", "Recordings", "CER A", "CER B", "A &minus; B", "95 % interval",
                                    "Verdict", "Extra/sent A", "Extra/sent B", "With extra: A &minus; B",
                                    "95 % interval", "With chance: A &minus; B", "95 % interval"}),
                 1);
  // Only an outright win is set in bold. Fewer errors bought with more extra characters, or not
  // beyond chance, stays plain like "cannot tell". The last columns give the same difference again
  // with extra characters and with chance counted in.
  for (const TPairedRow& row : c.rows) {
    const TPairedResult& r = row.result;
    page += "<tr>" + Cell(ChannelName(row.channel), true) +
            ValueCell(report, row.axis ? AxisValueText(*row.axis) : "") + Cell(SnrText(row.snrDb)) +
            Cell(std::to_string(r.recordings)) + Cell(RateText(r.cerA)) + Cell(RateText(r.cerB)) +
            Cell(SignedRate(r.difference)) + Cell(SignedInterval(r.interval)) +
            (r.verdict != TVerdict::ABetter && r.verdict != TVerdict::BBetter ? "<td class=\"l\">"
                                               : "<td class=\"l better\">") +
            Escaped(VerdictText(r.verdict, report)) + "</td>" + Cell(ExtraText(r.extraA)) +
            Cell(ExtraText(r.extraB)) + Cell(SignedRate(r.withExtraDifference)) +
            Cell(SignedInterval(r.withExtraInterval)) + Cell(SignedRate(r.withChanceDifference)) +
            Cell(SignedInterval(r.withChanceInterval)) + "</tr>\n";
  }
  page += "</table>\n";
}

void Printouts(const TReport& report, std::string& page) {
  page += "<h2>Printouts</h2>\n<table>\n" +
          Header(WithValue(report, {"Decoder", "Recording", "Channel", "SNR", "Seed", "Chars", "Errs", "CER", "BER",
                                    "Extra", "Unknown", "Time", "Status"}),
                 3);
  for (const TPrintout& p : report.printouts) {
    const TRecording& r = report.recordings[p.recording];
    page += "<tr>" + Cell(report.decoders[p.decoder], true) + Cell(r.id, true) + Cell(ChannelName(r.channel.name), true) +
            ValueCell(report, r.axis ? AxisValueText(*r.axis) : "") + Cell(SnrText(r.snrDb)) +
            Cell(r.seed ? std::to_string(*r.seed) : "");
    // The six cells Chars to Unknown are there in either case: filled one by one for a scored
    // printout, or as one blank cell spanning six.
    const bool sent = !r.NoSignal();  // noise alone has no CER
    if (p.Scored())
      page += Cell(std::to_string(p.chars)) + Cell(std::to_string(p.errors)) +
              Cell(sent ? FormatRate(p.rates.cer) : "") + Cell(sent ? FormatRate(p.rates.ber) : "") +
              Cell(std::to_string(p.extra)) + Cell(std::to_string(p.unknown));
    else
      page += "<td colspan=\"6\"></td>";
    page += Cell(p.seconds ? Fixed(*p.seconds, 2) + " s" : "");
    // The problem is joined on before escaping, so the whole status is escaped once, either by
    // Cell or by the error cell.
    const std::string status = StatusName(p.status) + (p.problem.empty() ? "" : ": " + p.problem);
    page += p.Scored() ? Cell(status, true) : "<td class=\"l error\">" + Escaped(status) + "</td>";
    page += "</tr>\n";
  }
  page += "</table>\n";
}

}  // namespace

// kExtraStyle follows the shared style because, of two CSS rules with equal weight, the later one
// wins.
std::string HtmlPage(const TReport& report) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
      std::string(kHtmlSignature) + "\n<title>Decoder sweep: " +
      Escaped(platform::Utf8FromPath(report.dir)) + "</title>\n" + html::kStyle + "\n" + kExtraStyle +
      "\n</head>\n<body>\n<h1>Decoder sweep</h1>\n";
  // Intro sends the reader to "the last table" for printouts that were not scored, so Printouts
  // has to stay the last section with a table.
  Intro(report, page);
  Charts(report, page);
  LimitsSection(report, page);
  Channels(report, page);
  Curves(report, page);
  Crossings(report, page);
  FalsePrinting(report, page);
  PairedComparison(report, page);
  Printouts(report, page);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace varnock::sweep::report
