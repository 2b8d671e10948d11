#include "lcs/Lcs.h"
#include "lcs/MatchTable.h"
#include "lcs/StripedPass.h"

namespace varnock::lcs {

std::vector<std::uint64_t> RowMask(std::span<const std::uint8_t> columns,
                                   std::span<const std::uint8_t> rows, TKernel kernel) {
  const TKernelFunctions functions = FunctionsOf(kernel);
  if (functions.striped && StripedFits(WordsOf(columns.size())) && !rows.empty()) {
    std::vector<std::uint64_t> mask;
    std::uint64_t steps = 0;
    RunStriped(functions.striped, columns, rows, steps, &mask, false);
    return mask;
  }
  TMatchTable table(columns);
  if (!rows.empty() && table.words()) functions.run(table.Args(rows));
  return std::vector<std::uint64_t>(table.vector(), table.vector() + table.words());
}

std::vector<std::uint64_t> BandedRowMask(std::span<const std::uint8_t> columns,
                                         std::span<const std::uint8_t> rows, std::int64_t lo,
                                         std::int64_t hi, TKernel kernel) {
  const TKernelFunctions functions = FunctionsOf(kernel);
  if (columns.empty()) return {};
  TMatchTable table(columns);
  KernelArgs a = table.Args(rows);
  // The kernels name a band by d = row - column (plus one) and feed row x the bits
  // [x - bandHi, x - bandLo]: the mirror image of [x + lo, x + hi].
  a.banded = true;
  a.bandLo = -hi;
  a.bandHi = -lo;
  if (!rows.empty()) functions.run(a);
  return std::vector<std::uint64_t>(table.vector(), table.vector() + table.words());
}

}  // namespace varnock::lcs
