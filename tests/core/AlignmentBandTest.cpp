#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lcs/Lcs.h"

namespace varnock {
namespace {

// LCS(rows, columns[0..j)) for every j, read off a row mask.
std::vector<std::size_t> PrefixLengths(const std::vector<std::uint64_t>& mask, std::size_t columns) {
  std::vector<std::size_t> lengths(columns + 1, 0);
  for (std::size_t j = 0; j < columns; ++j)
    lengths[j + 1] = lengths[j] + !((mask[j / 64] >> (j % 64)) & 1);
  return lengths;
}

// Best path from (0, 0) to (rows, j) through cells of diagonals lo..hi only
// (diagonal = column - row), by the full table; -1 where no such path exists.
std::vector<int> InBandBest(const std::vector<std::uint8_t>& columns,
                            const std::vector<std::uint8_t>& rows, std::int64_t lo, std::int64_t hi) {
  const std::size_t n = columns.size(), m = rows.size();
  std::vector<std::vector<int>> t(m + 1, std::vector<int>(n + 1, -1));
  for (std::size_t x = 0; x <= m; ++x)
    for (std::size_t j = 0; j <= n; ++j) {
      const std::int64_t d = static_cast<std::int64_t>(j) - static_cast<std::int64_t>(x);
      if (d < lo || d > hi) continue;
      if (x == 0 || j == 0) {
        // The edges of the grid are reached without matches, within the band.
        bool reachable = true;
        for (std::size_t k = 0; k < std::max(x, j); ++k) {
          const std::int64_t dk = x == 0 ? static_cast<std::int64_t>(k) : -static_cast<std::int64_t>(k);
          reachable &= dk >= lo && dk <= hi;
        }
        t[x][j] = reachable ? 0 : -1;
        continue;
      }
      int best = std::max(t[x - 1][j], t[x][j - 1]);
      if (rows[x - 1] == columns[j - 1] && t[x - 1][j - 1] >= 0) best = std::max(best, t[x - 1][j - 1] + 1);
      t[x][j] = best;
    }
  return std::vector<int>(t[m].begin(), t[m].end());
}

TEST(AlignmentBand, FedRowsBoundTheLcsFromBelowAndHoldEveryInBandPath) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const unsigned alphabet = round % 3 == 0 ? 2 : round % 3 == 1 ? 4 : 32;
    std::vector<std::uint8_t> columns(rng() % 300), rows(rng() % 200);
    for (auto& c : columns) c = static_cast<std::uint8_t>(rng() % alphabet);
    for (auto& c : rows) c = static_cast<std::uint8_t>(rng() % alphabet);
    const std::int64_t lo = -static_cast<std::int64_t>(rng() % 150);
    const std::int64_t hi = static_cast<std::int64_t>(rng() % 150);

    const auto exact = PrefixLengths(lcs::RowMask(columns, rows), columns.size());
    const auto inBand = InBandBest(columns, rows, lo, hi);
    const auto wide = static_cast<std::int64_t>(columns.size() + rows.size() + 1);
    for (const lcs::TKernel kernel : lcs::SupportedKernels()) {
      SCOPED_TRACE(std::string(lcs::KernelName(kernel)) + " round " + std::to_string(round));
      const auto banded = PrefixLengths(lcs::BandedRowMask(columns, rows, lo, hi, kernel), columns.size());
      for (std::size_t j = 0; j <= columns.size(); ++j) {
        ASSERT_LE(banded[j], exact[j]) << "j " << j;
        ASSERT_GE(static_cast<int>(banded[j]), inBand[j]) << "j " << j;
      }
      // A band wider than the grid is the plain row.
      ASSERT_EQ(lcs::BandedRowMask(columns, rows, -wide, wide, kernel), lcs::RowMask(columns, rows));
    }
  }
}

}  // namespace
}  // namespace varnock
