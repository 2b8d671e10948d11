#pragma once
// The recordings' random numbers: SplitMix64 to seed, xoshiro256** to draw, and
// Gaussian deviates by the ziggurat method with tables and tail built from the
// deterministic exp and log. Written out here rather than taken from <random>, whose
// distributions differ between standard libraries, so a seed gives the same samples
// on every machine and build.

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

// Standard normal deviates (mean 0, variance 1): Marsaglia and Tsang's ziggurat in
// Doornik's form (128 layers), one 64-bit draw for nearly every deviate. The polar
// method costs a logarithm each; this keeps an hour of noise well under a second.
class TGaussian {
 public:
  explicit TGaussian(TXoshiro256 generator);
  double Next() {
    const std::uint64_t bits = generator_.Next();
    const unsigned layer = static_cast<unsigned>(bits & 127);
    const double u = static_cast<double>(bits >> 11) * 0x1.0p-52 - 1.0;  // [-1, 1)
    if ((u < 0 ? -u : u) < ratio_[layer]) return u * x_[layer];
    return Slow(layer, u);
  }

 private:
  double Slow(unsigned layer, double u);

  TXoshiro256 generator_;
  const double* x_;      // layer edges, 129
  const double* ratio_;  // x_[i + 1] / x_[i], 128
};

}  // namespace varnock::sweep
