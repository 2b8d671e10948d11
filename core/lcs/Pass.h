#pragma once
// One pass of all rows over the plain match table, full or within a band of diagonals,
// on one thread or two.

#include <cstddef>
#include <cstdint>
#include <span>

#include "lcs/Kernels.h"
#include "lcs/MatchTable.h"

namespace varnock::lcs {

// Diagonals d = (row + 1) - column kept, lo <= 0 <= hi (see KernelArgs); off: every word.
struct TBand {
  bool on = false;
  std::int64_t lo = 0, hi = 0;
};

// Words a row of the band feeds, at most.
std::size_t BandWords(const TBand& band, std::size_t words);

// When a banded pass may give up before its end (see BandSearch.cpp).
struct TAbort {
  bool allowed = false;
  std::uint64_t deficit = 0;  // certain failure once rows fed - carries exceed this
  std::uint64_t minRows = 0;  // rows fed before the pass may give up
};

struct TPassResult {
  std::uint64_t lcs = 0;  // carries out of the top: the LCS, or a lower bound in a band
  bool aborted = false;
  double projectedDeficit = 0;  // when aborted: rows - carries expected after all rows
  std::uint64_t wordSteps = 0;
  unsigned threads = 1;
};

struct TPassSettings {
  unsigned maxThreads = 1;
  std::uint64_t testMinWork;    // 0, or a second thread for any pass this long (tests)
  std::size_t epochRows;        // rows between re-splits of a banded two-thread pass
};

// Resets the table's vector and feeds it every row. With maxThreads >= 2 a pass where a
// second thread pays (ThreadPolicy.h) splits the words between two threads.
TPassResult RunPass(KernelFn run, TMatchTable& table, std::span<const std::uint8_t> rows,
                    const TBand& band, const TAbort& abort, const TPassSettings& settings);

}  // namespace varnock::lcs
