/*
 * Steps both generators in unsigned 64-bit arithmetic, where overflow wraps by definition; the
 * recurrences rely on that.
 */
#include "common/Random.h"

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
  // Taken before the words are mixed: s_[1] changes two steps below, and s_[2] needs its old value
  // shifted.
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

}  // namespace varnock::sweep
