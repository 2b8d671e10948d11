/*
 * Turns the report's figures and verdicts into the short English phrases and table cells that its
 * outputs print, along with the paragraphs explaining how those figures are made. ShortNumber and
 * Fixed sit at the bottom: the other texts build on them, add a unit, and are joined into ranges
 * and sentences, as VerdictSummary does for a channel. Nothing is kept between calls, and results
 * depend on the arguments and on default settings alone. Decoder, level and floor indices are used
 * unchecked, so they must fit the report passed in.
 */
#include "report/Format.h"

#include <cstdio>
#include <locale>
#include <sstream>
#include <vector>

namespace varnock::sweep::report {
namespace {

// The SNRs (or axis values) of a run of neighbouring rows: "-3 dB", "-15 to -10 dB",
// "clean", "250 to 500 Hz".
std::string Range(const TPairedRow& first, const TPairedRow& last) {
  // Both rows must be of one kind: when the first has an axis, the last one's is read unchecked.
  // The unit is written once, after the upper value.
  if (first.axis) {
    if (first.axis->value == last.axis->value) return AxisValueText(*first.axis);
    return ShortNumber(first.axis->value) + " to " + AxisValueText(*last.axis);
  }
  // Testing the first row is enough because VerdictSummary never extends a run onto a row without
  // an SNR, so a clean row arriving last forms a run of its own.
  if (!first.snrDb) return "clean";
  if (first.snrDb == last.snrDb) return SnrText(first.snrDb) + " dB";
  return SnrText(first.snrDb) + " to " + SnrText(last.snrDb) + " dB";
}

// " dB" after a number; nothing without a unit.
std::string UnitSuffix(const std::string& unit) {
  // Bringing the space along with the unit leaves no trailing blank after a number whose axis has
  // none.
  std::string suffix;
  if (!unit.empty()) suffix.append(1, ' ').append(unit);
  return suffix;
}

// "x", "x and y", "x, y and z".
std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    // Only the gap before the last item gets "and"; a single item has no gap, and an empty list
    // gives an empty text.
    if (k > 0) text += k + 1 == items.size() ? " and " : ", ";
    text += items[k];
  }
  return text;
}

}  // namespace

std::string MethodText() {
  // The resample count and seed quoted are the defaults of the settings type, so the paragraph
  // describes a comparison run with those defaults.
  const TBootstrapSettings bootstrap;
  return "CER points pool the printouts at one SNR (seeds and texts together): their errors over "
         "their characters, with the 95 % Wilson interval of that rate. Characters are taken as "
         "independent, so with bursts of errors the interval is narrower than the spread from one "
         "recording to the next. The 1 % and 5 % crossings are the SNR above which the curve stays "
         "at or below the level, interpolated linearly in log10(CER) against SNR between the two "
         "measured SNRs around it (a CER of 0 taken as half an error); \"not reached\" when the CER "
         "is above the level at the highest SNR, \"no data\" without a scored printout; with clean "
         "recordings only, their CER alone says whether the level is reached. The paired comparison takes, per channel and SNR, "
         "the recordings both decoders printed, and the difference of their pooled CERs (A minus B); "
         "its 95 % interval is the 2.5th to 97.5th percentile of that difference over " +
         std::to_string(bootstrap.resamples) +
         " resamples of the recordings with replacement (xoshiro256** started at seed " +
         std::to_string(bootstrap.seed) +
         " for every row, so a report is the same on every run). A decoder is better where the "
         "whole interval lies on its side of 0 and so do those of the difference with its extra "
         "printed characters counted as errors too (else it has fewer errors but more extra) and of "
         "the difference with the matches chance would give its printouts counted as errors too "
         "(else it has fewer errors but not beyond chance); where "
         "the interval holds 0, or with one recording, the data cannot tell. With few recordings per SNR the bootstrap interval is too narrow: "
         "give several seeds.";
}

std::string ShortNumber(double value) {
  // Narrowing to float comes first, so digits beyond a float's precision are dropped on purpose.
  std::string text = TJson(static_cast<float>(value)).dump();
  // Whole numbers lose their ".0", so "12.0" becomes "12" while "0.05" stays. The length test
  // keeps at least one character.
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

// The classic locale keeps the decimal point and leaves out digit grouping, whatever the global
// locale is. A small negative such as -0.04 at one decimal would print "-0.0" and comes back as
// "0.0"; SignedRate and DistanceText rely on this when they look for a leading minus.
std::string Fixed(double value, int decimals) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.setf(std::ios::fixed);
  text.precision(decimals);
  text << value;
  std::string s = text.str();
  // -0.0 reads as a sign that means nothing.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string SnrText(std::optional<double> snrDb) { return snrDb ? ShortNumber(*snrDb) : "clean"; }

std::string SignedRate(double value) {
  const std::string text = Fixed(value, 4);
  if (text == "0.0000" || text.front() == '-') return text;
  std::string plus = "+";
  return plus += text;
}

std::string SignedInterval(const std::optional<TInterval>& interval) {
  return interval ? SignedRate(interval->low) + " to " + SignedRate(interval->high) : "one recording";
}

std::string CrossingText(const TCrossing& crossing, const TCurve& curve) {
  const std::string unit = UnitSuffix(curve.Unit());
  switch (crossing.kind) {
    case TCrossing::TKind::Crossed: return Fixed(crossing.x, 1) + unit;
    case TCrossing::TKind::NotReached: return "not reached";
    case TCrossing::TKind::Everywhere: {
      // Below even at the hardest point measured: the lowest SNR, or the axis's hard end;
      // the crossing lies beyond it, below the lowest value or above the highest.
      std::optional<double> hardest;
      // A falling curve is hardest at its first usable value, so the loop keeps the first; a
      // rising one is hardest at its last, so each later point overwrites. This needs points in
      // increasing order. With scored points at -15, -10 and 0 dB a falling curve gives "below -15
      // dB"; at 250 and 500 Hz a rising one gives "above 500 Hz".
      const bool rising = curve.direction == TDirection::Rising;
      for (const TPoint& p : curve.points)
        if (p.X() && p.pooled.counts.chars > 0 && (!hardest || rising)) hardest = p.X();
      if (hardest) return (rising ? "above " : "below ") + ShortNumber(*hardest) + unit;
      return "below at every point";  // clean recordings only
    }
    case TCrossing::TKind::NoData: return "no data";
  }
  return "";
}

std::string VerdictText(TVerdict verdict, const TReport& report) {
  // Requires a report that holds a paired comparison; its two indices supply the names.
  const TPairedTest& c = *report.paired;
  switch (verdict) {
    case TVerdict::ABetter: return report.decoders[c.a] + " better";
    case TVerdict::BBetter: return report.decoders[c.b] + " better";
    case TVerdict::CannotTell: return "cannot tell";
    case TVerdict::AFewerErrorsMoreExtra: return report.decoders[c.a] + " fewer errors but more extra";
    case TVerdict::BFewerErrorsMoreExtra: return report.decoders[c.b] + " fewer errors but more extra";
    case TVerdict::AFewerErrorsNotBeyondChance: return report.decoders[c.a] + " fewer errors but not beyond chance";
    case TVerdict::BFewerErrorsNotBeyondChance: return report.decoders[c.b] + " fewer errors but not beyond chance";
  }
  return "";
}

std::string ExtraText(double perSent) {
  // An exact zero prints bare, which sets it apart from a tiny rate that merely rounds to
  // "0.0000". Below 10 four decimals are kept, from 10 on one: 12.34 gives "12.3".
  if (perSent == 0) return "0";
  return Fixed(perSent, perSent < 10 ? 4 : 1);
}

std::string DistanceText(const TDistance& distance, const std::string& unit) {
  const std::string number = Fixed(distance.db, 1);
  // The plus also follows the rounded text: 2.31 gives "+2.3", 0.04 gives "0.0".
  std::string db = number.front() != '-' && number != "0.0" ? "+" : "";
  db += number;
  db += UnitSuffix(unit);
  switch (distance.kind) {
    case TDistance::TKind::None: return "-";
    case TDistance::TKind::Exact: return db;
    case TDistance::TKind::AtLeast: return "more than " + db;
    case TDistance::TKind::AtMost: return "at most " + db;
  }
  return "-";
}

// White noise takes the closed-form distance, other channels the one from the measured ideal
// detector. The result is a reference into the curve, so the curve must outlive it.
const TDistance& FromIdeal(const TReport& report, const TCurve& curve, std::size_t level) {
  return LimitOf(report, curve.channel).form == TLimitForm::WhiteNoise ? curve.fromClosedForm[level]
                                                                        : curve.fromIdeal[level];
}

std::string AxisValueText(const TAxisPoint& at) {
  return ShortNumber(at.value) + UnitSuffix(at.unit);
}

std::string PointText(const TPoint& point, const TCurve& curve) {
  // The value comes from the point, its unit from the curve; a point without an axis value falls
  // back to its SNR.
  if (curve.axis && point.axisValue) return AxisValueText({curve.axis->parameter, curve.axis->unit, *point.axisValue});
  return point.snrDb ? SnrText(point.snrDb) + " dB" : "clean";
}

std::string FloorText(const TCurve& curve) {
  // The floor is an optional index, so this tests its presence; index 0 is a valid floor.
  if (!curve.floor) return "-";
  const TPoint& p = curve.points[*curve.floor];
  return FormatRate(ComputeRates(p.pooled.counts.chars, p.pooled.counts.errors).cer) + " (" +
         FormatRate(static_cast<float>(p.pooled.cer95.low)) + " to " +
         FormatRate(static_cast<float>(p.pooled.cer95.high)) + ") at " + PointText(p, curve);
}

std::string LimitSourceText(TLimitSource source) {
  switch (source) {
    case TLimitSource::ClosedForm: return "closed form";
    case TLimitSource::IdealMeasured: return "ideal detector, measured";
    case TLimitSource::None: break;
  }
  return "none";
}

std::string AxisRuleText() {
  return "Along a channel's axis other than the SNR (its name holds the number swept, at one SNR for the "
         "whole curve), the crossings are where the CER reaches the level, in the axis's unit, on the side "
         "where it stays at or below: the CER may rise with the value (an interferer's level) or fall (a "
         "filter's width), as the decoders together show at the two ends (pooled; a tie counts as falling). No "
         "closed form holds along such an axis: the distance is from the ideal detector measured on the same "
         "recordings, positive where the decoder needs the easier value; without it there is none.";
}

std::string FloorRuleText() {
  return "Floor: the CER where the curve is easiest, with its 95 % interval: at the highest SNR measured that is "
         "not clean, or at the easy end of a channel's axis.";
}

// The quoted "more than" and "at most" are DistanceText's wording, and the choice of reference is
// FromIdeal's; they have to change together.
std::string DistanceRuleText() {
  return "From ideal: the SNR the decoder needs beyond the ideal non-coherent detector's for the same CER; on "
         "awgn its closed form, elsewhere the decoder ideal where it was run; \"more than\": the level not "
         "reached, \"at most\": below it at every SNR.";
}

std::string VerdictRuleText() {
  // As in MethodText, the numbers are the type's defaults. The quoted verdicts repeat the phrases
  // of VerdictText.
  const TChanceSettings chance;
  return "A decoder is called better only when its CER is lower and it is still lower with every extra "
         "printed character counted as an error too (CER + extra per sent character) and with every match "
         "that chance would give its printout counted as an error too (CER + chance matches per sent "
         "character; a printout's chance matches are the mean plus " +
         ShortNumber(chance.deviations) + " standard deviations of what " + std::to_string(chance.shuffles) +
         " shuffles of its own characters match), each 95 % bootstrap interval of the difference wholly on "
         "its side of 0. So a decoder cannot win by printing more, nor by letters that line up by chance: "
         "a printer of random letters, at any rate and with any frequencies, matches about the shuffles' "
         "mean, so it is not called better than a decoder that prints nothing nor than one whose printouts "
         "carry more of the text than chance. Where only its CER is lower, the verdict says \"fewer errors "
         "but more extra\", or \"fewer errors but not beyond chance\" where it passes with the extra "
         "characters but not with chance. The count itself still charges nothing for extra characters.";
}

// Groups a channel's rows by verdict, then joins neighbouring rows into ranges. If A is better at
// -15, -10 and 0 dB but -5 dB cannot tell, the text reads "A better at -15 to -10 dB and 0 dB;
// cannot tell at -5 dB". Names come from the report's own paired comparison, so the one passed
// must match it.
std::string VerdictSummary(const TPairedTest& comparison, const std::string& channel, const TReport& report) {
  std::vector<const TPairedRow*> rows;
  for (const TPairedRow& row : comparison.rows)
    if (row.channel == channel) rows.push_back(&row);
  // This sets the order of the parts. A verdict absent from the list would drop out of the
  // summary, so a new enumerator needs an entry here.
  const TVerdict order[] = {TVerdict::ABetter,
                            TVerdict::BBetter,
                            TVerdict::AFewerErrorsMoreExtra,
                            TVerdict::BFewerErrorsMoreExtra,
                            TVerdict::AFewerErrorsNotBeyondChance,
                            TVerdict::BFewerErrorsNotBeyondChance,
                            TVerdict::CannotTell};
  std::vector<std::string> parts;
  for (const TVerdict verdict : order) {
    std::vector<std::string> ranges;
    for (std::size_t k = 0; k < rows.size();) {
      if (rows[k]->result.verdict != verdict) {
        ++k;
        continue;
      }
      // The end is inclusive, and the scan resumes one past it. Equal verdicts at 0 dB and clean
      // therefore give "0 dB and clean", not one range.
      std::size_t end = k;
      // The clean row is no neighbour of the highest SNR; along an axis every row has a value.
      while (end + 1 < rows.size() && rows[end + 1]->result.verdict == verdict &&
             (rows[end + 1]->axis || rows[end + 1]->snrDb))
        ++end;
      ranges.push_back(Range(*rows[k], *rows[end]));
      k = end + 1;
    }
    if (!ranges.empty()) parts.push_back(VerdictText(verdict, report) + " at " + Join(ranges));
  }
  std::string text = ChannelName(channel) + ": ";
  for (std::size_t k = 0; k < parts.size(); ++k) text += (k > 0 ? "; " : "") + parts[k];
  if (parts.empty()) text += "no recording printed by both";
  return text;
}

std::optional<double> ExtraPerSent(const TPrintout& p, const TRecording& r) {
  // A recording of noise alone, or a printout with no sent characters, has nothing to divide by.
  // Otherwise 3 extra over 120 sent gives 0.025.
  if (!p.Scored() || r.NoSignal() || p.chars == 0) return std::nullopt;
  return static_cast<double>(p.extra) / static_cast<double>(p.chars);
}

std::optional<double> ExtraPerMinute(const TPrintout& p, const TRecording& r) {
  // Noise recordings do count here, unlike in ExtraPerSent, since only a duration is needed. The
  // negated comparison turns away NaN as well as zero and negative lengths. Five extra in 30
  // seconds give 10.
  if (!p.Scored() || !r.durationSeconds || !(*r.durationSeconds > 0)) return std::nullopt;
  return static_cast<double>(p.extra) * 60 / *r.durationSeconds;
}

std::vector<std::vector<std::string>> FalsePrintingRows(const TReport& report, const std::string& none) {
  std::vector<std::vector<std::string>> table;
  for (const TFalsePrinting& f : report.falsePrinting) {
    std::vector<const TNoisePrinting*> rows;
    for (const TNoisePrinting& level : f.levels) rows.push_back(&level);
    // With a single level the total would only repeat that row, so it is added from two levels on,
    // always last.
    if (f.levels.size() > 1) rows.push_back(&f.all);
    for (const TNoisePrinting* n : rows) {
      // The total is recognised by its address, which works because the list holds pointers into
      // the report rather than copies.
      const std::string level = n == &f.all ? "all" : n->snrDb ? SnrText(n->snrDb) + " dB" : "silence";
      // Seconds are shown as minutes. Without recordings the caller's placeholder stands in and no
      // rate is computed.
      table.push_back({report.decoders[f.decoder], level, std::to_string(n->recordings), Fixed(n->seconds / 60, 1),
                       std::to_string(n->printed), n->recordings > 0 ? Fixed(n->PerMinute(), 1) : none});
    }
  }
  return table;
}

std::string ChannelName(const std::string& channel) { return channel.empty() ? "-" : channel; }

}  // namespace varnock::sweep::report
