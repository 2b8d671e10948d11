#pragma once
// Full passes in the striped layout (see Kernels.h), for long vectors.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "lcs/Kernels.h"

namespace varnock::lcs {

// Striping pays and works from 16 words per stripe on.
inline bool StripedFits(std::size_t words) { return words >= kStripes * kStripes; }

// Tiles of this many words: one tile's masks stay in the L2 cache while all rows pass
// over it (1,000,000 random codes: 6.6 s instead of 22 s untiled, one core).
inline constexpr std::size_t kTileWords = 1024;

// A full pass; returns the LCS and adds the word steps to `wordSteps`. With `mask`, also
// leaves the final vector there in the plain layout. With `twoThreads`, even tiles run
// on a helper thread and odd ones on the caller's (only when there are two tiles or more).
std::uint64_t RunStriped(StripedFn run, std::span<const std::uint8_t> columns,
                         std::span<const std::uint8_t> rows, std::uint64_t& wordSteps,
                         std::vector<std::uint64_t>* mask, bool twoThreads);

}  // namespace varnock::lcs
