#pragma once
// Turns a Windows-1252 text into the Baudot codes in which errors are counted.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "varnock/BaudotTable.h"

namespace varnock {

// Raised for a character that has no Baudot code. what() is the user's message,
// "Character not in Baudot table: 0xHH" (HH: the byte in upper-case hex).
class TBaudotError : public std::runtime_error {
 public:
  TBaudotError(unsigned char byte, std::size_t position);
  // The offending byte as found in the text (before any normalisation).
  unsigned char byte() const noexcept { return byte_; }
  // Index of the offending byte in the text handed to the encoding.
  std::size_t position() const noexcept { return position_; }

 private:
  unsigned char byte_;
  std::size_t position_;
};

// Encodes a text: ASCII letters are upper-cased; spaces, line breaks and the glyphs
// | _ ¦ « » are dropped; 0 counts as Ø, " as +, ; as =, and J and S as the apostrophe
// (code 5). Every other byte must be in BaudotChars; its code is its position mod 32,
// so the shift a character was printed in never matters.
// Throws TBaudotError naming the first byte without a code; nothing is returned then.
TByteArray TextToBaudot(std::string_view text, const TBaudotLookup& BaudotLookup);

// What becomes of a character that has no Baudot code.
enum class TUnknownCharacters : std::uint8_t {
  Fail,  // the encoding fails with TBaudotError (what the window and the scorer do)
  Keep,  // it becomes NoCode: in a printout, a stand-in that is garbled where it stands
         // for a sent character and extra otherwise, never a match
};

// A text as it is compared: its characters and their codes. Each code stands for the
// next character of `chars` that the encoding keeps, so where a code came from is found
// by walking the text (see varnock/Marks.h), with no index stored per code.
struct TText {
  std::string chars;  // Windows-1252, one byte per character of the original text
  TByteArray codes;   // TextToBaudot(chars), with NoCode for each unknown character kept
  TUnknownCharacters unknown = TUnknownCharacters::Fail;  // how it was encoded
};

// Encodes with the table that InitBaudotLookup fills. Throws TBaudotError (with Fail).
TText EncodeText(std::string windows1252, TUnknownCharacters unknown = TUnknownCharacters::Fail);

// The codes of a text, keeping characters without a code as NoCode instead of failing.
TByteArray TextToBaudotKeepingUnknown(std::string_view text);

// True when the encoding keeps the byte as a code (rather than dropping it): a byte with a
// code, or one without when such characters are kept.
bool IsCountedCharacter(unsigned char byte, TUnknownCharacters unknown = TUnknownCharacters::Fail);

}  // namespace varnock
