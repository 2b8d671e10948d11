#include "report/Statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "common/Random.h"
#include "varnock/ErrorCount.h"

namespace varnock::sweep::report {
namespace {

// log10 of a point's CER, a CER of 0 taken as half an error.
double LogCer(const TCounts& counts) {
  if (counts.chars == 0) return 0;  // nothing sent: no information, taken as CER 1
  const double cer = counts.errors > 0 ? counts.Cer() : 0.5 / static_cast<double>(counts.chars);
  return std::log10(cer);
}

// An index in 0..count-1 from one draw: the high 32 bits scaled down. Plain 64-bit
// arithmetic on every compiler; the bias, count / 2^32, is far below what 10000
// resamples can show.
std::size_t Index(std::uint64_t draw, std::size_t count) {
  return static_cast<std::size_t>(((draw >> 32) * static_cast<std::uint64_t>(count)) >> 32);
}

// The 2.5th and 97.5th percentiles of `values` (sorted here): 2.5 % of them, rounded up,
// lie at or below the low end.
TInterval Percentiles95(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  const std::size_t tail = std::max<std::size_t>((values.size() * 25 + 999) / 1000, 1) - 1;
  return {values[tail], values[values.size() - 1 - tail]};
}

}  // namespace

double ChanceMatches(const TByteArray& sent, const TByteArray& printed, const TChanceSettings& settings) {
  if (sent.empty() || printed.empty() || settings.shuffles < 2) return 0;
  std::array<std::size_t, 256> count{};
  for (const std::uint8_t code : printed) ++count[code];
  std::vector<std::pair<std::uint64_t, std::uint8_t>> keyed;  // (key, code)
  keyed.reserve(printed.size());
  TByteArray shuffled(printed.size());
  double sum = 0, sumOfSquares = 0;
  for (unsigned s = 0; s < settings.shuffles; ++s) {
    keyed.clear();
    for (std::size_t code = 0; code < count.size(); ++code) {
      if (count[code] == 0) continue;
      // The j-th occurrence of a code always draws the same key, whatever else was printed.
      TXoshiro256 keys(settings.seed * 0x9E3779B97F4A7C15u + (std::uint64_t{s} << 8 | code));
      for (std::size_t j = 0; j < count[code]; ++j) keyed.emplace_back(keys.Next(), static_cast<std::uint8_t>(code));
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t k = 0; k < keyed.size(); ++k) shuffled[k] = keyed[k].second;
    const double matches = static_cast<double>(sent.size() - static_cast<std::size_t>(CountErrors(sent, shuffled, 0)));
    sum += matches;
    sumOfSquares += matches * matches;
  }
  const double k = settings.shuffles, mean = sum / k;
  const double variance = std::max(0.0, (sumOfSquares - k * mean * mean) / (k - 1));
  return mean + settings.deviations * std::sqrt(variance);
}

TPooled Pool(std::span<const TCounts> recordings) {
  TPooled pooled;
  for (const TCounts& c : recordings) pooled.counts += c;
  pooled.cer95 = WilsonInterval(static_cast<std::size_t>(pooled.counts.errors), pooled.counts.chars);
  return pooled;
}

TCrossing FindCrossing(std::span<const TCurvePoint> points, double threshold, TDirection direction) {
  if (direction == TDirection::Rising) {
    // The mirror image falls: reversed, x negated.
    std::vector<TCurvePoint> mirrored(points.rbegin(), points.rend());
    for (TCurvePoint& p : mirrored) p.x = -p.x;
    TCrossing crossing = FindCrossing(mirrored, threshold, TDirection::Falling);
    crossing.x = -crossing.x;
    return crossing;
  }
  // The last point above the threshold; everything after it is at or below.
  std::size_t above = points.size();
  for (std::size_t i = points.size(); i-- > 0;)
    if (points[i].counts.Cer() > threshold) {
      above = i;
      break;
    }
  if (points.empty()) return {TCrossing::TKind::NoData, 0};
  if (above == points.size()) return {TCrossing::TKind::Everywhere, 0};
  if (above + 1 == points.size()) return {TCrossing::TKind::NotReached, 0};
  const TCurvePoint& high = points[above];
  const TCurvePoint& low = points[above + 1];
  const double y1 = LogCer(high.counts), y2 = LogCer(low.counts), target = std::log10(threshold);
  // A CER of 0 over few characters can sit above the threshold once taken as half an
  // error: the crossing is then at the point itself.
  const double share = y1 > y2 ? std::clamp((y1 - target) / (y1 - y2), 0.0, 1.0) : 1.0;
  return {TCrossing::TKind::Crossed, high.x + share * (low.x - high.x)};
}

TPairedResult ComparePaired(std::span<const TPair> recordings, const TBootstrapSettings& settings) {
  TPairedResult result;
  result.recordings = recordings.size();
  TPair sum;
  for (const TPair& p : recordings) {
    sum.chars += p.chars;
    sum.errorsA += p.errorsA;
    sum.errorsB += p.errorsB;
    sum.extraA += p.extraA;
    sum.extraB += p.extraB;
    sum.chanceA += p.chanceA;
    sum.chanceB += p.chanceB;
  }
  if (sum.chars == 0) return result;
  const double n = static_cast<double>(sum.chars);
  result.cerA = static_cast<double>(sum.errorsA) / n;
  result.cerB = static_cast<double>(sum.errorsB) / n;
  result.difference = static_cast<double>(sum.errorsA - sum.errorsB) / n;
  result.extraA = static_cast<double>(sum.extraA) / n;
  result.extraB = static_cast<double>(sum.extraB) / n;
  result.withExtraDifference = static_cast<double>(sum.errorsA + sum.extraA - sum.errorsB - sum.extraB) / n;
  result.chanceA = sum.chanceA / n;
  result.chanceB = sum.chanceB / n;
  result.withChanceDifference = (static_cast<double>(sum.errorsA - sum.errorsB) + sum.chanceA - sum.chanceB) / n;
  if (recordings.size() < 2 || settings.resamples == 0) return result;
  if (recordings.size() > 0xFFFFFFFFu) throw std::length_error("too many recordings to resample");

  TXoshiro256 generator(settings.seed);
  std::vector<double> differences(settings.resamples), withExtra(settings.resamples), withChance(settings.resamples);
  for (std::size_t r = 0; r < differences.size(); ++r) {
    std::size_t sumChars = 0;
    std::int64_t sumDifference = 0, sumExtraDifference = 0;
    double sumChanceDifference = 0;
    for (std::size_t k = 0; k < recordings.size(); ++k) {
      const TPair& p = recordings[Index(generator.Next(), recordings.size())];
      sumChars += p.chars;
      sumDifference += p.errorsA - p.errorsB;
      sumExtraDifference += p.extraA - p.extraB;
      sumChanceDifference += p.chanceA - p.chanceB;
    }
    const double n = static_cast<double>(sumChars);
    const auto rate = [&](double count) { return sumChars == 0 ? 0.0 : count / n; };
    differences[r] = rate(static_cast<double>(sumDifference));
    withExtra[r] = rate(static_cast<double>(sumDifference + sumExtraDifference));
    withChance[r] = rate(static_cast<double>(sumDifference) + sumChanceDifference);
  }
  result.interval = Percentiles95(differences);
  result.withExtraInterval = Percentiles95(withExtra);
  result.withChanceInterval = Percentiles95(withChance);
  // The CER decides the side; then extra printing, then chance, can each hold the winner back.
  if (result.interval->high < 0)
    result.verdict = result.withExtraInterval->high >= 0    ? TVerdict::AFewerErrorsMoreExtra
                     : result.withChanceInterval->high >= 0 ? TVerdict::AFewerErrorsNotBeyondChance
                                                            : TVerdict::ABetter;
  else if (result.interval->low > 0)
    result.verdict = result.withExtraInterval->low <= 0    ? TVerdict::BFewerErrorsMoreExtra
                     : result.withChanceInterval->low <= 0 ? TVerdict::BFewerErrorsNotBeyondChance
                                                           : TVerdict::BBetter;
  return result;
}

}  // namespace varnock::sweep::report
