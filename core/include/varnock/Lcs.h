#pragma once
// Longest common subsequence of two code sequences, bit-parallel: one bit per
// code of `columns`, one step over all words per code of `rows`.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varnock {

// Length of the longest common subsequence of the two sequences.
std::size_t LcsLength(std::span<const std::uint8_t> columns, std::span<const std::uint8_t> rows);

// The bit vector left after feeding every code of `rows` (ceil(columns.size() / 64)
// words, bit j of the vector is bit j % 64 of word j / 64; bits past the end are 1).
// For every j, LCS(rows, columns[0..j)) is the number of 0 bits among bits 0..j-1.
std::vector<std::uint64_t> LcsRowMask(std::span<const std::uint8_t> columns,
                                      std::span<const std::uint8_t> rows);

}  // namespace varnock
