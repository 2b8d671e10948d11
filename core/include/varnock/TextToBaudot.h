#pragma once
// Turns a Windows-1252 text into the Baudot codes in which errors are counted.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "varnock/BaudotTable.h"

namespace varnock {

// Raised for a character that has no Baudot code. what() is the user's message,
// "Character not in Baudot table: 0xHH" (HH: the byte in upper-case hex).
class BaudotError : public std::runtime_error {
 public:
  BaudotError(unsigned char byte, std::size_t position);
  // The offending byte as found in the text (before any normalisation).
  unsigned char byte() const noexcept { return byte_; }
  // Index of the offending byte in the text handed to TextToBaudot.
  std::size_t position() const noexcept { return position_; }

 private:
  unsigned char byte_;
  std::size_t position_;
};

// Encodes a text: ASCII letters are upper-cased; spaces, line breaks and the glyphs
// | _ ¦ « » are dropped; 0 counts as Ø, " as +, ; as =, and J and S as the apostrophe
// (code 5). Every other byte must be in BaudotChars; its code is its position mod 32,
// so the shift a character was printed in never matters.
// Throws BaudotError naming the first byte without a code; nothing is returned then.
TByteArray TextToBaudot(std::string_view text, const TBaudotLookup& BaudotLookup);

// The same encoding, and for each code the index in `text` of the byte it came from
// (increasing), so an error found in the codes can be shown on its character.
// `bytePositions` is replaced; on failure it is left empty.
TByteArray TextToBaudot(std::string_view text, const TBaudotLookup& BaudotLookup,
                        std::vector<std::size_t>& bytePositions);

}  // namespace varnock
