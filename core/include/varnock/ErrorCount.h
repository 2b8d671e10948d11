#pragma once
// Counts the receiver's errors: expected codes that are missing or garbled.

#include <array>
#include <cstdint>

#include "varnock/BaudotTable.h"

namespace varnock {

// Cost of an expected code with no counterpart in the received text, per cost set.
inline constexpr std::array<std::int32_t, 2> DeletionCost = {1, 1};

// Cost of taking a received code for an expected one, per cost set, indexed by
// expected XOR received. Set 0 counts characters, set 1 counts differing bits.
inline constexpr std::array<std::array<std::int32_t, 32>, 2> SubstitutionCost = {{
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
     1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5},
}};

// How much of the machine one count (or alignment) may use.
struct TCountOptions {
  // Threads one comparison may run on; 1 is the caller's thread alone. The engine takes a
  // second only for work where it pays (see ComparisonThreads in varnock/Comparison.h).
  unsigned threads = 1;
};

// Weighted edit distance of Received against Expected in which received codes in
// excess cost nothing: the cheapest way to account for every expected code as either
// missed (DeletionCost) or carried by a received code (SubstitutionCost). With either
// cost set the result lies in 0..Expected.size(). Received may hold NoCode (a character
// without a code, kept): it is never equal to an expected code; Expected may not.
// Throws std::invalid_argument for a CostSet other than 0 or 1, and std::length_error
// when Expected is too long for a 32-bit count.
std::int32_t CountErrors(const TByteArray& Expected, const TByteArray& Received,
                         std::uint8_t CostSet, const TCountOptions& options = {});

}  // namespace varnock
