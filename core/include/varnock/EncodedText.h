#pragma once
// A text encoded as it is compared, or where it failed: the one way every front end
// turns a file or a text box into codes, and tells the user which character has none.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "varnock/Text.h"
#include "varnock/TextToBaudot.h"

namespace varnock {

// The first character of a text that has no Baudot code, and where it stands.
struct TEncodeFailure {
  std::string message;    // "Character not in Baudot table: 0xHH", the user's message
  unsigned char byte = 0; // the character's Windows-1252 byte
  std::size_t index = 0;  // its index in the Windows-1252 text (TText::chars)
  TTextPosition at;       // its line and column, both from 1
  // Its span in the UTF-16 text it came from, for EncodeBoxText (else 0 and 0): one unit,
  // two for a character outside the Basic Multilingual Plane (a surrogate pair).
  std::size_t utf16Start = 0;
  std::size_t utf16End = 0;

  // "NAME:LINE:COLUMN: message", a place in a file as compilers name it.
  std::string InFile(std::string_view name) const;
};

// The text and its codes, or the failure (then `text` holds the characters only).
struct TEncodedText {
  TText text;
  std::optional<TEncodeFailure> failure;

  explicit operator bool() const noexcept { return !failure; }
};

// A file's text (Windows-1252, one byte per character, as DecodeText gives it), encoded as
// EncodeText does; a failure is placed by line and column. With TUnknownCharacters::Keep
// it never fails.
TEncodedText EncodeFileText(std::string windows1252,
                            TUnknownCharacters unknown = TUnknownCharacters::Fail);

// A text box's text (UTF-16, as a window or a page holds it, lines ended by "\n" or
// CR LF), read one Windows-1252 byte per character (Utf16ToWindows1252) and encoded; a
// failure is placed by its UTF-16 span in `units`, and by line and column.
TEncodedText EncodeBoxText(std::u16string_view units);

}  // namespace varnock
