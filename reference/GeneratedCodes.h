#pragma once
// Generated code sequences that the fast count is timed and held against the reference
// on. Fixed seeds: every run and every program sees the same inputs.

#include <cstddef>
#include <string_view>

#include "varnock/BaudotTable.h"

namespace varnock::reference {

struct TCodePair {
  TByteArray expected, received;
};

// n expected codes and a received sequence, by kind: "random", n independent random codes;
// "realistic", a printout of the expected codes with about 2 % of them garbled, 1 %
// dropped and 3 % extra codes inserted. Throws std::invalid_argument for another kind.
TCodePair GeneratedCodes(std::size_t n, std::string_view kind);

}  // namespace varnock::reference
