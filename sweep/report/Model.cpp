/*
 * Answers lookups on a finished report by scanning its vectors or computing an index, without
 * changing it.
 */
#include "report/Model.h"

#include <algorithm>

namespace varnock::sweep::report {

const TPrintout& PrintoutOf(const TReport& report, std::size_t decoder, std::size_t recording) {
  // The printouts lie decoder by decoder, as ScorePrintouts lays them out: with 3 recordings,
  // decoder 1 and recording 2 give 1 * 3 + 2 = 5. The indices are not checked.
  return report.printouts[decoder * report.recordings.size() + recording];
}

const TChannelLimit& LimitOf(const TReport& report, const std::string& channel) {
  for (const TChannelLimit& limit : report.limits)
    if (limit.channel == channel) return limit;
  // Static, so the returned reference outlives the call; its form is None.
  static const TChannelLimit none;
  return none;
}

const TCurve* CurveOf(const TReport& report, std::size_t decoder, const std::string& channel) {
  for (const TCurve& curve : report.curves)
    if (curve.decoder == decoder && curve.channel == channel) return &curve;
  return nullptr;
}

TLimitSource LimitSourceOf(const TReport& report, const TCurve& curve) {
  // White noise takes precedence, even when the ideal decoder was run too.
  if (LimitOf(report, curve.channel).form == TLimitForm::WhiteNoise) return TLimitSource::ClosedForm;
  return report.idealDecoder ? TLimitSource::IdealMeasured : TLimitSource::None;
}

bool HasAxis(const TReport& report) {
  return std::any_of(report.curves.begin(), report.curves.end(), [](const TCurve& c) { return c.axis.has_value(); });
}

std::size_t NotScored(const TReport& report) {
  return static_cast<std::size_t>(
      std::count_if(report.printouts.begin(), report.printouts.end(), [](const TPrintout& p) { return !p.Scored(); }));
}

}  // namespace varnock::sweep::report
