#pragma once
// The one conversion from Unicode to the single-byte Windows-1252 text that
// TextToBaudot reads. The window (UTF-16) and the command-line tool (UTF-8 files)
// both go through it, so a character fails or passes the same way in both.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnock {

// Stand-in byte for a character that Windows-1252 cannot hold (an emoji, CJK, a lone
// surrogate, a malformed UTF-8 sequence). It is ASCII SUB, which is not in the Baudot
// table and is never dropped, so such a character fails the encoding with
// "Character not in Baudot table: 0x1A" instead of turning into a countable glyph.
inline constexpr unsigned char NoWindows1252Byte = 0x1A;

// The Windows-1252 byte of a Unicode code point, or NoWindows1252Byte.
// The 0x80-0x9F block maps as Windows-1252 defines it (U+20AC euro sign is 0x80).
unsigned char CodePointToWindows1252(char32_t codePoint);

// The code point of a Windows-1252 byte. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the C1 control of the same number.
char16_t Windows1252ToCodePoint(unsigned char byte);

// One byte per code point. A surrogate pair is one code point; a lone surrogate is
// one character without a Windows-1252 byte.
std::string Utf16ToWindows1252(std::u16string_view text);

// Index of the UTF-16 unit where the character behind byte `byteIndex` of
// Utf16ToWindows1252(text) starts.
std::size_t Utf16IndexOfByte(std::u16string_view text, std::size_t byteIndex);

// UTF-16 units of the character starting at `index` (2 for a surrogate pair, else 1).
std::size_t Utf16CharacterLength(std::u16string_view text, std::size_t index);

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// One byte per code point; each malformed sequence becomes one NoWindows1252Byte.
// A leading byte-order mark is dropped.
std::string Utf8ToWindows1252(std::string_view bytes);

// Bytes of the UTF-8 character starting at `index`; a malformed sequence counts as
// its first byte alone, as in Utf8ToWindows1252.
std::size_t Utf8CharacterLength(std::string_view bytes, std::size_t index);

// Index in `bytes` where the character behind byte `byteIndex` of
// Utf8ToWindows1252(bytes) starts.
std::size_t Utf8IndexOfByte(std::string_view bytes, std::size_t byteIndex);

}  // namespace varnock
