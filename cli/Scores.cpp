/*
 * Counts the errors of one received text and adds several such scores into a total; both paths end
 * in ComputeRates, so the total's rates come from summed counts.
 */
#include "Scores.h"

#include <limits>

#include "varnock/ErrorCount.h"

namespace varnock::cli {

Score ScoreCodes(const TByteArray& expected, const TByteArray& received) {
  Score score;
  score.chars = expected.size();
  score.errors = CountErrors(expected, received, 0);
  score.rates = ComputeRates(score.chars, score.errors);
  return score;
}

std::optional<Total> TotalOf(const std::vector<Score>& scores) {
  if (scores.empty()) return std::nullopt;
  Total total;
  total.files = scores.size();
  // Summed in 64 bits: two files of 2,000,000,000 errors each reach 4,000,000,000 here, which the
  // check below refuses before the narrowing cast.
  std::int64_t errors = 0;
  for (const Score& s : scores) {
    total.score.chars += s.chars;
    errors += s.errors;
  }
  if (errors > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  total.score.errors = static_cast<std::int32_t>(errors);
  total.score.rates = ComputeRates(total.score.chars, total.score.errors);
  return total;
}

}  // namespace varnock::cli
