/*
 * Scales a sample to 16 bits by rounding its magnitude and restoring the sign, so opposite samples
 * give opposite integers.
 */
#include "signal/Quantise.h"

#include <cmath>

namespace varnock::sweep {

std::int16_t QuantiseSample(double x, bool& clipped) {
  const double v = x * 32767.0;
  clipped = v > 32767.0 || v < -32767.0;
  if (clipped) return v > 0 ? 32767 : -32767;
  const double r = std::floor(std::fabs(v) + 0.5);  // |v| <= 32767, so exact
  return static_cast<std::int16_t>(v < 0 ? -r : r);
}

}  // namespace varnock::sweep
