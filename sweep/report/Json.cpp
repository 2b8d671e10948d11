// The whole report as one JSON document (format in docs/sweep-report.md).

#include "report/Format.h"
#include "report/Outputs.h"

namespace varnock::sweep::report {
namespace {

// Turns the report into one JSON value from the inside out: each helper returns the object or
// array for one part, and JsonText puts them together under the top-level keys and writes the
// text. Decoders and recordings are held as numbers in the report and looked up here, so the
// document carries names and ids. A value that does not exist is mostly written as null with its
// key kept, while keys about an axis appear only where there is one. Doubles are narrowed to float
// on the way in.
constexpr const char* kFormat = "varnock-sweep-report";
constexpr int kVersion = 1;

// A default TJson is null. A clean recording therefore has "snr_db": null and not 0, which would
// be a real level.
TJson Optional(const std::optional<double>& value) { return value ? TJson(static_cast<float>(*value)) : TJson(); }

// A braced list becomes an object when each of its elements is a pair that starts with a string;
// the other helpers rely on the same rule.
TJson Interval(const TInterval& interval) {
  return {{"low", static_cast<float>(interval.low)}, {"high", static_cast<float>(interval.high)}};
}

// Only where there is one, as the manifest writes it.
TJson AxisPoint(const TAxisPoint& at) {
  return {{"parameter", at.parameter}, {"unit", at.unit}, {"value", static_cast<float>(at.value)}};
}

TJson Printout(const TReport& report, const TPrintout& p) {
  const TRecording& r = report.recordings[p.recording];
  TJson j;
  j["decoder"] = report.decoders[p.decoder];
  j["recording"] = r.id;
  j["channel"] = r.channel.name;
  j["snr_db"] = Optional(r.snrDb);
  // Written as an integer and not through Optional: a float holds whole numbers exactly only up to
  // 2^24, so a seed of 16777217 would come out as 16777216.
  j["seed"] = r.seed ? TJson(*r.seed) : TJson();
  j["text"] = r.text;
  if (p.Scored()) {
    const bool sent = !r.NoSignal();  // noise alone has no CER
    j["chars"] = p.chars;
    j["errors"] = p.errors;
    j["cer"] = sent ? TJson(p.rates.cer) : TJson();
    j["ber"] = sent ? TJson(p.rates.ber) : TJson();
    j["extra"] = p.extra;
    j["unknown"] = p.unknown;
  } else {
    // The same six keys as in the branch above, so a printout has the same fields whether it was
    // scored or not. A key added there belongs here too.
    for (const char* key : {"chars", "errors", "cer", "ber", "extra", "unknown"}) j[key] = nullptr;
  }
  // Does not depend on the score: a printout that was not scored can still have a time.
  j["decode_seconds"] = Optional(p.seconds);
  j["status"] = StatusName(p.status);
  j["problem"] = p.problem.empty() ? TJson() : TJson(p.problem);
  j["extra_per_sent"] = Optional(ExtraPerSent(p, r));
  j["extra_per_minute"] = Optional(ExtraPerMinute(p, r));
  // Null for noise alone as well, like the CER, since there is no sent text to hit by chance.
  j["chance"] = p.Scored() && !r.NoSignal() ? TJson(static_cast<float>(p.chance)) : TJson();
  if (r.axis) j["axis"] = AxisPoint(*r.axis);
  return j;
}

// In dB of SNR; along an axis as "value" in its "unit".
TJson Distance(const TDistance& distance, const TCurve& curve) {
  // Says how to read the number: "at least" and "at most" mark a bound, not a measured distance.
  // Any other kind leaves this null, and then the whole distance is null.
  const char* bound = distance.kind == TDistance::TKind::Exact     ? "exact"
                      : distance.kind == TDistance::TKind::AtLeast ? "at least"
                      : distance.kind == TDistance::TKind::AtMost  ? "at most"
                                                                   : nullptr;
  if (!bound) return nullptr;
  if (curve.axis)
    return {{"value", static_cast<float>(distance.db)}, {"unit", curve.axis->unit}, {"bound", bound}};
  return {{"db", static_cast<float>(distance.db)}, {"bound", bound}};
}

// Only a real crossing has a number; the other results leave it null and explain it in "result".
// The place is put under "snr_db" even along an axis, because the curve is not known here; Curve
// then moves it to "value".
TJson Crossing(const TCrossing& crossing) {
  switch (crossing.kind) {
    case TCrossing::TKind::Crossed: return {{"snr_db", static_cast<float>(crossing.x)}, {"result", "crossed"}};
    case TCrossing::TKind::NotReached: return {{"snr_db", nullptr}, {"result", "not reached"}};
    case TCrossing::TKind::Everywhere: return {{"snr_db", nullptr}, {"result", "below every SNR"}};
    case TCrossing::TKind::NoData: return {{"snr_db", nullptr}, {"result", "no data"}};
  }
  // Reached only by a kind that the switch does not name.
  return {};
}

TJson Curve(const TReport& report, const TCurve& curve) {
  TJson points = TJson::array();
  for (const TPoint& p : curve.points) {
    const TCounts& c = p.pooled.counts;
    // Without a scored recording the rates, the interval and the extra count are null, so an
    // unmeasured point cannot be taken for one with a CER of 0. The counts of characters and
    // errors are written in both cases.
    const bool measured = p.recordings > 0;
    points.push_back({{"snr_db", Optional(p.snrDb)},
                      {"recordings", p.recordings},
                      {"not_scored", p.notScored},
                      {"chars", c.chars},
                      {"errors", c.errors},
                      {"cer", measured ? TJson(ComputeRates(c.chars, c.errors).cer) : TJson()},
                      {"cer95", measured ? Interval(p.pooled.cer95) : TJson()},
                      {"extra", measured ? TJson(p.extra) : TJson()},
                      {"extra_per_sent", measured ? TJson(static_cast<float>(p.ExtraPerSent())) : TJson()}});
    if (curve.axis) points.back()["value"] = Optional(p.axisValue);
  }
  TJson crossings = TJson::array();
  // One index serves the levels, the crossings and both distances, so the curve's three lists must
  // follow the order of kCrossingLevels.
  for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k) {
    TJson entry = {{"cer", static_cast<float>(kCrossingLevels[k])}};
    // Merges "snr_db" and "result" into the entry, behind "cer".
    entry.update(Crossing(curve.crossings[k]));
    // Along an axis the crossing is a value in its unit, not an SNR.
    if (curve.axis) {
      entry["value"] = entry["snr_db"];
      entry["snr_db"] = nullptr;
    }
    entry["from_closed_form"] = Distance(curve.fromClosedForm[k], curve);
    entry["from_ideal"] = Distance(curve.fromIdeal[k], curve);
    crossings.push_back(entry);
  }
  TJson j = {{"decoder", report.decoders[curve.decoder]},
             {"channel", curve.channel},
             {"points", points},
             {"crossings", crossings}};
  // Names which of the limits the distances can be read against; null when the curve has neither.
  const TLimitSource source = LimitSourceOf(report, curve);
  j["limit"] = source == TLimitSource::None ? TJson() : TJson(LimitSourceText(source));
  // `floor` is an index into the curve's points, not a rate, so 0 means the first point and only
  // an unset one means no floor.
  if (curve.floor) {
    const TPoint& p = curve.points[*curve.floor];
    j["floor"] = {{"snr_db", Optional(p.snrDb)},
                  {"cer", ComputeRates(p.pooled.counts.chars, p.pooled.counts.errors).cer},
                  {"cer95", Interval(p.pooled.cer95)},
                  {"recordings", p.recordings}};
    if (curve.axis) j["floor"]["value"] = Optional(p.axisValue);
  } else {
    j["floor"] = nullptr;
  }
  if (curve.axis)
    j["axis"] = {{"parameter", curve.axis->parameter},
                 {"unit", curve.axis->unit},
                 {"label", curve.axis->label},
                 {"snr_db", Optional(curve.axis->snrDb)},
                 {"direction", curve.direction == TDirection::Rising ? "rising" : "falling"}};
  return j;
}

// Null as a whole when there is no pair to compare, so the "comparison" key is present either way.
TJson Comparison(const TReport& report) {
  if (!report.paired) return nullptr;
  const TPairedTest& c = *report.paired;
  TJson rows = TJson::array();
  for (const TPairedRow& row : c.rows) {
    const TPairedResult& r = row.result;
    // Verdicts speak of "a" and "b", which the keys of the same name below resolve to decoders.
    // The last case also catches any verdict not listed, so a new TVerdict would be written as
    // "cannot tell" until it gets its own line.
    const char* verdict = r.verdict == TVerdict::ABetter                 ? "a"
                          : r.verdict == TVerdict::BBetter               ? "b"
                          : r.verdict == TVerdict::AFewerErrorsMoreExtra ? "a fewer errors but more extra"
                          : r.verdict == TVerdict::BFewerErrorsMoreExtra ? "b fewer errors but more extra"
                          : r.verdict == TVerdict::AFewerErrorsNotBeyondChance ? "a fewer errors but not beyond chance"
                          : r.verdict == TVerdict::BFewerErrorsNotBeyondChance ? "b fewer errors but not beyond chance"
                                                                               : "cannot tell";
    rows.push_back({{"channel", row.channel},
                    {"snr_db", Optional(row.snrDb)},
                    {"recordings", r.recordings},
                    {"cer_a", static_cast<float>(r.cerA)},
                    {"cer_b", static_cast<float>(r.cerB)},
                    {"difference", static_cast<float>(r.difference)},
                    {"interval", r.interval ? Interval(*r.interval) : TJson()},
                    {"verdict", verdict},
                    {"extra_per_sent_a", static_cast<float>(r.extraA)},
                    {"extra_per_sent_b", static_cast<float>(r.extraB)},
                    {"with_extra_difference", static_cast<float>(r.withExtraDifference)},
                    {"with_extra_interval", r.withExtraInterval ? Interval(*r.withExtraInterval) : TJson()},
                    {"chance_per_sent_a", static_cast<float>(r.chanceA)},
                    {"chance_per_sent_b", static_cast<float>(r.chanceB)},
                    {"with_chance_difference", static_cast<float>(r.withChanceDifference)},
                    {"with_chance_interval", r.withChanceInterval ? Interval(*r.withChanceInterval) : TJson()}});
    if (row.axis) rows.back()["axis"] = AxisPoint(*row.axis);
  }
  TJson summary = TJson::array();
  // One sentence per channel in the order of "channels", so the two lists can be read side by
  // side.
  for (const std::string& channel : report.channels) summary.push_back(VerdictSummary(c, channel, report));
  // The generator's name is fixed text here, while the resamples and the seed come from the test
  // itself; a change of generator has to be made in this line too.
  return {{"a", report.decoders[c.a]},
          {"b", report.decoders[c.b]},
          {"resamples", c.bootstrap.resamples},
          {"generator", "xoshiro256**"},
          {"seed", c.bootstrap.seed},
          {"rows", rows},
          {"summary", summary},
          {"rule", VerdictRuleText()}};
}

TJson Limits(const TReport& report) {
  TJson limits = TJson::array();
  for (const TChannelLimit& limit : report.limits) {
    TJson crossings = TJson::array();
    // Levels the limit never crosses are left out, unlike in a curve's crossings, where each level
    // has an entry. The list can be shorter than the levels, so match by "cer" and not by
    // position.
    for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k)
      if (limit.crossingDb[k]) crossings.push_back({{"cer", static_cast<float>(kCrossingLevels[k])},
                                                    {"snr_db", static_cast<float>(*limit.crossingDb[k])}});
    // Stays null for a channel without fading.
    TJson fading;
    if (limit.fading)
      fading = {{"character_correlation", static_cast<float>(limit.fading->characterCorrelation)},
                {"delay_share_of_bit", static_cast<float>(limit.fading->delayShareOfBit)},
                {"holds", limit.fading->holds}};
    // Null when there is no closed form. It is tested again below because a JSON string cannot be
    // made from a null pointer.
    const char* form = limit.form == TLimitForm::WhiteNoise     ? "white noise"
                       : limit.form == TLimitForm::SlowRayleigh ? "slow flat rayleigh"
                                                                : nullptr;
    limits.push_back({{"channel", limit.channel},
                      {"closed_form", form ? TJson(form) : TJson()},
                      {"baud", Optional(limit.baud)},
                      {"snr_bandwidth_hz", Optional(limit.bandwidthHz)},
                      {"eb_n0_minus_snr_db", Optional(limit.ebN0MinusSnrDb)},
                      {"fading", fading},
                      {"crossings", crossings}});
  }
  return limits;
}

// Serves both a single noise level and a decoder's total. With no recording counted there are no
// minutes to divide by, so the rate is null and not 0, which would claim a silent decoder.
TJson NoisePrinting(const TNoisePrinting& n) {
  return {{"snr_db", Optional(n.snrDb)},
          {"recordings", n.recordings},
          {"not_scored", n.notScored},
          {"seconds", static_cast<float>(n.seconds)},
          {"printed", n.printed},
          {"per_minute", n.recordings > 0 ? TJson(static_cast<float>(n.PerMinute())) : TJson()}};
}

TJson FalsePrinting(const TReport& report) {
  TJson all = TJson::array();
  for (const TFalsePrinting& f : report.falsePrinting) {
    TJson levels = TJson::array();
    for (const TNoisePrinting& n : f.levels) levels.push_back(NoisePrinting(n));
    TJson entry = {{"decoder", report.decoders[f.decoder]}};
    // Puts the total's fields next to the decoder's name instead of in an object of their own.
    entry.update(NoisePrinting(f.all));
    // The total runs over several noise levels and has no SNR of its own; each entry in "levels"
    // keeps its own.
    entry.erase("snr_db");
    entry["levels"] = levels;
    all.push_back(entry);
  }
  return all;
}

}  // namespace

// The keys come out in the order they are assigned here. The text is indented by two spaces and
// keeps characters beyond ASCII as UTF-8 instead of escaping them. The library writes a number
// that is not finite as null.
std::string JsonText(const TReport& report) {
  TJson doc;
  doc["format"] = kFormat;
  doc["version"] = kVersion;
  doc["generator"] = std::string("varnock-sweep ") + VARNOCK_VERSION;
  doc["decoders"] = report.decoders;
  doc["channels"] = report.channels;
  doc["snr_bandwidth_hz"] = Optional(report.snrBandwidthHz);
  TJson printouts = TJson::array();
  for (const TPrintout& p : report.printouts) printouts.push_back(Printout(report, p));
  doc["printouts"] = std::move(printouts);
  TJson curves = TJson::array();
  for (const TCurve& curve : report.curves) curves.push_back(Curve(report, curve));
  doc["curves"] = std::move(curves);
  doc["comparison"] = Comparison(report);
  // Held as a decoder's number and written as its name; null when none of the decoders is the
  // ideal one.
  doc["ideal_decoder"] = report.idealDecoder ? TJson(report.decoders[*report.idealDecoder]) : TJson();
  doc["limits"] = Limits(report);
  doc["false_printing"] = FalsePrinting(report);
  // Names are the folder's bytes: anything that is not UTF-8 is replaced, not refused.
  return doc.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

}  // namespace varnock::sweep::report
