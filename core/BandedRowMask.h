#pragma once
// Internal: the bit-parallel LCS row of LcsRowMask, fed only within a band of diagonals.

#include <cstdint>
#include <span>
#include <vector>

#include "varnock/Lcs.h"

namespace varnock {

// Like LcsRowMask(columns, rows), but row x is fed only to the words holding columns
// [x + lo, x + hi] (lo <= 0 <= hi; a diagonal is column index minus row index; the
// word kernels may round the window out to whole blocks), with no carry into them from
// below. Every prefix LCS read off the result is then a lower bound of the true one and
// at least the best path that stays inside the band; where an optimal path stays
// inside, it is exact. Time: rows x band words. Runs on the caller's thread.
std::vector<std::uint64_t> BandedRowMask(std::span<const std::uint8_t> columns,
                                         std::span<const std::uint8_t> rows, std::int64_t lo,
                                         std::int64_t hi);
// The same with a named word kernel, which must be supported.
std::vector<std::uint64_t> BandedRowMask(std::span<const std::uint8_t> columns,
                                         std::span<const std::uint8_t> rows, std::int64_t lo,
                                         std::int64_t hi, LcsKernel kernel);

}  // namespace varnock
