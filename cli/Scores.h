#pragma once
// The figures of one received file, and of all of them together.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "varnock/BaudotTable.h"
#include "varnock/Rates.h"

namespace varnock::cli {

struct Score {
  std::size_t chars = 0;    // expected characters (codes)
  std::int32_t errors = 0;  // missing or garbled ones among them
  TRates rates;
};

// Errors of `received` against `expected` (character cost set) and their rates.
Score ScoreCodes(const TByteArray& expected, const TByteArray& received);

struct Total {
  std::size_t files = 0;
  Score score;  // errors summed over the files, against chars times files
};

// All scored files taken together: their summed errors against the expected
// characters times the number of files, so the CER is the files' mean CER.
// Nothing when there are no files, or when the sum outgrows the 32-bit count.
std::optional<Total> TotalOf(const std::vector<Score>& scores);

}  // namespace varnock::cli
