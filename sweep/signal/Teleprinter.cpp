#include "signal/Teleprinter.h"

#include "signal/Ita2Sender.h"
#include "varnock/BaudotTable.h"

namespace varnock::sweep {

std::string TeleprinterText(std::span<const std::uint8_t> codes, bool unshiftOnSpace) {
  std::string text;
  text.reserve(codes.size());
  TShift shift = TShift::Letters;
  for (const std::uint8_t code : codes) {
    switch (code) {
      case kCodeLetters: shift = TShift::Letters; break;
      case kCodeFigures: shift = TShift::Figures; break;
      case kCodeSpace:
        text += ' ';
        if (unshiftOnSpace) shift = TShift::Letters;
        break;
      case kCodeCarriageReturn: text += '\r'; break;
      case kCodeLineFeed: text += '\n'; break;
      case kCodeNull: text += "\xC2\xB0"; break;  // the table's stand-in, in UTF-8
      default:
        if (shift == TShift::Figures && code == 22) {
          text += '0';  // the table's Ø stands for the digit
        } else {
          // Every other glyph of the table is ASCII.
          text += GlyphOfCode(code, shift);
        }
    }
  }
  return text;
}

}  // namespace varnock::sweep
