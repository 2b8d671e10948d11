/*
 * Checks the bit-mask LCS code against a plain quadratic table on seeded random input. Each round
 * compares the table's last row with the mask's running count of zeros, then with the separate
 * length function.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "lcs/Lcs.h"

namespace varnock {
namespace {

std::vector<std::vector<std::size_t>> LcsTable(const std::vector<std::uint8_t>& a,
                                               const std::vector<std::uint8_t>& b) {
  // Row and column 0 stay zero for the empty prefixes.
  std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
  return t;
}

TEST(Lcs, RowMaskGivesEveryPrefixLength) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    const unsigned alphabet = round % 2 ? 2 : 32;
    std::vector<std::uint8_t> columns(rng() % 200), rows(rng() % 100);
    for (auto& c : columns) c = static_cast<std::uint8_t>(rng() % alphabet);
    for (auto& c : rows) c = static_cast<std::uint8_t>(rng() % alphabet);
    const auto table = LcsTable(rows, columns);
    const auto mask = lcs::RowMask(columns, rows);
    ASSERT_EQ(mask.size(), (columns.size() + 63) / 64);
    std::size_t zeros = 0;
    for (std::size_t j = 0; j <= columns.size(); ++j) {
      ASSERT_EQ(zeros, table[rows.size()][j]) << "round " << round << " j " << j;
      // A zero bit marks a column where the length grows: columns {1, 2} and rows {2} give lengths
      // 0, 0, 1, so only bit 1 is zero. The guard stops the last pass reading past the mask.
      if (j < columns.size()) zeros += !((mask[j / 64] >> (j % 64)) & 1);
    }
    ASSERT_EQ(lcs::Length(columns, rows), table[rows.size()][columns.size()]);
  }
}

}  // namespace
}  // namespace varnock
