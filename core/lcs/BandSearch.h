#pragma once
// Bands of diagonals that are sure to hold the LCS of texts that are alike.

#include <cstdint>
#include <optional>
#include <span>

#include "lcs/Lcs.h"
#include "lcs/MatchTable.h"
#include "lcs/Pass.h"

namespace varnock::lcs {

// The LCS of `columns` (the table's) and `rows`, found in a band, or nothing when no band
// is worth trying or the search reached bands as dear as the full pass. The passes'
// figures go to `report`.
std::optional<std::uint64_t> SearchBands(KernelFn run, TLazyMatchTable& table,
                                         std::size_t columns, std::span<const std::uint8_t> rows,
                                         const TOptions& options, const TPassSettings& settings,
                                         TReport& report);

}  // namespace varnock::lcs
