#pragma once
// The sweep's random numbers: SplitMix64 to seed, xoshiro256** to draw. Written out here
// rather than taken from <random>, so a seed gives the same numbers on every machine and
// build: the recordings' noise and fading (signal/Gaussian.h) and the report's bootstrap
// draw from them.

#include <cstdint>

namespace varnock::sweep {

// Vigna's SplitMix64: one 64-bit state stepped by the golden-ratio constant.
class TSplitMix64 {
 public:
  explicit TSplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();

 private:
  std::uint64_t state_;
};

// Blackman and Vigna's xoshiro256**, its four state words the first four outputs of
// SplitMix64 started at `seed`.
class TXoshiro256 {
 public:
  explicit TXoshiro256(std::uint64_t seed);
  std::uint64_t Next();
  // Uniform in [0, 1) on a grid of 2^-53.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t s_[4];
};

}  // namespace varnock::sweep
