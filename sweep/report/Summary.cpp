#include "report/Summary.h"

#include <algorithm>
#include <map>

#include "report/Limits.h"

namespace varnock::sweep::report {
namespace {

// The recordings of one channel grouped by SNR: the SNRs in increasing order, clean last.
using TGroups = std::vector<std::pair<std::optional<double>, std::vector<std::size_t>>>;

TGroups GroupBySnr(const TReport& report, const std::string& channel) {
  std::map<double, std::vector<std::size_t>> bySnr;
  std::vector<std::size_t> clean;
  for (std::size_t r = 0; r < report.recordings.size(); ++r) {
    const TRecording& recording = report.recordings[r];
    if (recording.channel.name != channel || recording.NoSignal()) continue;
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
  // Without an SNR measured, the clean recordings alone tell whether the level is reached.
  const TPoint* clean = curve.points.empty() || curve.points.back().snrDb ? nullptr : &curve.points.back();
  if (measured.empty() && clean && clean->pooled.counts.chars > 0)
    for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k)
      curve.crossings[k].kind = clean->pooled.counts.Cer() <= kCrossingLevels[k] ? TCrossing::TKind::Everywhere
                                                                                 : TCrossing::TKind::NotReached;
  return curve;
}

TPairedTest PairedTest(const TReport& report, std::size_t a, std::size_t b) {
  TPairedTest comparison;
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
                           static_cast<std::int64_t>(pb.extra), pa.chance, pb.chance});
      }
      if (!pairs.empty()) comparison.rows.push_back({channel, snr, ComparePaired(pairs, comparison.bootstrap)});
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

  report.curves.clear();
  for (std::size_t d = 0; d < report.decoders.size(); ++d)
    for (const std::string& channel : report.channels) report.curves.push_back(MakeCurve(report, d, channel));
  SetDistances(report);
  report.falsePrinting = CountFalsePrinting(report);

  report.paired.reset();
  if (!compare && report.decoders.size() >= 2) compare = {0, 1};
  if (compare) report.paired = PairedTest(report, compare->first, compare->second);
}

}  // namespace varnock::sweep::report
