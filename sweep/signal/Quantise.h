#pragma once
// Full-scale samples to 16-bit integers: our rounding, so every build stores the same
// values (libsndfile only ever sees the integers).

#include <cstdint>

namespace varnock::sweep {

// 16-bit full scale is +-32767: a sample x becomes round(32767 x), halves away from
// zero, and |x| > 1 is clipped to +-32767 (and reported through `clipped`).
std::int16_t QuantiseSample(double x, bool& clipped);

}  // namespace varnock::sweep
