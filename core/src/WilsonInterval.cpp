#include "varnock/AlignmentFigures.h"

#include <algorithm>
#include <cmath>

namespace varnock {

TInterval WilsonInterval(std::size_t errors, std::size_t trials, double z) {
  if (trials == 0) return {0, 1};
  const double n = static_cast<double>(trials);
  const double p = static_cast<double>(std::min(errors, trials)) / n;
  const double z2 = z * z;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  // At p = 0 and p = 1 the bound equals the rate; rounding must not step past it.
  TInterval interval{std::max(0.0, centre - half), std::min(1.0, centre + half)};
  if (errors == 0) interval.low = 0;
  if (errors >= trials) interval.high = 1;
  return interval;
}

}  // namespace varnock
