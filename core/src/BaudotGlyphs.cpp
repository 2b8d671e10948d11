#include <array>
#include <bit>

#include "varnock/BaudotTable.h"

namespace varnock {

namespace {

constexpr TShift ShiftOf(unsigned char byte) {
  // Typed letters are letters even where the encoding folds them into a figure's
  // code (J and S become the apostrophe).
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return TShift::Letters;
  // The stand-ins the encoding reads as figures.
  if (byte == '0' || byte == '"' || byte == ';') return TShift::Figures;
  const std::size_t p = BaudotChars.find(static_cast<char>(byte));
  if (p == std::string_view::npos) return TShift::None;
  if (p >= 32) return TShift::Figures;
  // Only the shift-less stand-ins remain in the letters half; they are also in the
  // figures half at the same code.
  return TShift::None;
}

// Asked twice per matched character of a comparison: a table, not a search.
constexpr std::array<TShift, 256> kShifts = [] {
  std::array<TShift, 256> shifts{};
  for (int c = 0; c < 256; ++c) shifts[c] = ShiftOf(static_cast<unsigned char>(c));
  return shifts;
}();

}  // namespace

TShift ShiftOfCharacter(unsigned char byte) { return kShifts[byte]; }

char GlyphOfCode(std::uint8_t code, TShift shift) {
  return BaudotChars[(code & 31) + (shift == TShift::Figures ? 32 : 0)];
}

std::string_view CodeLabel(std::uint8_t code) {
  static constexpr std::array<std::string_view, 32> kLabels = {
      "NUL", "E/3", "LF",  "A/-", "SP",  "S/'",  "I/8", "U/7", "CR",  "D/$",  "R/4",
      "J/*", "N/,", "F/!", "C/:", "K/(", "T/5",  "Z/+", "L/)", "W/2", "H/#",  "Y/6",
      "P/0", "Q/1", "O/9", "B/?", "G/&", "FIGS", "M/.", "X//", "V/=", "LTRS"};
  return kLabels[code & 31];
}

int DifferingBits(std::uint8_t a, std::uint8_t b) {
  return std::popcount(static_cast<unsigned>((a ^ b) & 31));
}

}  // namespace varnock
