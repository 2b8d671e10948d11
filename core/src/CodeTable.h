#pragma once
// The encoding's table of what becomes of each byte, for the core's own walks over texts.

#include <array>
#include <cstdint>

namespace varnock {

// Per byte: its code (0..31), kDroppedByte when the encoding drops it, or NotInBaudotTable.
inline constexpr std::uint8_t kDroppedByte = 254;
using TCodeTable = std::array<std::uint8_t, 256>;

// The table of the lookup that InitBaudotLookup fills, built once.
const TCodeTable& StandardCodeTable();

}  // namespace varnock
