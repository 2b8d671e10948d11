#include <algorithm>

#include "lcs/BandSearch.h"
#include "lcs/Lcs.h"
#include "lcs/MatchTable.h"
#include "lcs/Pass.h"
#include "lcs/StripedPass.h"
#include "lcs/ThreadPolicy.h"

// How Length finds the length fast, in order:
//   1. Trim. LCS(p x q, p y q) = |p| + |q| + LCS(x, y) for a common prefix p and suffix q.
//   2. Bands of diagonals around the straight line, for texts that are alike (BandSearch).
//   3. A full pass: with the AVX-512 kernel over 256 words or more in the striped layout
//      (StripedPass), else one plain pass (Pass).
// Steps 2 and 3 may use a second thread for long passes, when the caller allows it.

namespace varnock::lcs {
namespace {

// Rows between re-splits of a banded two-thread pass: the band drifts across the words,
// and re-splitting more often costs a wait for the other thread each time.
constexpr std::size_t kThreadEpochRows = 4096;

std::size_t CommonPrefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < limit && ((a[i] ^ b[i]) & 31u) == 0) ++i;
  return i;
}

std::size_t CommonSuffix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < limit && ((a[a.size() - 1 - i] ^ b[b.size() - 1 - i]) & 31u) == 0) ++i;
  return i;
}

std::uint64_t LengthOfCore(const TKernelFunctions& kernel, std::span<const std::uint8_t> columns,
                           std::span<const std::uint8_t> rows, const TOptions& options,
                           TReport& report) {
  TPassSettings settings;
  settings.maxThreads = std::max(options.maxThreads, 1u);
  settings.testMinWork = options.threadMinWork;
  settings.epochRows = options.threadEpochRows ? options.threadEpochRows : kThreadEpochRows;

  TLazyMatchTable table(columns);
  if (const auto banded = SearchBands(kernel.run, table, columns.size(), rows, options, settings, report))
    return *banded;
  report.banded = false;

  const std::size_t words = WordsOf(columns.size());
  if (options.stripes && kernel.striped && StripedFits(words)) {
    table.Release();  // the striped pass builds its own masks: free these first
    const bool two = settings.maxThreads >= 2 && words >= 2 * kTileWords &&
                     SecondThreadPays(TSharedWork::StripedPass, static_cast<std::uint64_t>(words) * rows.size(),
                                      settings.testMinWork);
    report.threads = two ? 2 : 1;
    return RunStriped(kernel.striped, columns, rows, report.wordSteps, nullptr, two);
  }
  const TPassResult r = RunPass(kernel.run, table.Get(), rows, TBand{}, TAbort{}, settings);
  report.wordSteps += r.wordSteps;
  report.threads = r.threads;
  return r.lcs;
}

}  // namespace

std::size_t Length(std::span<const std::uint8_t> columns, std::span<const std::uint8_t> rows,
                   const TOptions& options, TReport* report) {
  TReport local;
  TReport& r = report ? *report : local;
  r = TReport{};
  r.kernel = options.kernel.value_or(DispatchKernel());
  const TKernelFunctions kernel = FunctionsOf(r.kernel);

  std::size_t same = 0;
  if (options.trim) {
    const std::size_t prefix = CommonPrefix(columns, rows);
    columns = columns.subspan(prefix);
    rows = rows.subspan(prefix);
    const std::size_t suffix = CommonSuffix(columns, rows);
    columns = columns.first(columns.size() - suffix);
    rows = rows.first(rows.size() - suffix);
    same = prefix + suffix;
    r.trimmed = same;
  }
  if (columns.empty() || rows.empty()) return same;
  return same + static_cast<std::size_t>(LengthOfCore(kernel, columns, rows, options, r));
}

}  // namespace varnock::lcs
