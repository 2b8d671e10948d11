#include "report/Summary.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "report/Format.h"
#include "report/Limits.h"
#include "signal/Channel.h"

namespace varnock::sweep::report {
namespace {

// The axis title for `parameter` of a channel named `channel` ("qrm:250:LEVEL_DB", maybe a
// chain "qrm:250:LEVEL_DB+poor"): the meaning the kind gives it, with the unit; the
// parameter's own name where no kind of the table has it.
std::string AxisLabel(const std::string& channel, const std::string& parameter, const std::string& unit) {
  const TParameter* found = nullptr;
  for (std::size_t begin = 0; begin <= channel.size();) {
    const std::size_t end = std::min(channel.find('+', begin), channel.size());
    const std::string link = channel.substr(begin, end - begin);
    begin = end + 1;
    if (link.find(":" + parameter) == std::string::npos) continue;
    const std::string form = link.substr(0, link.find(':'));
    for (const TImpairmentKind& kind : ImpairmentKinds())
      for (const TParameter& p : kind.parameters)
        if (p.name == parameter && (kind.form == form || !found)) found = &p;
  }
  const std::string unitText = unit.empty() ? "" : " (" + unit + ")";
  if (!found || found->meaning.empty()) return parameter + unitText;
  return found->meaning + ", " + parameter + unitText;
}

// The axis of `channel`'s recordings, or nothing along the SNR. One curve has one axis
// and one SNR: recordings that mix them are refused, not split, since make names every
// sweep along an axis by its own channel name.
std::optional<TCurveAxis> ChannelAxis(const TReport& report, const std::string& channel) {
  const TRecording* first = nullptr;
  for (const TRecording& r : report.recordings) {
    if (r.channel.name != channel || r.NoSignal()) continue;
    if (!first) {
      first = &r;
      continue;
    }
    const std::string where = "channel '" + ChannelName(channel) + "': recordings " + first->id + " and " + r.id;
    const auto along = [](const TRecording& x) {
      return x.axis ? x.axis->parameter + " (" + x.axis->unit + ")" : std::string("the SNR alone");
    };
    if (first->axis.has_value() != r.axis.has_value() ||
        (r.axis && (r.axis->parameter != first->axis->parameter || r.axis->unit != first->axis->unit)))
      throw std::runtime_error(where + " lie along different axes, " + along(*first) + " and " + along(r) +
                               ": a channel's curve has one axis");
    if (r.axis && r.snrDb != first->snrDb)
      throw std::runtime_error(where + " along " + r.axis->parameter + " have different SNRs, " +
                               SnrText(first->snrDb) + " and " + SnrText(r.snrDb) +
                               ": a curve along an axis has one SNR");
  }
  if (!first || !first->axis) return std::nullopt;
  const TAxisPoint& a = *first->axis;
  return TCurveAxis{a.parameter, a.unit, AxisLabel(channel, a.parameter, a.unit), first->snrDb};
}

// The recordings of one channel grouped by where they lie: by SNR in increasing order,
// clean last; on a channel with an axis, by its value in increasing order.
using TGroups = std::vector<std::pair<std::optional<double>, std::vector<std::size_t>>>;

TGroups GroupByX(const TReport& report, const std::string& channel) {
  std::map<double, std::vector<std::size_t>> byX;
  std::vector<std::size_t> clean;
  for (std::size_t r = 0; r < report.recordings.size(); ++r) {
    const TRecording& recording = report.recordings[r];
    if (recording.channel.name != channel || recording.NoSignal()) continue;
    if (recording.axis)
      byX[recording.axis->value].push_back(r);
    else if (recording.snrDb)
      byX[*recording.snrDb].push_back(r);
    else
      clean.push_back(r);
  }
  TGroups groups;
  for (auto& [x, recordings] : byX) groups.emplace_back(x, std::move(recordings));
  if (!clean.empty()) groups.emplace_back(std::nullopt, std::move(clean));
  return groups;
}

// A curve's points, without what depends on the channel's direction.
TCurve MakeCurve(const TReport& report, std::size_t decoder, const std::string& channel,
                 const std::optional<TCurveAxis>& axis) {
  TCurve curve;
  curve.decoder = decoder;
  curve.channel = channel;
  curve.axis = axis;
  for (const auto& [x, recordings] : GroupByX(report, channel)) {
    TPoint point;
    point.snrDb = axis ? axis->snrDb : x;
    if (axis) point.axisValue = x;
    std::vector<TCounts> counts;
    for (const std::size_t r : recordings) {
      const TPrintout& p = PrintoutOf(report, decoder, r);
      if (p.Scored()) {
        counts.push_back({p.chars, p.errors});
        point.extra += p.extra;
        ++point.recordings;
      } else {
        ++point.notScored;
      }
    }
    point.pooled = Pool(counts);
    curve.points.push_back(point);
  }
  return curve;
}

// Along an axis, the CER rises with x when the decoders together (pooled) have a lower CER
// at the lowest value than at the highest; else, and along the SNR, it falls.
TDirection ChannelDirection(const std::vector<TCurve>& curves, const std::string& channel) {
  TCounts low, high;
  bool axis = false;
  for (const TCurve& curve : curves)
    if (curve.channel == channel && curve.axis && !curve.points.empty()) {
      axis = true;
      low += curve.points.front().pooled.counts;
      high += curve.points.back().pooled.counts;
    }
  if (!axis || low.chars == 0 || high.chars == 0) return TDirection::Falling;
  return low.Cer() < high.Cer() ? TDirection::Rising : TDirection::Falling;
}

// The crossings and the floor, once the direction is known.
void SetCrossings(TCurve& curve) {
  std::vector<TCurvePoint> measured;  // the points with a CER and an x
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    const TPoint& p = curve.points[i];
    if (!p.X() || p.pooled.counts.chars == 0) continue;
    measured.push_back({*p.X(), p.pooled.counts});
    // The easy end: the last such point when the CER falls, the first when it rises.
    if (curve.direction == TDirection::Falling || !curve.floor) curve.floor = i;
  }
  for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k)
    curve.crossings[k] = FindCrossing(measured, kCrossingLevels[k], curve.direction);
  // Without an SNR measured, the clean recordings alone tell whether the level is reached.
  const TPoint* clean = curve.points.empty() || curve.points.back().X() ? nullptr : &curve.points.back();
  if (measured.empty() && clean && clean->pooled.counts.chars > 0)
    for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k)
      curve.crossings[k].kind = clean->pooled.counts.Cer() <= kCrossingLevels[k] ? TCrossing::TKind::Everywhere
                                                                                 : TCrossing::TKind::NotReached;
}

TPairedTest PairedTest(const TReport& report, std::size_t a, std::size_t b) {
  TPairedTest comparison;
  comparison.a = a;
  comparison.b = b;
  for (const std::string& channel : report.channels)
    for (const auto& [x, recordings] : GroupByX(report, channel)) {
      std::vector<TPair> pairs;
      for (const std::size_t r : recordings) {
        const TPrintout& pa = PrintoutOf(report, a, r);
        const TPrintout& pb = PrintoutOf(report, b, r);
        if (pa.Scored() && pb.Scored())
          pairs.push_back({pa.chars, pa.errors, pb.errors, static_cast<std::int64_t>(pa.extra),
                           static_cast<std::int64_t>(pb.extra), pa.chance, pb.chance});
      }
      if (pairs.empty()) continue;
      const TRecording& at = report.recordings[recordings.front()];
      comparison.rows.push_back({channel, at.snrDb, ComparePaired(pairs, comparison.bootstrap), at.axis});
    }
  return comparison;
}

}  // namespace

void Summarise(TReport& report, std::optional<std::pair<std::size_t, std::size_t>> compare) {
  report.channels.clear();
  std::optional<std::optional<double>> bandwidth;  // of the first recording with noise
  bool mixed = false;
  for (const TRecording& r : report.recordings) {
    if (r.NoSignal()) continue;  // no signal, no curve: see FalsePrinting
    if (std::find(report.channels.begin(), report.channels.end(), r.channel.name) == report.channels.end())
      report.channels.push_back(r.channel.name);
    if (!r.snrDb) continue;  // a clean recording has no noise to measure
    if (!bandwidth)
      bandwidth = r.snrBandwidthHz;
    else
      mixed = mixed || *bandwidth != r.snrBandwidthHz;
  }
  report.snrBandwidthHz = bandwidth && !mixed ? *bandwidth : std::nullopt;

  report.limits.clear();
  for (const std::string& channel : report.channels) report.limits.push_back(MakeLimit(report, channel));

  // The ideal detector: the first decoder whose records say it is the built-in one.
  report.idealDecoder.reset();
  for (const TPrintout& p : report.printouts)
    if (p.byIdeal) {
      report.idealDecoder = p.decoder;
      break;
    }

  std::vector<std::optional<TCurveAxis>> axes;  // by channel
  for (const std::string& channel : report.channels) axes.push_back(ChannelAxis(report, channel));
  report.curves.clear();
  for (std::size_t d = 0; d < report.decoders.size(); ++d)
    for (std::size_t c = 0; c < report.channels.size(); ++c)
      report.curves.push_back(MakeCurve(report, d, report.channels[c], axes[c]));
  for (TCurve& curve : report.curves) {
    curve.direction = ChannelDirection(report.curves, curve.channel);
    SetCrossings(curve);
  }
  SetDistances(report);
  report.falsePrinting = CountFalsePrinting(report);

  report.paired.reset();
  if (!compare && report.decoders.size() >= 2) compare = {0, 1};
  if (compare) report.paired = PairedTest(report, compare->first, compare->second);
}

}  // namespace varnock::sweep::report
