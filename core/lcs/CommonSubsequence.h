#pragma once
// One longest common subsequence of two code sequences, found in memory linear in
// their lengths (divide and conquer over the bit-parallel LCS row).

#include <cstddef>
#include <cstdint>
#include <span>

#include "varnock/Alignment.h"

namespace varnock::lcs {

// Marks the elements of one longest common subsequence of `a` and `b`: aFate[i] and
// bFate[j] become Matched for each pair (a[i], b[j]) of it, leaving the others as they
// were. The pairs keep their order, so the k-th marked element of `a` pairs with the
// k-th marked element of `b`. With maxThreads >= 2, long splits run their two passes side
// by side. Time a small multiple of Length's; memory O(a.size() + b.size()).
void MarkCommonSubsequence(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                           TExpectedFate* aFate, TReceivedFate* bFate, unsigned maxThreads);

}  // namespace varnock::lcs
