#pragma once
// The figures of one received file, of all of them together, and, for the outputs that
// show where the errors are, the comparison behind them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "varnock/AlignmentFigures.h"
#include "varnock/BaudotTable.h"
#include "varnock/Rates.h"
#include "varnock/TextToBaudot.h"

namespace varnock::cli {

struct TScore {
  std::size_t chars = 0;    // expected characters (codes)
  std::int32_t errors = 0;  // missing or garbled ones among them
  TRates rates;
  std::size_t unknown = 0;  // received characters without a code, when they are kept
};

// Errors of `received` against `expected` (character cost set) and their rates, on up to
// `threads` threads.
TScore ScoreCodes(const TByteArray& expected, const TByteArray& received, unsigned threads);

struct TTotal {
  std::size_t files = 0;
  std::size_t chars = 0;    // expected characters times files
  std::int64_t errors = 0;  // summed over the files
  TRates rates;
};

// All scored files taken together: their summed errors against the expected characters
// times the number of files, so the CER is the files' mean CER. No files give zeros.
TTotal TotalOf(const std::vector<TScore>& scores);

// Where the errors of one received text are: the alignment behind its count and the
// figures read off it. Both texts must outlive it.
struct TComparison {
  const TText& expected;
  const TText& received;
  TAlignment alignment;
  TAlignmentFigures figures;
};

TComparison Compare(const TText& expected, const TText& received, unsigned threads);

}  // namespace varnock::cli
