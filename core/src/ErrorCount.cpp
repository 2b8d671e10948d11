#include "varnock/ErrorCount.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

#include "lcs/Lcs.h"

namespace varnock {
namespace {

// When the count is D x (n - LCS), so that the bit-parallel LCS may stand in for the
// plain two-row dynamic program. Sufficient: S(0) == 0, D >= 0 and S(x) >= D for every
// x != 0. Proof: in any alignment, a pair of different codes (S(x), x != 0) can be
// replaced by missing that expected code (D) and taking the received one as extra
// (free), which costs no more. So some cheapest alignment pairs only equal codes, at no
// cost, and misses every other expected code: its cost is D x (n - pairs), and the most
// pairs that keep their order are the LCS of the two sequences. D >= 0 makes more pairs
// never worse. Only the low five bits of the exclusive-or index the table, so equal codes
// means equal modulo 32, as in the LCS. With D == 1 the count is n - LCS.
constexpr bool CountIsMissedCodes(std::int32_t D, const std::array<std::int32_t, 32>& S) {
  if (D != 1 || S[0] != 0) return false;
  for (std::size_t x = 1; x < S.size(); ++x)
    if (S[x] < D) return false;
  return true;
}

// Checked at compile time on the constant tables themselves: both sets count n - LCS.
static_assert(CountIsMissedCodes(DeletionCost[0], SubstitutionCost[0]) &&
                  CountIsMissedCodes(DeletionCost[1], SubstitutionCost[1]),
              "a cost set that is not n - LCS needs the two-row program back");

}  // namespace

std::int32_t CountErrors(const TByteArray& Expected, const TByteArray& Received,
                         std::uint8_t CostSet, const TCountOptions& options) {
  if (CostSet >= DeletionCost.size())
    throw std::invalid_argument("Cost set must be 0 or 1, not " + std::to_string(CostSet));
  // The count and the character total are 32-bit: refuse rather than wrap.
  if (Expected.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("Expected text too long: more than 2147483647 characters");
  if (std::find(Expected.begin(), Expected.end(), NoCode) != Expected.end())
    throw std::invalid_argument("Expected codes hold a character without a code");
  // One bit per expected code, one step per received code.
  lcs::TOptions lcsOptions;
  lcsOptions.maxThreads = options.threads;
  // A received character without a code matches nothing, so it never lengthens the common
  // subsequence: counting without it gives the same n - LCS.
  if (std::find(Received.begin(), Received.end(), NoCode) != Received.end()) {
    TByteArray known;
    known.reserve(Received.size());
    std::copy_if(Received.begin(), Received.end(), std::back_inserter(known),
                 [](std::uint8_t c) { return c != NoCode; });
    return static_cast<std::int32_t>(Expected.size() - lcs::Length(Expected, known, lcsOptions));
  }
  const std::size_t common = lcs::Length(Expected, Received, lcsOptions);
  return static_cast<std::int32_t>(Expected.size() - common);
}

}  // namespace varnock
