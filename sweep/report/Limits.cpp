/*
 * Works out which limits apply to each channel of a sweep and how far each curve lies from them.
 * MakeLimit reduces a channel's recordings to the settings they share and chooses a closed form
 * from those. SetDistances then reads report.limits, the curves' crossings and directions, and the
 * ideal decoder's index, so all of these must be filled before it runs. CountFalsePrinting stands
 * apart: it needs only the recordings, the decoders and their printouts.
 */
#include "report/Limits.h"

#include <cmath>
#include <map>
#include <optional>

namespace varnock::sweep::report {
namespace {

// One value shared by every recording of a channel that gives it, or nothing when they
// differ or none gives it.
template <typename T, typename F>
std::optional<T> Shared(const TReport& report, const std::string& channel, F field) {
  std::optional<T> shared;
  for (const TRecording& r : report.recordings) {
    if (r.channel.name != channel || r.NoSignal()) continue;
    const std::optional<T> value = field(r);
    // A single recording without a value settles the answer as nothing, just as a second,
    // different value does. The comparison is exact: 45.45 followed by 50 gives nothing.
    if (!value || (shared && *shared != *value)) return std::nullopt;
    shared = value;
  }
  return shared;
}

}  // namespace

TChannelLimit MakeLimit(const TReport& report, const std::string& channel) {
  TChannelLimit limit;
  limit.channel = channel;
  limit.baud = Shared<double>(report, channel, [](const TRecording& r) {
    return r.signal ? std::optional<double>(r.signal->Baud()) : std::nullopt;
  });
  // Clean recordings have no noise and so no bandwidth that matters.
  std::optional<double> bandwidth;
  // Once set, it stays set: a later recording that agrees again cannot undo an earlier difference
  // or a missing bandwidth.
  bool mixed = false;
  for (const TRecording& r : report.recordings)
    if (r.channel.name == channel && r.snrDb && !r.NoSignal()) {
      mixed = mixed || !r.snrBandwidthHz || (bandwidth && *bandwidth != *r.snrBandwidthHz);
      bandwidth = r.snrBandwidthHz;
    }
  if (!mixed) limit.bandwidthHz = bandwidth;
  // The ratio goes into a logarithm, so both must be positive. Asking for Eb/N0 at an SNR of 0 dB
  // yields the offset itself: 2500 Hz at 45.45 baud is a ratio of 55, or about 17.4 dB.
  if (limit.baud && limit.bandwidthHz && *limit.baud > 0 && *limit.bandwidthHz > 0)
    limit.ebN0MinusSnrDb = ideal::EbN0Db(0, *limit.bandwidthHz, *limit.baud);

  // A closed form gives the CER against the SNR, not along another of the channel's numbers.
  for (const TRecording& r : report.recordings)
    if (r.channel.name == channel && r.axis) return limit;

  // The closed form that the channel's impairments leave standing.
  const auto form = Shared<TClosedForm>(report, channel, [](const TRecording& r) { return r.channel.ClosedForm(); });
  const auto stop = Shared<double>(report, channel, [](const TRecording& r) {
    return r.signal ? std::optional<double>(r.signal->stopBits) : std::nullopt;
  });
  // The third term is the character's length in bits: a start bit, five data bits and the stop
  // bits, so 7.5 with 1.5 stop bits. The fit is stored even when it does not hold, because
  // LimitCaption words its text by it.
  if (form && form->kind == TClosedForm::TKind::SlowRayleigh && stop && limit.baud)
    limit.fading = ideal::SlowFadingFit(form->delayMs, form->spreadHz, *limit.baud, 6 + *stop);
  // No form may be set without the offset, since LimitCurves dereferences it for every form but
  // None.
  if (!limit.ebN0MinusSnrDb) return limit;
  if (form && form->kind == TClosedForm::TKind::WhiteNoise) {
    limit.form = TLimitForm::WhiteNoise;
    for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k)
      limit.crossingDb[k] = ideal::NoncoherentSnrDbForCer(kCrossingLevels[k], *limit.bandwidthHz, *limit.baud);
  } else if (limit.fading && limit.fading->holds) {
    limit.form = TLimitForm::SlowRayleigh;
  }
  return limit;
}

// Where `crossing` lies from `reference` (an x), as far as the measured points tell.
TDistance DistanceFrom(const TCrossing& crossing, const TCurve& curve, double reference) {
  // The points come in increasing x, so the first and last scored ones are the extremes. The clean
  // point has no x and drops out.
  std::optional<double> lowest, highest;
  for (const TPoint& p : curve.points)
    if (p.X() && p.recordings > 0 && p.pooled.counts.chars > 0) {
      if (!lowest) lowest = p.X();
      highest = p.X();
    }
  // Positive where the decoder needs the easier condition: a higher x when the CER falls.
  const bool falling = curve.direction == TDirection::Falling;
  // Falling, a crossing at -5 against a reference of -8 gives +3. Rising, a crossing at 4 against
  // 6 gives -(4 - 6) = +2, again the harder-pressed decoder.
  const double sign = falling ? 1 : -1;
  const std::optional<double> easiest = falling ? highest : lowest, hardest = falling ? lowest : highest;
  switch (crossing.kind) {
    case TCrossing::TKind::Crossed: return {TDistance::TKind::Exact, sign * (crossing.x - reference)};
    case TCrossing::TKind::NotReached:
      // The crossing can only lie beyond the easiest point: measured up to 10 dB with a reference
      // of -8, it is at least 18 away.
      if (easiest) return {TDistance::TKind::AtLeast, sign * (*easiest - reference)};
      break;
    case TCrossing::TKind::Everywhere:
      // The level is already met at the hardest point: -12 dB against -8 means at most -4.
      if (hardest) return {TDistance::TKind::AtMost, sign * (*hardest - reference)};
      break;
    case TCrossing::TKind::NoData: break;
  }
  return {};
}

std::vector<TFalsePrinting> CountFalsePrinting(const TReport& report) {
  std::vector<TFalsePrinting> all;
  std::map<double, std::size_t> levelIndex;  // noise level (SNR) -> position
  constexpr double kSilence = -1e300;        // the noise channel without an SNR: silence, first
  for (const TRecording& r : report.recordings)
    if (r.NoSignal()) levelIndex.emplace(r.snrDb.value_or(kSilence), 0);
  if (levelIndex.empty()) return all;
  std::size_t k = 0;
  // The map holds each level once in increasing order, so numbering after it is complete gives
  // positions that match the order in which `levels` is filled below.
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
      const TRecording& recording = report.recordings[r];
      if (!recording.NoSignal()) continue;
      TNoisePrinting& n = f.levels[levelIndex.at(recording.snrDb.value_or(kSilence))];
      const TPrintout& p = PrintoutOf(report, d, r);
      for (TNoisePrinting* into : {&n, &f.all}) {
        // Without a duration the characters would raise PerMinute with no seconds to set against
        // them, so such a printout counts as not scored.
        if (p.Scored() && recording.durationSeconds) {
          ++into->recordings;
          into->seconds += *recording.durationSeconds;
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

void SetDistances(TReport& report) {
  for (TCurve& curve : report.curves) {
    const TChannelLimit& limit = LimitOf(report, curve.channel);
    const TCurve* ideal = nullptr;
    for (const TCurve& other : report.curves)
      if (report.idealDecoder && other.decoder == *report.idealDecoder && other.channel == curve.channel)
        ideal = &other;
    for (std::size_t k = 0; k < std::size(kCrossingLevels); ++k) {
      // An infinite or NaN reference would make the distance meaningless, so it stays None.
      if (limit.crossingDb[k] && std::isfinite(*limit.crossingDb[k]))
        curve.fromClosedForm[k] = DistanceFrom(curve.crossings[k], curve, *limit.crossingDb[k]);
      // Only an exact crossing gives an x to measure from; the ideal decoder's own curve then gets
      // 0.
      if (ideal && ideal->crossings[k].kind == TCrossing::TKind::Crossed)
        curve.fromIdeal[k] = DistanceFrom(curve.crossings[k], curve, ideal->crossings[k].x);
    }
  }
}

}  // namespace varnock::sweep::report
