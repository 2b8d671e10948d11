#pragma once
// The ITA2 (Baudot) glyph table, its reverse lookup, and what a code looks like in
// each shift.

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

// Stands, in a received text's codes, for a printed character that has no Baudot code (a
// decoder's stand-in for a code it has no glyph for), when such characters are kept (see
// EncodeText). It is equal to no code: the count and the alignment never match it.
inline constexpr std::uint8_t NoCode = 0xFF;

// Reverse table: entry c is the position of byte c in BaudotChars, or NotInBaudotTable.
using TBaudotLookup = std::array<std::uint8_t, 256>;

// Fills the reverse table. A glyph found in both shifts keeps its figures position;
// both positions give the same code once masked to five bits.
void InitBaudotLookup(TBaudotLookup& BaudotLookup);

// The table InitBaudotLookup fills, filled once, for callers that keep none of their own.
const TBaudotLookup& StandardBaudotLookup();

// The shift a character belongs to as typed.
enum class TShift : std::uint8_t {
  None,     // the same in both shifts (the stand-in glyphs, such as ° for code 0)
  Letters,  // A-Z, a-z (J and S too, though they encode as the apostrophe's code)
  Figures,  // digits and punctuation, 0 and its stand-in Ø, " and ; included
};

// Shift of a Windows-1252 byte as it stands in a text, before encoding. Bytes that
// have no code or are dropped by the encoding give None.
TShift ShiftOfCharacter(unsigned char byte);

// The Windows-1252 glyph of a code (0..31) in a shift; None gives the letters glyph.
char GlyphOfCode(std::uint8_t code, TShift shift);

// A short ASCII label of a code for tables and reports: "E/3" (letters/figures glyph),
// "P/0" for code 22, and "NUL", "LF", "SP", "CR", "FIGS", "LTRS" for the codes that
// print nothing.
std::string_view CodeLabel(std::uint8_t code);

// Number of bits (0..5) in which two codes differ.
int DifferingBits(std::uint8_t a, std::uint8_t b);

}  // namespace varnock
