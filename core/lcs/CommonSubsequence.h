#pragma once
// One longest common subsequence of two code sequences, found in memory linear in
// their lengths (divide and conquer over the bit-parallel LCS row).

#include <cstddef>
#include <cstdint>
#include <span>

namespace varnock::lcs {

// Is told the pairs of a common subsequence, one call each, in no set order. What a pair
// means (a match of the alignment, say) is the caller's.
class TPairSink {
 public:
  virtual void Pair(std::size_t i, std::size_t j) = 0;

 protected:
  ~TPairSink() = default;
};

// Finds one longest common subsequence of `a` and `b` and tells `pairs` each of its
// pairs (a[i], b[j]). The pairs keep their order: sorted by i, they are sorted by j. With
// maxThreads >= 2, long splits run their two passes side by side (the calls to `pairs`
// all come from the caller's thread). Time a small multiple of Length's; memory
// O(a.size() + b.size()).
void FindCommonSubsequence(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                           TPairSink& pairs, unsigned maxThreads);

}  // namespace varnock::lcs
