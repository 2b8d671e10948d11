#pragma once
// The recordings' random numbers: SplitMix64 to seed, xoshiro256** to draw, and
// Gaussian deviates by the polar method on the deterministic logarithm. Written out
// here rather than taken from <random>, whose distributions differ between standard
// libraries, so a seed gives the same samples on every machine and build.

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

// Independent streams of one recording's seed. A stream's generator starts SplitMix64
// at seed XOR tag, so the streams of one seed never share a state.
enum class TStream : std::uint64_t {
  Noise = 0x6e6f697365000000,  // "noise"
  Path1 = 0x7061746831000000,  // "path1"
  Path2 = 0x7061746832000000,  // "path2"
};
TXoshiro256 StreamGenerator(std::uint64_t seed, TStream stream);

// Standard normal deviates (mean 0, variance 1), two per accepted polar draw.
class TGaussian {
 public:
  explicit TGaussian(TXoshiro256 generator) : generator_(generator) {}
  double Next();

 private:
  TXoshiro256 generator_;
  double spare_ = 0;
  bool haveSpare_ = false;
};

}  // namespace varnock::sweep
