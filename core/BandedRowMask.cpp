#include "BandedRowMask.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <x86intrin.h>
#endif

namespace varnock {
namespace {

// a + b + carry, leaving the carry out in `carry`: one add-with-carry instruction
// where there is one, which keeps the chain from word to word short.
inline std::uint64_t AddWithCarry(std::uint64_t a, std::uint64_t b, unsigned& carry) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  unsigned long long sum;
  carry = _addcarry_u64(static_cast<unsigned char>(carry), a, b, &sum);
  return sum;
#else
  const std::uint64_t sum = a + b, withCarry = sum + carry;
  carry = static_cast<unsigned>(sum < a) | static_cast<unsigned>(withCarry < sum);
  return withCarry;
#endif
}

}  // namespace

std::vector<std::uint64_t> BandedRowMask(std::span<const std::uint8_t> columns,
                                         std::span<const std::uint8_t> rows, std::int64_t lo,
                                         std::int64_t hi) {
  const std::size_t words = (columns.size() + 63) / 64;
  std::vector<std::uint64_t> v(words, ~std::uint64_t{0});
  if (columns.empty()) return v;
  // Match masks, the 32 of one word side by side: a row reads one of them per word.
  std::vector<std::array<std::uint64_t, 32>> match(words);
  for (std::size_t j = 0; j < columns.size(); ++j)
    match[j / 64][columns[j] & 31] |= std::uint64_t{1} << (j % 64);

  const auto last = static_cast<std::int64_t>(columns.size()) - 1;
  for (std::size_t x = 0; x < rows.size(); ++x) {
    const auto row = static_cast<std::int64_t>(x);
    const std::int64_t first = std::max<std::int64_t>(row + lo, 0);
    const std::int64_t final = std::min(row + hi, last);
    if (first > final) continue;
    const std::uint8_t r = rows[x] & 31;
    // Words above the band have never been fed (the band only moves right), so the
    // carry out of its top is dropped with nothing lost but an out-of-band path.
    unsigned carry = 0;
    for (auto w = static_cast<std::size_t>(first / 64); w <= static_cast<std::size_t>(final / 64); ++w) {
      const std::uint64_t x = v[w], m = match[w][r];
      v[w] = AddWithCarry(x, x & m, carry) | (x & ~m);
    }
  }
  return v;
}

}  // namespace varnock
