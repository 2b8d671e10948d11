#include "report/Statistics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "common/Random.h"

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

}  // namespace

TPooled Pool(std::span<const TCounts> recordings) {
  TPooled pooled;
  for (const TCounts& c : recordings) pooled.counts += c;
  pooled.cer95 = WilsonInterval(static_cast<std::size_t>(pooled.counts.errors), pooled.counts.chars);
  return pooled;
}

TCrossing FindCrossing(std::span<const TCurvePoint> points, double threshold) {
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
  return {TCrossing::TKind::Crossed, high.snrDb + share * (low.snrDb - high.snrDb)};
}

TPairedResult ComparePaired(std::span<const TPair> recordings, const TBootstrapSettings& settings) {
  TPairedResult result;
  result.recordings = recordings.size();
  std::size_t chars = 0;
  std::int64_t errorsA = 0, errorsB = 0, extraA = 0, extraB = 0;
  for (const TPair& p : recordings) {
    chars += p.chars;
    errorsA += p.errorsA;
    errorsB += p.errorsB;
    extraA += p.extraA;
    extraB += p.extraB;
  }
  if (chars == 0) return result;
  const double n = static_cast<double>(chars);
  result.cerA = static_cast<double>(errorsA) / n;
  result.cerB = static_cast<double>(errorsB) / n;
  result.difference = static_cast<double>(errorsA - errorsB) / n;
  result.extraA = static_cast<double>(extraA) / n;
  result.extraB = static_cast<double>(extraB) / n;
  result.withExtraDifference = static_cast<double>(errorsA + extraA - errorsB - extraB) / n;
  if (recordings.size() < 2 || settings.resamples == 0) return result;
  if (recordings.size() > 0xFFFFFFFFu) throw std::length_error("too many recordings to resample");

  TXoshiro256 generator(settings.seed);
  std::vector<double> differences(settings.resamples), withExtra(settings.resamples);
  for (std::size_t r = 0; r < differences.size(); ++r) {
    std::size_t sumChars = 0;
    std::int64_t sumDifference = 0, sumExtraDifference = 0;
    for (std::size_t k = 0; k < recordings.size(); ++k) {
      const TPair& p = recordings[Index(generator.Next(), recordings.size())];
      sumChars += p.chars;
      sumDifference += p.errorsA - p.errorsB;
      sumExtraDifference += p.extraA - p.extraB;
    }
    const double n = static_cast<double>(sumChars);
    differences[r] = sumChars == 0 ? 0.0 : static_cast<double>(sumDifference) / n;
    withExtra[r] = sumChars == 0 ? 0.0 : static_cast<double>(sumDifference + sumExtraDifference) / n;
  }
  std::sort(differences.begin(), differences.end());
  std::sort(withExtra.begin(), withExtra.end());
  // 2.5 % of the resamples, rounded up, lie at or below the low end.
  const std::size_t tail = std::max<std::size_t>((std::size_t{settings.resamples} * 25 + 999) / 1000, 1) - 1;
  result.interval = TInterval{differences[tail], differences[differences.size() - 1 - tail]};
  result.withExtraInterval = TInterval{withExtra[tail], withExtra[withExtra.size() - 1 - tail]};
  if (result.interval->high < 0)
    result.verdict = result.withExtraInterval->high < 0 ? TVerdict::ABetter : TVerdict::AFewerErrorsMoreExtra;
  else if (result.interval->low > 0)
    result.verdict = result.withExtraInterval->low > 0 ? TVerdict::BBetter : TVerdict::BFewerErrorsMoreExtra;
  return result;
}

}  // namespace varnock::sweep::report
