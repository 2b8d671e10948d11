#pragma once
// Glyphs, names and shifts of Baudot codes, for reporting where the errors are.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace varnock {

// The shift a character belongs to as typed.
enum class TShift : std::uint8_t {
  None,     // the same in both shifts (the stand-in glyphs, such as ° for code 0)
  Letters,  // A-Z, a-z (J and S too, though they encode as the apostrophe's code)
  Figures,  // digits and punctuation, 0 and its stand-in Ø, " and ; included
};

// Shift of a Windows-1252 byte as it stands in a text, before encoding. Bytes that
// have no code or are dropped by the encoding give None.
TShift ShiftOfCharacter(unsigned char byte);

// Shift of the character behind each code: element k is
// ShiftOfCharacter(text[bytePositions[k]]), the positions from TextToBaudot.
std::vector<TShift> ShiftsOfCodes(std::string_view text, std::span<const std::size_t> bytePositions);

// The Windows-1252 glyph of a code (0..31) in a shift; None gives the letters glyph.
char GlyphOfCode(std::uint8_t code, TShift shift);

// A short ASCII label of a code for tables and reports: "E/3" (letters/figures glyph),
// "P/0" for code 22, and "NUL", "LF", "SP", "CR", "FIGS", "LTRS" for the codes that
// print nothing.
std::string_view CodeLabel(std::uint8_t code);

// Number of bits (0..5) in which two codes differ.
int DifferingBits(std::uint8_t a, std::uint8_t b);

}  // namespace varnock
