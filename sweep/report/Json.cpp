// The whole report as one JSON document (format in docs/sweep-report.md).

#include "report/Format.h"
#include "report/Outputs.h"

namespace varnock::sweep::report {
namespace {

constexpr const char* kFormat = "varnock-sweep-report";
constexpr int kVersion = 1;

TJson Optional(const std::optional<double>& value) { return value ? TJson(static_cast<float>(*value)) : TJson(); }

TJson Interval(const TInterval& interval) {
  return {{"low", static_cast<float>(interval.low)}, {"high", static_cast<float>(interval.high)}};
}

TJson Printout(const TReport& report, const TPrintout& p) {
  const TRecording& r = report.recordings[p.recording];
  TJson j;
  j["decoder"] = report.decoders[p.decoder];
  j["recording"] = r.id;
  j["channel"] = r.channel.name;
  j["snr_db"] = Optional(r.snrDb);
  j["seed"] = r.seed ? TJson(*r.seed) : TJson();
  j["text"] = r.text;
  if (p.Scored()) {
    j["chars"] = p.chars;
    j["errors"] = p.errors;
    j["cer"] = p.rates.cer;
    j["ber"] = p.rates.ber;
    j["extra"] = p.extra;
    j["unknown"] = p.unknown;
  } else {
    for (const char* key : {"chars", "errors", "cer", "ber", "extra", "unknown"}) j[key] = nullptr;
  }
  j["decode_seconds"] = Optional(p.seconds);
  j["status"] = StatusName(p.status);
  j["problem"] = p.problem.empty() ? TJson() : TJson(p.problem);
  return j;
}

TJson Crossing(const TCrossing& crossing) {
  switch (crossing.kind) {
    case TCrossing::TKind::Crossed: return {{"snr_db", static_cast<float>(crossing.snrDb)}, {"result", "crossed"}};
    case TCrossing::TKind::NotReached: return {{"snr_db", nullptr}, {"result", "not reached"}};
    case TCrossing::TKind::Everywhere: return {{"snr_db", nullptr}, {"result", "below every SNR"}};
  }
  return {};
}

TJson Curve(const TReport& report, const TCurve& curve) {
  TJson points = TJson::array();
  for (const TPoint& p : curve.points) {
    const TCounts& c = p.pooled.counts;
    const bool measured = p.recordings > 0;
    points.push_back({{"snr_db", Optional(p.snrDb)},
                      {"recordings", p.recordings},
                      {"not_scored", p.notScored},
                      {"chars", c.chars},
                      {"errors", c.errors},
                      {"cer", measured ? TJson(ComputeRates(c.chars, c.errors).cer) : TJson()},
                      {"cer95", measured ? Interval(p.pooled.cer95) : TJson()}});
  }
  TJson crossings = TJson::array();
  for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k) {
    TJson entry = {{"cer", static_cast<float>(kCrossingLevels[k])}};
    entry.update(Crossing(curve.crossings[k]));
    crossings.push_back(entry);
  }
  return {{"decoder", report.decoders[curve.decoder]},
          {"channel", curve.channel},
          {"points", points},
          {"crossings", crossings}};
}

TJson Comparison(const TReport& report) {
  if (!report.comparison) return nullptr;
  const TComparison& c = *report.comparison;
  TJson rows = TJson::array();
  for (const TComparisonRow& row : c.rows) {
    const TPairedResult& r = row.result;
    const char* verdict = r.verdict == TVerdict::ABetter   ? "a"
                          : r.verdict == TVerdict::BBetter ? "b"
                                                           : "cannot tell";
    rows.push_back({{"channel", row.channel},
                    {"snr_db", Optional(row.snrDb)},
                    {"recordings", r.recordings},
                    {"cer_a", static_cast<float>(r.cerA)},
                    {"cer_b", static_cast<float>(r.cerB)},
                    {"difference", static_cast<float>(r.difference)},
                    {"interval", r.interval ? Interval(*r.interval) : TJson()},
                    {"verdict", verdict}});
  }
  TJson summary = TJson::array();
  for (const std::string& channel : report.channels) summary.push_back(VerdictSummary(c, channel, report));
  return {{"a", report.decoders[c.a]},
          {"b", report.decoders[c.b]},
          {"resamples", c.bootstrap.resamples},
          {"generator", "xoshiro256**"},
          {"seed", c.bootstrap.seed},
          {"rows", rows},
          {"summary", summary}};
}

}  // namespace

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
  // Names are the folder's bytes: anything that is not UTF-8 is replaced, not refused.
  return doc.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

}  // namespace varnock::sweep::report
