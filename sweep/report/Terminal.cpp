// The report as plain text: the printouts first, then the summaries, so that the curves,
// crossings and verdicts are what a terminal shows at the end.

#include <algorithm>
#include <vector>

#include "report/Format.h"
#include "report/Outputs.h"

namespace varnock::sweep::report {
namespace {

// Columns padded to their widest cell: text to the left, numbers to the right; the last
// column is not padded, so a long status does not widen the others.
class TTextTable {
 public:
  // `align`: one 'l' or 'r' per column.
  TTextTable(std::vector<std::string> header, std::string align) : align_(std::move(align)) {
    // The header is row 0, so its titles count towards the column widths like the cells below
    // them.
    rows_.push_back(std::move(header));
  }
  void Add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

  // Works in two passes: the first finds each column's widest cell, the second pads to it. Under
  // the right-aligned title "Seed" a cell "7" becomes "   7". A row may have fewer cells than
  // `align_` has letters but not more, since `width` and `align_` are both indexed by the cell's
  // position.
  void Write(std::ostream& out) const {
    std::vector<std::size_t> width(align_.size(), 0);
    for (const auto& row : rows_)
      for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], Length(row[c]));
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0) line += "  ";
        // The subtraction cannot wrap below zero, because the width is the maximum over these same
        // rows.
        const std::string pad(width[c] - Length(row[c]), ' ');
        const bool last = c + 1 == row.size();
        // A right-aligned last cell still gets its padding, which stands in front and lines the
        // numbers up; a left-aligned last cell goes without, so the line has no trailing spaces.
        line += align_[c] == 'r' ? pad + row[c] : row[c] + (last ? "" : pad);
      }
      out << line << '\n';
    }
  }

 private:
  // Characters, not bytes: names may be UTF-8.
  static std::size_t Length(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx): "é" is C3 A9, the
    // A9 is skipped, and the length is 1.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

  // One letter per column: 'r' pads in front, and Write treats any other letter as left-aligned.
  std::string align_;
  std::vector<std::vector<std::string>> rows_;
};

// With a channel along an axis other than the SNR, a column "Value" after column `at`:
// the place on the axis, "-" elsewhere.
void AddValueColumn(const TReport& report, std::vector<std::string>& row, std::size_t at, std::string value) {
  // The condition depends on the report and not on the row, so within a table either the header
  // and all rows get the cell or none do. `at` must be the same for all of them and no larger than
  // the row's size.
  if (HasAxis(report)) row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
}
// The counterpart of AddValueColumn for the alignment letters: same condition, same `at`. For the
// paired table, "lrrrrrllrrrlrl" with `at` 1 grows from 14 letters to 15, matching its 14 titles
// plus "Value".
std::string ValueAlign(const TReport& report, std::string align, std::size_t at) {
  if (HasAxis(report)) align.insert(at, 1, 'r');
  return align;
}
std::string ValueOf(const std::optional<TAxisPoint>& axis) { return axis ? AxisValueText(*axis) : "-"; }

// Writes one row per printout, in the report's order. Printouts that were not scored are listed
// too, with dashes for their figures and the reason in the last column.
void Printouts(const TReport& report, std::ostream& out) {
  std::vector<std::string> header = {"Decoder", "Recording", "Channel", "SNR", "Seed", "Chars", "Errs",
                                     "CER", "BER", "Extra", "Unknown", "Time", "Status"};
  AddValueColumn(report, header, 3, "Value");
  TTextTable table(std::move(header), ValueAlign(report, "lllrrrrrrrrrl", 3));
  for (const TPrintout& p : report.printouts) {
    const TRecording& r = report.recordings[p.recording];
    std::vector<std::string> row = {report.decoders[p.decoder], r.id, ChannelName(r.channel.name), SnrText(r.snrDb),
                                    r.seed ? std::to_string(*r.seed) : "-"};
    AddValueColumn(report, row, 3, ValueOf(r.axis));
    if (p.Scored()) {
      // Noise alone has no CER: nothing was sent.
      const bool sent = !r.NoSignal();
      // The elements of a braced list are const, so the loop takes a copy of each cell and moves
      // that copy into the row.
      for (std::string cell : {std::to_string(p.chars), std::to_string(p.errors),
                               sent ? FormatRate(p.rates.cer) : "-", sent ? FormatRate(p.rates.ber) : "-",
                               std::to_string(p.extra), std::to_string(p.unknown)})
        row.push_back(std::move(cell));
    } else {
      // Six dashes stand for the six cells of the branch above; the two must change together, or
      // Time and Status slide under the wrong titles.
      row.insert(row.end(), 6, "-");
    }
    row.push_back(p.seconds ? Fixed(*p.seconds, 2) + " s" : "-");
    row.push_back(StatusName(p.status) + (p.problem.empty() ? "" : ": " + p.problem));
    table.Add(std::move(row));
  }
  table.Write(out);
}

void Curves(const TReport& report, std::ostream& out) {
  if (report.curves.empty()) return;  // noise alone: nothing was sent
  out << (HasAxis(report) ? "\nCER against SNR or the channel's axis (Value)" : "\nCER against SNR")
      << ", pooled over seeds, with 95 % Wilson intervals";
  // Summarise leaves the bandwidth empty when the noisy recordings of a signal disagree about it,
  // so it is named here just when one figure holds for all of them.
  if (report.snrBandwidthHz) out << " (noise in " << ShortNumber(*report.snrBandwidthHz) << " Hz)";
  out << '\n';
  // Printouts that failed or are missing are left out of the points; a column says so
  // only when there are any.
  const bool leftOut = NotScored(report) > 0;
  std::vector<std::string> header = {"Decoder", "Channel", "SNR", "Recordings", "Chars", "Errs", "CER",
                                     "95 % interval"};
  if (leftOut) header.push_back("Left out");
  header.push_back("Extra/sent");
  AddValueColumn(report, header, 2, "Value");
  // The longer string has one more 'l', for "Left out". Neither string includes the Value column,
  // which ValueAlign adds.
  TTextTable table(std::move(header), ValueAlign(report, leftOut ? "llrrrrrllr" : "llrrrrrlr", 2));
  for (const TCurve& curve : report.curves)
    for (const TPoint& p : curve.points) {
      // `recordings` counts the scored printouts alone: of three recordings at one SNR with one
      // failed decode, the row shows 2 here and "1 not scored" under "Left out".
      std::vector<std::string> row = {report.decoders[curve.decoder], ChannelName(curve.channel), SnrText(p.snrDb),
                                      std::to_string(p.recordings)};
      AddValueColumn(report, row, 2, curve.axis ? PointText(p, curve) : "-");
      // Points are made from the recordings, not from the printouts, so one where this decoder has
      // nothing scored still gets a row, with dashes for the four figures.
      if (p.recordings > 0) {
        const TCounts& c = p.pooled.counts;
        // The rate comes from the pooled counts and is not a mean of the recordings' rates: 2
        // errors in 100 characters and none in 300 give 2 / 400 = 0.5 %, where the mean would be 1
        // %.
        row.insert(row.end(), {std::to_string(c.chars), std::to_string(c.errors),
                               FormatRate(ComputeRates(c.chars, c.errors).cer),
                               FormatRate(static_cast<float>(p.pooled.cer95.low)) + " to " +
                                   FormatRate(static_cast<float>(p.pooled.cer95.high))});
      } else {
        row.insert(row.end(), 4, "-");
      }
      // The cell is added even when empty, to keep "Extra/sent" in its own column.
      if (leftOut) row.push_back(p.notScored > 0 ? std::to_string(p.notScored) + " not scored" : "");
      row.push_back(p.recordings > 0 ? ExtraText(p.ExtraPerSent()) : "-");
      table.Add(std::move(row));
    }
  table.Write(out);
}

// Writes one row per curve, that is per decoder and channel. Crossings 0 and 1 follow the order of
// kCrossingLevels, while the titles say 1 % and 5 % outright, so a change to those levels must be
// made here too.
void Crossings(const TReport& report, std::ostream& out) {
  if (report.curves.empty()) return;
  const bool axis = HasAxis(report);
  out << (axis ? "\nSNR or axis value where the CER reaches 1 % and 5 % (log CER interpolated linearly between "
                 "the points around it)\n"
               : "\nSNR where the CER falls to 1 % and to 5 % (log CER interpolated linearly between the SNRs "
                 "around it)\n");
  const bool noise = !report.falsePrinting.empty();
  std::vector<std::string> header = {"Decoder", "Channel", "1 %", "5 %", "1 % from ideal", "5 % from ideal"};
  if (axis) header.push_back("Limit");
  header.push_back("Floor");
  if (noise) header.push_back("On noise");
  // Sized from the finished header, before it is moved away, so the letters fit whichever of the
  // optional columns are present.
  std::string align(header.size(), 'l');
  TTextTable table(std::move(header), std::move(align));
  for (const TCurve& curve : report.curves) {
    std::vector<std::string> row = {report.decoders[curve.decoder], ChannelName(curve.channel),
                                    CrossingText(curve.crossings[0], curve), CrossingText(curve.crossings[1], curve),
                                    DistanceText(FromIdeal(report, curve, 0), curve.Unit()),
                                    DistanceText(FromIdeal(report, curve, 1), curve.Unit())};
    if (axis) row.push_back(LimitSourceText(LimitSourceOf(report, curve)));
    row.push_back(FloorText(curve));
    // Looked up by decoder alone, so the same figure repeats on the row of each channel. Once
    // `falsePrinting` is not empty, it must have an entry for every decoder that has a curve.
    if (noise) row.push_back(Fixed(report.falsePrinting[curve.decoder].all.PerMinute(), 1) + " per minute");
    table.Add(std::move(row));
  }
  table.Write(out);
  out << DistanceRuleText() << '\n';
  if (axis) out << AxisRuleText() << '\n';
  out << FloorRuleText() << '\n';
}

void FalsePrinting(const TReport& report, std::ostream& out) {
  if (report.falsePrinting.empty()) return;
  out << "\nPrinted on noise alone (no signal sent; level: the SNR the noise was set for)\n";
  // The six letters must match the number of titles in kFalsePrintingColumns.
  TTextTable table(kFalsePrintingColumns, "lrrrrr");
  // The returned rows live until the loop ends, so each can be moved into the table.
  for (std::vector<std::string>& row : FalsePrintingRows(report, "-")) table.Add(std::move(row));
  table.Write(out);
}

// Without a pair there is one line to say so; with a pair but no channel, nothing is written. The
// order of the two checks matters: a single decoder run on noise alone still gets its line.
void Comparison(const TReport& report, std::ostream& out) {
  if (!report.paired) {
    out << "\nOne decoder: nothing to compare.\n";
    return;
  }
  if (report.channels.empty()) return;  // noise alone: no recording to compare on
  const TPairedTest& c = *report.paired;
  const std::string& a = report.decoders[c.a];
  const std::string& b = report.decoders[c.b];
  out << "\nPaired comparison, A = " << a << ", B = " << b
      << ": CER of A minus CER of B over the recordings both printed, 95 % bootstrap interval over the "
         "recordings ("
      << c.bootstrap.resamples << " resamples); \"better\" also needs the differences with extra characters "
         "and with chance matches counted as errors on its side of 0\n";
  std::vector<std::string> header = {"Channel", "SNR", "Recordings", "CER A", "CER B", "A - B", "95 % interval",
                                     "Verdict", "Extra/sent A", "Extra/sent B", "With extra: A - B", "95 % interval",
                                     "With chance: A - B", "95 % interval"};
  AddValueColumn(report, header, 1, "Value");
  TTextTable table(std::move(header), ValueAlign(report, "lrrrrrllrrrlrl", 1));
  for (const TPairedRow& row : c.rows) {
    const TPairedResult& r = row.result;
    std::vector<std::string> cells = {ChannelName(row.channel), SnrText(row.snrDb), std::to_string(r.recordings),
               FormatRate(static_cast<float>(r.cerA)), FormatRate(static_cast<float>(r.cerB)),
               SignedRate(r.difference), SignedInterval(r.interval), VerdictText(r.verdict, report),
               ExtraText(r.extraA), ExtraText(r.extraB), SignedRate(r.withExtraDifference),
               SignedInterval(r.withExtraInterval), SignedRate(r.withChanceDifference),
               SignedInterval(r.withChanceInterval)};
    AddValueColumn(report, cells, 1, ValueOf(row.axis));
    table.Add(std::move(cells));
  }
  if (!c.rows.empty()) table.Write(out);  // else the summaries say no recording was printed by both
  // Goes through the channels rather than the rows, so a channel with no recording scored for both
  // decoders still gets its sentence.
  for (const std::string& channel : report.channels) out << VerdictSummary(c, channel, report) << '\n';
}

}  // namespace

// Expects a report that Summarise has filled in. Each section after the first writes its own
// leading blank line, so one that has nothing to show leaves no gap.
void WriteTerminal(const TReport& report, std::ostream& out) {
  Printouts(report, out);
  Curves(report, out);
  Crossings(report, out);
  FalsePrinting(report, out);
  Comparison(report, out);
}

}  // namespace varnock::sweep::report
