#pragma once
// The recordings' random numbers: independent streams of one seed (common/Random.h's
// xoshiro256**), and Gaussian deviates by the ziggurat method with tables and tail built
// from the deterministic exp and log. Written out here rather than taken from <random>,
// whose distributions differ between standard libraries, so a seed gives the same samples
// on every machine and build.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "common/Random.h"

namespace varnock::sweep {

// Independent streams of one recording's seed. A stream's generator starts SplitMix64
// at seed XOR its tag, so the streams of one seed never share a state. The tag is the
// stream's name (at most 7 bytes) from the top byte down, and in the lowest byte the place
// of the channel impairment that owns it among those of its kind: the white noise's
// "noise" is 0x6e6f697365000000, a Watterson channel's paths "path1" and "path2".
constexpr std::uint64_t StreamTag(std::string_view name, std::uint8_t place = 0) {
  if (name.size() > 7) throw std::length_error("a random stream's name is at most 7 bytes");
  std::uint64_t tag = 0;
  for (std::size_t i = 0; i < 7; ++i) tag = tag << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  return tag << 8 | place;
}
TXoshiro256 StreamGenerator(std::uint64_t seed, std::uint64_t tag);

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
