/*
 * Holds CountErrors to one rule: the errors are the expected length minus the longest common
 * subsequence of the two code strings. Known texts, turned into codes by Codes, go through both
 * the count and the two-row reference program; random codes are then checked against a plain
 * full-table computation. Both cost sets must give the same number throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "varnock/BaudotTable.h"
#include "varnock/ErrorCount.h"
#include "varnock/TextToBaudot.h"
#include "reference/TwoRowCount.h"

namespace varnock {
namespace {

TByteArray Codes(std::string_view text) {
  TBaudotLookup lookup;
  InitBaudotLookup(lookup);
  return TextToBaudot(text, lookup);
}

TEST(CountErrors, EdgeCases) {
  const struct {
    const char* expected;
    const char* received;
    // ABC against CBA keeps one code in order, so 3 - 1 = 2 errors. Extra received codes are free,
    // which is why the padded fox text has none.
    std::int32_t errors;
  } cases[] = {
      {"", "", 0},
      {"", "RYRY QWERTY", 0},
      {"RYRY", "", 4},
      {"THE QUICK BROWN FOX", "THE QUICK BROWN FOX", 0},
      {"THE QUICK BROWN FOX", "XXTHE QUICKKK BR..OWN FOX 12", 0},
      {"RYRY", "RYTY", 1},
      {"ABC", "AC", 1},
      {"ABC", "XYZ", 3},
      {"QWERTY", "123456", 0},
      {"ABC", "CBA", 2},
      {"AAAA", "A", 3},
  };
  for (const auto& c : cases) {
    for (std::uint8_t set : {0, 1}) {
      EXPECT_EQ(CountErrors(Codes(c.expected), Codes(c.received), set), c.errors)
          << c.expected << " / " << c.received << " set " << int(set);
      EXPECT_EQ(reference::CountErrorsTwoRow(Codes(c.expected), Codes(c.received), set), c.errors);
    }
  }
}

TEST(CountErrors, RejectsUnknownCostSets) {
  EXPECT_THROW(CountErrors({1}, {1}, 2), std::invalid_argument);
  EXPECT_THROW(reference::CountErrorsTwoRow({}, {}, 255), std::invalid_argument);
}

// Longest common subsequence by the full table, independent of the two-row program.
std::int32_t Lcs(const TByteArray& a, const TByteArray& b) {
  // The additional row and column stay 0 and stand for empty prefixes, so the loops can start at 1
  // and empty inputs return 0.
  std::vector<std::vector<std::int32_t>> t(a.size() + 1, std::vector<std::int32_t>(b.size() + 1));
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
  return t[a.size()][b.size()];
}

TEST(CountErrors, EqualsExpectedLengthMinusLcsForBothCostSets) {
  std::mt19937 rng(42);
  for (int round = 0; round < 400; ++round) {
    // Small alphabets make many matches; 32 makes few.
    const unsigned alphabet = std::vector<unsigned>{2, 3, 4, 32}[round % 4];
    // Lengths from 0 to 59, drawn separately, so either side may be empty or the longer one.
    TByteArray e(rng() % 60), r(rng() % 60);
    for (auto& c : e) c = static_cast<std::uint8_t>(rng() % alphabet);
    for (auto& c : r) c = static_cast<std::uint8_t>(rng() % alphabet);
    const std::int32_t want = static_cast<std::int32_t>(e.size()) - Lcs(e, r);
    ASSERT_EQ(CountErrors(e, r, 0), want) << "round " << round;
    ASSERT_EQ(CountErrors(e, r, 1), want) << "round " << round;
  }
}

TEST(CountErrors, LeavesItsInputsAlone) {
  const TByteArray e = {1, 2, 3}, r = {3, 2, 1};
  // Copies that are not const, so that a count writing to its arguments would show up below.
  TByteArray e2 = e, r2 = r;
  CountErrors(e2, r2, 1);
  EXPECT_EQ(e2, e);
  EXPECT_EQ(r2, r);
}

}  // namespace
}  // namespace varnock
