#pragma once
// The plain dynamic program of the error count, kept as the reference that the fast
// count is tested, fuzzed and benchmarked against.

#include <cstdint>

#include "varnock/BaudotTable.h"

namespace varnock::reference {

// The weighted edit distance over two rows of Expected.size() + 1 counts, exactly as
// stated: time n x m, memory n. CountErrors must give the same result on every input.
std::int32_t CountErrorsTwoRow(const TByteArray& Expected, const TByteArray& Received,
                               std::uint8_t CostSet);

}  // namespace varnock::reference
