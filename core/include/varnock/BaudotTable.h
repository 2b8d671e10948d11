#pragma once
// The ITA2 (Baudot) glyph table and its reverse lookup.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace varnock {

// A text's Baudot codes (0..31) in text order; one element per counted character.
using TByteArray = std::vector<std::uint8_t>;

// 64 Windows-1252 glyphs: position p holds the glyph of code p mod 32, letters shift
// in 0..31 and figures shift in 32..63. Codes without a printing glyph use stand-ins:
// ° null, | line feed, _ space, ¦ carriage return, « figures shift, » letters shift,
// and Ø stands for the digit zero.
inline constexpr std::string_view BaudotChars =
    "\xB0" "E|A_SIU\xA6" "DRJNFCKTZLWHYPQOBG\xAB" "MXV\xBB"
    "\xB0" "3|-_'87\xA6" "$4*,!:(5+)2#6\xD8" "19?&\xAB" "./=\xBB";
static_assert(BaudotChars.size() == 64);

// Marks a byte that has no place in BaudotChars.
inline constexpr std::uint8_t NotInBaudotTable = 255;

// Reverse table: entry c is the position of byte c in BaudotChars, or NotInBaudotTable.
using TBaudotLookup = std::array<std::uint8_t, 256>;

// Fills the reverse table. A glyph found in both shifts keeps its figures position;
// both positions give the same code once masked to five bits.
void InitBaudotLookup(TBaudotLookup& BaudotLookup);

}  // namespace varnock
