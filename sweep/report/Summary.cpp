#include "Summary.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace varnock::sweep::report {
namespace {

// The recordings of one channel grouped by SNR: the SNRs in increasing order, clean last.
using TGroups = std::vector<std::pair<std::optional<double>, std::vector<std::size_t>>>;

TGroups GroupBySnr(const TReport& report, const std::string& channel) {
  std::map<double, std::vector<std::size_t>> bySnr;
  std::vector<std::size_t> clean;
  for (std::size_t r = 0; r < report.recordings.size(); ++r) {
    const run::TRecording& recording = report.recordings[r];
    if (recording.channel != channel || recording.NoSignal()) continue;
    if (recording.snrDb)
      bySnr[*recording.snrDb].push_back(r);
    else
      clean.push_back(r);
  }
  TGroups groups;
  for (auto& [snr, recordings] : bySnr) groups.emplace_back(snr, std::move(recordings));
  if (!clean.empty()) groups.emplace_back(std::nullopt, std::move(clean));
  return groups;
}

const TPrintout& PrintoutOf(const TReport& report, std::size_t decoder, std::size_t recording) {
  return report.printouts[decoder * report.recordings.size() + recording];
}

TCurve MakeCurve(const TReport& report, std::size_t decoder, const std::string& channel) {
  TCurve curve{decoder, channel, {}, {}};
  std::vector<TCurvePoint> measured;  // the points with a CER and an SNR, for the crossings
  for (const auto& [snr, recordings] : GroupBySnr(report, channel)) {
    TPoint point{snr, 0, 0, {}};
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
    if (snr && point.pooled.counts.chars > 0) measured.push_back({*snr, point.pooled.counts});
    curve.points.push_back(point);
  }
  for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k)
    curve.crossings[k] = FindCrossing(measured, kCrossingLevels[k]);
  return curve;
}

TComparison Compare(const TReport& report, std::size_t a, std::size_t b) {
  TComparison comparison;
  comparison.a = a;
  comparison.b = b;
  for (const std::string& channel : report.channels)
    for (const auto& [snr, recordings] : GroupBySnr(report, channel)) {
      std::vector<TPair> pairs;
      for (const std::size_t r : recordings) {
        const TPrintout& pa = PrintoutOf(report, a, r);
        const TPrintout& pb = PrintoutOf(report, b, r);
        if (pa.Scored() && pb.Scored())
          pairs.push_back({pa.chars, pa.errors, pb.errors, static_cast<std::int64_t>(pa.extra),
                           static_cast<std::int64_t>(pb.extra)});
      }
      if (!pairs.empty()) comparison.rows.push_back({channel, snr, ComparePaired(pairs, comparison.bootstrap)});
    }
  return comparison;
}

// One value shared by every recording of a channel that gives it, or nothing when they
// differ or none gives it.
template <typename T, typename F>
std::optional<T> Shared(const TReport& report, const std::string& channel, F field) {
  std::optional<T> shared;
  for (const run::TRecording& r : report.recordings) {
    if (r.channel != channel || r.NoSignal()) continue;
    const std::optional<T> value = field(r);
    if (!value || (shared && *shared != *value)) return std::nullopt;
    shared = value;
  }
  return shared;
}

TChannelLimit MakeLimit(const TReport& report, const std::string& channel) {
  TChannelLimit limit;
  limit.channel = channel;
  limit.baud = Shared<double>(report, channel, [](const run::TRecording& r) { return r.signal ? std::optional<double>(r.signal->baud) : std::nullopt; });
  // Clean recordings have no noise and so no bandwidth that matters.
  std::optional<double> bandwidth;
  bool mixed = false;
  for (const run::TRecording& r : report.recordings)
    if (r.channel == channel && r.snrDb && !r.NoSignal()) {
      mixed = mixed || !r.snrBandwidthHz || (bandwidth && *bandwidth != *r.snrBandwidthHz);
      bandwidth = r.snrBandwidthHz;
    }
  if (!mixed) limit.bandwidthHz = bandwidth;
  if (limit.baud && limit.bandwidthHz && *limit.baud > 0 && *limit.bandwidthHz > 0)
    limit.ebN0MinusSnrDb = ideal::EbN0Db(0, *limit.bandwidthHz, *limit.baud);

  const auto model = Shared<std::string>(report, channel, [](const run::TRecording& r) {
    return r.channelModel.empty() ? std::nullopt : std::optional<std::string>(r.channelModel);
  });
  const auto delay = Shared<double>(report, channel, [](const run::TRecording& r) { return r.delayMs; });
  const auto spread = Shared<double>(report, channel, [](const run::TRecording& r) { return r.spreadHz; });
  const auto stop = Shared<double>(report, channel, [](const run::TRecording& r) { return r.signal ? std::optional<double>(r.signal->stopBits) : std::nullopt; });
  if (model == "watterson" && delay && spread && stop && limit.baud)
    limit.fading = ideal::SlowFadingFit(*delay, *spread, *limit.baud, 6 + *stop);
  if (!limit.ebN0MinusSnrDb) return limit;
  if (model == "awgn") {
    limit.form = TLimitForm::WhiteNoise;
    for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k)
      limit.crossingDb[k] = ideal::NoncoherentSnrDbForCer(kCrossingLevels[k], *limit.bandwidthHz, *limit.baud);
  } else if (limit.fading && limit.fading->holds) {
    limit.form = TLimitForm::SlowRayleigh;
  }
  return limit;
}

// Where `crossing` lies from `reference` (an SNR), as far as the measured SNRs tell.
TDistance DistanceFrom(const TCrossing& crossing, const TCurve& curve, double reference) {
  std::optional<double> lowest, highest;
  for (const TPoint& p : curve.points)
    if (p.snrDb && p.recordings > 0 && p.pooled.counts.chars > 0) {
      if (!lowest) lowest = p.snrDb;
      highest = p.snrDb;
    }
  switch (crossing.kind) {
    case TCrossing::TKind::Crossed: return {TDistance::TKind::Exact, crossing.snrDb - reference};
    case TCrossing::TKind::NotReached:
      if (highest) return {TDistance::TKind::AtLeast, *highest - reference};
      break;
    case TCrossing::TKind::Everywhere:
      if (lowest) return {TDistance::TKind::AtMost, *lowest - reference};
      break;
  }
  return {};
}

std::vector<TFalsePrinting> FalsePrinting(const TReport& report) {
  std::vector<TFalsePrinting> all;
  std::map<double, std::size_t> levelIndex;  // noise level (SNR) -> position
  constexpr double kSilence = -1e300;        // the noise channel without an SNR: silence, first
  for (const run::TRecording& r : report.recordings)
    if (r.NoSignal()) levelIndex.emplace(r.snrDb.value_or(kSilence), 0);
  if (levelIndex.empty()) return all;
  std::size_t k = 0;
  for (auto& [level, index] : levelIndex) index = k++;
  for (std::size_t d = 0; d < report.decoders.size(); ++d) {
    TFalsePrinting f;
    f.decoder = d;
    for (const auto& [level, index] : levelIndex) {
      TNoisePrinting n;
      if (level != kSilence) n.snrDb = level;
      f.levels.push_back(n);
    }
    for (std::size_t r = 0; r < report.recordings.size(); ++r) {
      const run::TRecording& recording = report.recordings[r];
      if (!recording.NoSignal()) continue;
      TNoisePrinting& n = f.levels[levelIndex.at(recording.snrDb.value_or(kSilence))];
      const TPrintout& p = PrintoutOf(report, d, r);
      for (TNoisePrinting* into : {&n, &f.all}) {
        if (p.Scored() && recording.durationS) {
          ++into->recordings;
          into->seconds += *recording.durationS;
          into->printed += p.extra;
        } else {
          ++into->notScored;
        }
      }
    }
    all.push_back(std::move(f));
  }
  return all;
}

}  // namespace

void Summarise(TReport& report, std::optional<std::pair<std::size_t, std::size_t>> compare) {
  report.channels.clear();
  std::optional<std::optional<double>> bandwidth;  // of the first recording with noise
  bool mixed = false;
  for (const run::TRecording& r : report.recordings) {
    if (r.NoSignal()) continue;  // no signal, no curve: see FalsePrinting
    if (std::find(report.channels.begin(), report.channels.end(), r.channel) == report.channels.end())
      report.channels.push_back(r.channel);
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

  report.curves.clear();
  for (std::size_t d = 0; d < report.decoders.size(); ++d)
    for (const std::string& channel : report.channels) report.curves.push_back(MakeCurve(report, d, channel));
  for (TCurve& curve : report.curves) {
    const TChannelLimit& limit = LimitOf(report, curve.channel);
    const TCurve* ideal = nullptr;
    for (const TCurve& other : report.curves)
      if (report.idealDecoder && other.decoder == *report.idealDecoder && other.channel == curve.channel) ideal = &other;
    for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k) {
      if (limit.crossingDb[k] && std::isfinite(*limit.crossingDb[k]))
        curve.fromClosedForm[k] = DistanceFrom(curve.crossings[k], curve, *limit.crossingDb[k]);
      if (ideal && ideal->crossings[k].kind == TCrossing::TKind::Crossed)
        curve.fromIdeal[k] = DistanceFrom(curve.crossings[k], curve, ideal->crossings[k].snrDb);
    }
  }
  report.falsePrinting = FalsePrinting(report);

  report.comparison.reset();
  if (!compare && report.decoders.size() >= 2) compare = {0, 1};
  if (compare) report.comparison = Compare(report, compare->first, compare->second);
}

const TChannelLimit& LimitOf(const TReport& report, const std::string& channel) {
  for (const TChannelLimit& limit : report.limits)
    if (limit.channel == channel) return limit;
  static const TChannelLimit none;
  return none;
}

std::size_t NotScored(const TReport& report) {
  return static_cast<std::size_t>(
      std::count_if(report.printouts.begin(), report.printouts.end(), [](const TPrintout& p) { return !p.Scored(); }));
}

}  // namespace varnock::sweep::report
