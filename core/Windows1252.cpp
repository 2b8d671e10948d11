/*
 * Converts UTF-16 and UTF-8 text to Windows-1252 and maps byte indices of the result back to the
 * source text. Both converters emit exactly one byte per step, a step being one character or one
 * malformed unit or byte, and put NoWindows1252Byte where there is no equivalent. The index
 * functions repeat the same steps through Utf16Length or DecodeUtf8, so a change to how either
 * steps moves text and positions together. No state is kept between calls.
 */
#include "varnock/Windows1252.h"

#include <array>
#include <cstdint>

namespace varnock {
namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; 0 where the byte is undefined.
constexpr std::array<char16_t, 32> kHighControlBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Units of the UTF-16 character starting at i.
std::size_t Utf16Length(std::u16string_view text, std::size_t i) {
  // Needs i < text.size(). A lone surrogate counts as one unit, so a walk always advances.
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

// Decodes one UTF-8 sequence at i. Returns its length in bytes and sets `cp`;
// a malformed sequence gives length 1 (its first byte) and ok = false.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp, bool& ok) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  ok = false;
  cp = 0;
  if (b0 < 0x80) {
    cp = b0;
    ok = true;
    return 1;
  }
  std::size_t len;
  // Smallest code point that needs this length; it rejects overlong forms, e.g. E0 80 80 decodes
  // to 0, below 0x800.
  char32_t min;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 1;
  }
  // A sequence cut off by the end consumes just its first byte; the bytes after it are then
  // decoded on their own.
  if (i + len > s.size()) return 1;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 1;
    // E2 82 AC: 0x02, then 0x82, then 0x20AC, which the table turns into byte 0x80. On a later
    // failure cp keeps a partial value, so callers must test ok first.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  ok = true;
  return len;
}

std::size_t Utf8BomLength(std::string_view s) {
  return s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

}  // namespace

unsigned char CodePointToWindows1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    return static_cast<unsigned char>(codePoint);
  if (codePoint != 0)
    for (std::size_t k = 0; k < kHighControlBlock.size(); ++k)
      if (kHighControlBlock[k] == codePoint) return static_cast<unsigned char>(0x80 + k);
  // U+0080..U+009F (C1 controls) have no Windows-1252 byte either: 0x80..0x9F mean other things.
  return NoWindows1252Byte;
}

char16_t Windows1252ToCodePoint(unsigned char byte) {
  // An undefined byte such as 0x81 has a 0 entry and falls through to its own value.
  if (byte >= 0x80 && byte < 0xA0 && kHighControlBlock[byte - 0x80] != 0)
    return kHighControlBlock[byte - 0x80];
  return byte;
}

std::string Utf16ToWindows1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = Utf16Length(text, i);
    if (len == 2 || IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
      out.push_back(static_cast<char>(NoWindows1252Byte));  // beyond the BMP, or lone
    else
      out.push_back(static_cast<char>(CodePointToWindows1252(text[i])));
    i += len;
  }
  return out;
}

// An index past the last character gives text.size().
std::size_t Utf16IndexOfByte(std::u16string_view text, std::size_t byteIndex) {
  std::size_t i = 0;
  for (std::size_t b = 0; b < byteIndex && i < text.size(); ++b) i += Utf16Length(text, i);
  return i;
}

std::size_t Utf16CharacterLength(std::u16string_view text, std::size_t index) {
  return Utf16Length(text, index);
}

std::size_t Utf8CharacterLength(std::string_view bytes, std::size_t index) {
  char32_t cp;
  bool ok;
  return DecodeUtf8(bytes, index, cp, ok);
}

bool IsValidUtf8(std::string_view bytes) {
  char32_t cp;
  bool ok;
  for (std::size_t i = 0; i < bytes.size();) {
    i += DecodeUtf8(bytes, i, cp, ok);
    if (!ok) return false;
  }
  return true;
}

std::string Utf8ToWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  char32_t cp;
  bool ok;
  // Skipping the byte-order mark keeps it from producing an output byte; Utf8IndexOfByte starts at
  // the same place, so index 0 maps to 3 when a mark is present.
  for (std::size_t i = Utf8BomLength(bytes); i < bytes.size();) {
    i += DecodeUtf8(bytes, i, cp, ok);
    out.push_back(static_cast<char>(ok ? CodePointToWindows1252(cp) : NoWindows1252Byte));
  }
  return out;
}

std::size_t Utf8IndexOfByte(std::string_view bytes, std::size_t byteIndex) {
  char32_t cp;
  bool ok;
  std::size_t i = Utf8BomLength(bytes);
  for (std::size_t b = 0; b < byteIndex && i < bytes.size(); ++b) i += DecodeUtf8(bytes, i, cp, ok);
  return i;
}

}  // namespace varnock
