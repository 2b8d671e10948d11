#pragma once
// One longest common subsequence of two code sequences, found in memory linear in
// their lengths (divide and conquer over the bit-parallel LCS row).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace varnock {

// Marks an element that has no partner in the other sequence.
inline constexpr std::size_t NoPartner = std::numeric_limits<std::size_t>::max();

// One longest common subsequence of `a` and `b` as a pairing: element i is the index
// of the code of `b` paired with a[i] (always equal to it), or NoPartner. The paired
// indices increase with i, and there are exactly LcsLength(a, b) of them.
// Time a small multiple of LcsLength's; memory O(a.size() + b.size()).
std::vector<std::size_t> LongestCommonSubsequence(std::span<const std::uint8_t> a,
                                                  std::span<const std::uint8_t> b);

}  // namespace varnock
