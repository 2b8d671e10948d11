#include "reference/TwoRowCount.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "varnock/ErrorCount.h"

namespace varnock::reference {

std::int32_t CountErrorsTwoRow(const TByteArray& Expected, const TByteArray& Received,
                               std::uint8_t CostSet) {
  if (CostSet >= DeletionCost.size())
    throw std::invalid_argument("Cost set must be 0 or 1, not " + std::to_string(CostSet));
  if (Expected.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("Expected text too long: more than 2147483647 characters");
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
      // A received character without a code stands for no code: pairing it costs what
      // any mismatch does at least, a missed character's D.
      const std::int32_t carried = P[i - 1] + (r == NoCode ? D : S[(r ^ Expected[i - 1]) & 31]);
      C[i] = std::min({missed, extra, carried});
    }
    std::swap(P, C);
  }
  return P[n];
}

}  // namespace varnock::reference
