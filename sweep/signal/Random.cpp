#include "Random.h"

#include <cmath>

#include "DeterministicMath.h"

namespace varnock::sweep {
namespace {

constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::uint64_t TSplitMix64::Next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

TXoshiro256::TXoshiro256(std::uint64_t seed) {
  TSplitMix64 mix(seed);
  for (std::uint64_t& word : s_) word = mix.Next();
}

std::uint64_t TXoshiro256::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

TXoshiro256 StreamGenerator(std::uint64_t seed, TStream stream) {
  return TXoshiro256(seed ^ static_cast<std::uint64_t>(stream));
}

double TGaussian::Next() {
  if (haveSpare_) {
    haveSpare_ = false;
    return spare_;
  }
  // Marsaglia's polar method: a point uniform in the unit disc. Its radius and angle
  // give two independent normals with one logarithm and one square root, and no sine.
  for (;;) {
    const double u = static_cast<double>(generator_.Next() >> 11) * 0x1.0p-52 - 1.0;
    const double v = static_cast<double>(generator_.Next() >> 11) * 0x1.0p-52 - 1.0;
    const double s = u * u + v * v;
    if (s >= 1.0 || s == 0.0) continue;
    const double factor = std::sqrt(-2.0 * DetLog(s) / s);
    spare_ = v * factor;
    haveSpare_ = true;
    return u * factor;
  }
}

}  // namespace varnock::sweep
