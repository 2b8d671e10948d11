#pragma once
// The report's model (Model.h) built from its printouts.

#include <cstddef>
#include <optional>
#include <utility>

#include "report/Model.h"

namespace varnock::sweep::report {

// Builds the curves and the comparison of decoders `compare` (indices), or of the first
// two when nothing is given and there are two or more.
void Summarise(TReport& report, std::optional<std::pair<std::size_t, std::size_t>> compare);

}  // namespace varnock::sweep::report
