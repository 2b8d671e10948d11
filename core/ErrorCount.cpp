#include "varnock/ErrorCount.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "varnock/Lcs.h"

namespace varnock {
namespace {

// When the count is D x (n - LCS), so that the bit-parallel LCS may stand in for the
// two-row program. Sufficient: S(0) == 0, D >= 0 and S(x) >= D for every x != 0.
// Proof: in any alignment, a pair of different codes (S(x), x != 0) can be replaced by
// missing that expected code (D) and taking the received one as extra (free), which
// costs no more. So some cheapest alignment pairs only equal codes, at no cost, and
// misses every other expected code: its cost is D x (n - pairs), and the most pairs
// that keep their order are the LCS of the two sequences. D >= 0 makes more pairs never
// worse. Only the low five bits of the exclusive-or index the table, so equal codes
// means equal modulo 32, as in the LCS. The fast path is taken for D == 1, where the
// count is n - LCS (both built-in sets); a table that fails the test keeps the two-row
// program.
constexpr bool CountIsMissedCodes(std::int32_t D, const std::array<std::int32_t, 32>& S) {
  if (D != 1 || S[0] != 0) return false;
  for (std::size_t x = 1; x < S.size(); ++x)
    if (S[x] < D) return false;
  return true;
}

// Checked once, at compile time, on the constant tables themselves.
constexpr std::array<bool, DeletionCost.size()> kFastCount = [] {
  std::array<bool, DeletionCost.size()> fast{};
  for (std::size_t set = 0; set < fast.size(); ++set)
    fast[set] = CountIsMissedCodes(DeletionCost[set], SubstitutionCost[set]);
  return fast;
}();

void CheckArguments(const TByteArray& Expected, std::uint8_t CostSet) {
  if (CostSet >= DeletionCost.size())
    throw std::invalid_argument("Cost set must be 0 or 1, not " + std::to_string(CostSet));
  // The count and the character total are 32-bit: refuse rather than wrap.
  if (Expected.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("Expected text too long: more than 2147483647 characters");
}

}  // namespace

std::int32_t CountErrorsTwoRow(const TByteArray& Expected, const TByteArray& Received,
                               std::uint8_t CostSet) {
  CheckArguments(Expected, CostSet);
  const std::int32_t D = DeletionCost[CostSet];
  const auto& S = SubstitutionCost[CostSet];
  const std::size_t n = Expected.size();

  std::vector<std::int32_t> P(n + 1), C(n + 1);
  for (std::size_t i = 0; i <= n; ++i) P[i] = static_cast<std::int32_t>(i) * D;
  for (const std::uint8_t r : Received) {
    C[0] = 0;  // received codes before the first expected one are free
    for (std::size_t i = 1; i <= n; ++i) {
      const std::int32_t missed = C[i - 1] + D;
      const std::int32_t extra = P[i];
      const std::int32_t carried = P[i - 1] + S[(r ^ Expected[i - 1]) & 31];
      C[i] = std::min({missed, extra, carried});
    }
    std::swap(P, C);
  }
  return P[n];
}

std::int32_t CountErrors(const TByteArray& Expected, const TByteArray& Received,
                         std::uint8_t CostSet) {
  CheckArguments(Expected, CostSet);
  if (!kFastCount[CostSet]) return CountErrorsTwoRow(Expected, Received, CostSet);
  // One bit per expected code, one step per received code.
  const std::size_t common = LcsLength(Expected, Received);
  return static_cast<std::int32_t>(Expected.size() - common);
}

}  // namespace varnock
