#include "varnock/Lcs.h"

#include <array>
#include <bit>

namespace varnock {

std::vector<std::uint64_t> LcsRowMask(std::span<const std::uint8_t> columns,
                                      std::span<const std::uint8_t> rows) {
  const std::size_t words = (columns.size() + 63) / 64;
  // Match masks: bit j of match[c] is set where columns[j] == c.
  std::vector<std::array<std::uint64_t, 32>> match(words);
  for (std::size_t j = 0; j < columns.size(); ++j)
    match[j / 64][columns[j] & 31] |= std::uint64_t{1} << (j % 64);

  std::vector<std::uint64_t> v(words, ~std::uint64_t{0});
  for (const std::uint8_t r : rows) {
    unsigned carry = 0;
    for (std::size_t w = 0; w < words; ++w) {
      const std::uint64_t u = v[w] & match[w][r & 31];
      const std::uint64_t sum = v[w] + u;
      const std::uint64_t withCarry = sum + carry;
      carry = static_cast<unsigned>(sum < v[w]) | static_cast<unsigned>(withCarry < sum);
      v[w] = withCarry | (v[w] - u);
    }
  }
  return v;
}

std::size_t LcsLength(std::span<const std::uint8_t> columns, std::span<const std::uint8_t> rows) {
  std::size_t zeros = 0;
  for (const std::uint64_t w : LcsRowMask(columns, rows)) zeros += std::popcount(~w);
  return zeros;
}

}  // namespace varnock
