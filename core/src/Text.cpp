/*
 * Converts text between Windows-1252, the one-byte form used for processing, and UTF-8 or UTF-16,
 * and finds line ends and positions in it. Decoding gives one byte for each character, with
 * NoWindows1252Byte for one that has no byte, so an index into the result counts characters of the
 * input after any byte order mark. DecodeText chooses the decoder, and LineEndLength is the one
 * rule for line ends that line counting and line-wise output share.
 */
#include "varnock/Text.h"

#include <algorithm>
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
  // A lone surrogate counts as a character of one unit. The index must lie inside the text.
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
  char32_t min;
  // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and above would pass U+10FFFF, so none
  // of them starts a sequence.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 1;
  }
  // A sequence cut off by the end of the text is malformed; this check also keeps the loop from
  // reading past the end.
  if (i + len > s.size()) return 1;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 1;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 80 decodes to 0, below the
  // 0x800 that three bytes need. After a failure cp may hold a partial value, so callers must look
  // at ok first.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  ok = true;
  return len;
}

std::size_t Utf8BomLength(std::string_view s) {
  return s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

}  // namespace

unsigned char CodePointToWindows1252(char32_t codePoint) {
  // In these two ranges the byte and the code point are the same number.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    return static_cast<unsigned char>(codePoint);
  if (codePoint != 0)
    for (std::size_t k = 0; k < kHighControlBlock.size(); ++k)
      if (kHighControlBlock[k] == codePoint) return static_cast<unsigned char>(0x80 + k);
  // U+0080..U+009F (C1 controls) have no Windows-1252 byte either: 0x80..0x9F mean other things.
  return NoWindows1252Byte;
}

char16_t Windows1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0 && kHighControlBlock[byte - 0x80] != 0)
    return kHighControlBlock[byte - 0x80];
  // An undefined byte such as 0x81 comes back as the control U+0081. CodePointToWindows1252 does
  // not turn that into 0x81 again, so such bytes do not survive a round trip.
  return byte;
}

std::string Utf16ToWindows1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = Utf16Length(text, i);
    // A surrogate pair gives one byte, not two; TUtf16Positions counts on this.
    if (len == 2 || IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
      out.push_back(static_cast<char>(NoWindows1252Byte));  // beyond the BMP, or lone
    else
      out.push_back(static_cast<char>(CodePointToWindows1252(text[i])));
    i += len;
  }
  return out;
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
  // The mark is skipped so that it does not become a character at the start of the text.
  for (std::size_t i = Utf8BomLength(bytes); i < bytes.size();) {
    i += DecodeUtf8(bytes, i, cp, ok);
    out.push_back(static_cast<char>(ok ? CodePointToWindows1252(cp) : NoWindows1252Byte));
  }
  return out;
}

// Turns an index into the Windows-1252 text into the unit index of the same character in the
// UTF-16 text. If the text starts with a surrogate pair, index 1 gives unit 2. Rising indexes go
// on from the last place, a smaller one starts again from the beginning, and one past the end
// gives the text's length.
std::size_t TUtf16Positions::operator()(std::size_t index) {
  if (index < byte_) byte_ = 0, unit_ = 0;
  for (; byte_ < index && unit_ < text_.size(); ++byte_) unit_ += Utf16Length(text_, unit_);
  return unit_;
}

namespace {

// Three bytes are enough, as the highest code point of Windows-1252 is U+2122. The euro sign
// U+20AC becomes E2 82 AC.
void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 in either byte order: units, then the same rule as for a text from the window.
std::string Utf16BytesToWindows1252(std::string_view bytes, bool bigEndian) {
  std::size_t start = 0;
  if (bytes.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    // Only the mark of the chosen byte order is dropped; the other one is decoded as an ordinary
    // unit.
    if ((bigEndian && b0 == 0xFE && b1 == 0xFF) || (!bigEndian && b0 == 0xFF && b1 == 0xFE)) start = 2;
  }
  std::u16string units;
  units.reserve((bytes.size() - start) / 2);
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    units.push_back(static_cast<char16_t>(hi << 8 | lo));
  }
  std::string out = Utf16ToWindows1252(units);
  // A single byte left at the end is half a unit and counts as one unknown character.
  if ((bytes.size() - start) % 2) out.push_back(static_cast<char>(NoWindows1252Byte));
  return out;
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

void AppendUtf8(std::string& out, unsigned char windows1252) {
  AppendCodePoint(out, Windows1252ToCodePoint(windows1252));
}

std::string Windows1252ToUtf8(std::string_view windows1252) {
  std::string out;
  out.reserve(windows1252.size());
  for (const char c : windows1252) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string DecodeText(std::string bytes, TTextEncoding encoding) {
  // With Detect, a UTF-16 mark decides first; then come ASCII and valid UTF-8, and whatever
  // remains is taken as Windows-1252. An encoding the caller names is not overruled by a mark.
  if (encoding == TTextEncoding::Detect && bytes.size() >= 2) {
    const std::string_view mark = std::string_view(bytes).substr(0, 2);
    if (mark == "\xFF\xFE") encoding = TTextEncoding::Utf16Le;
    if (mark == "\xFE\xFF") encoding = TTextEncoding::Utf16Be;
  }
  switch (encoding) {
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be:
      return Utf16BytesToWindows1252(bytes, encoding == TTextEncoding::Utf16Be);
    case TTextEncoding::Windows1252:
      return bytes;
    case TTextEncoding::Detect:
    case TTextEncoding::Utf8:
      break;
  }
  if (IsAscii(bytes)) return bytes;  // the same bytes either way
  // Under Detect one malformed sequence makes the whole text Windows-1252. When UTF-8 was asked
  // for, each malformed byte becomes NoWindows1252Byte instead.
  if (encoding == TTextEncoding::Detect && !IsValidUtf8(bytes)) return bytes;
  return Utf8ToWindows1252(bytes);
}

// Gives 0 when no line end starts at index, also past the end of the text. The longest form is
// tried first, so CR CR LF is one line end while CR CR alone is two.
std::size_t LineEndLength(std::string_view text, std::size_t index) {
  const auto at = [&](std::size_t k, char c) { return k < text.size() && text[k] == c; };
  if (at(index, '\r')) {
    if (at(index + 1, '\r') && at(index + 2, '\n')) return 3;  // CR CR LF
    if (at(index + 1, '\n')) return 2;                         // CR LF
    return 1;                                                  // CR
  }
  if (at(index, '\n')) return at(index + 1, '\r') ? 2 : 1;    // LF CR, LF
  return 0;
}

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void AppendUtf8Lines(std::string& out, std::string_view windows1252, std::string_view lineEnd) {
  for (std::size_t i = 0; i < windows1252.size();) {
    // A whole line end is replaced at once, so CR LF gives one lineEnd and not two.
    if (const std::size_t end = LineEndLength(windows1252, i)) {
      out += lineEnd;
      i += end;
    } else {
      AppendUtf8(out, static_cast<unsigned char>(windows1252[i++]));
    }
  }
}

// Goes on from where the last call stopped, so the indexes must not fall from one call to the
// next. In "ab\r\nc" index 3, the LF, is still on the first line, one column after the CR; index 4
// is column 1 of the next.
TTextPosition TLineCounter::PositionOf(std::size_t index) {
  while (at_ < index && at_ < text_.size()) {
    if (const std::size_t end = LineEndLength(text_, at_)) {
      // A position inside a line end stays on its line; past it is the next line.
      if (at_ + end > index) break;
      at_ += end;
      ++position_.line;
      position_.column = 1;
    } else {
      ++at_;
      ++position_.column;
    }
  }
  TTextPosition p = position_;
  p.column += index - at_;  // only inside a line end (or past the text's end)
  return p;
}

TTextPosition PositionOf(std::string_view text, std::size_t index) {
  // Counts from the start of the text each time; for many rising positions one TLineCounter does
  // the walk once.
  return TLineCounter(text).PositionOf(index);
}

std::string PrintableName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp;
    bool ok;
    const std::size_t len = DecodeUtf8(name, i, cp, ok);
    // Control characters are valid UTF-8 but could break up the line the name is printed in, so
    // they are written as hex: a line feed gives \x0A, U+0085 gives \xC2\x85.
    const bool control = ok && (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0));
    if (ok && !control) {
      out.append(name.substr(i, len));
    } else {
      // A control character's bytes, or the first byte of a malformed sequence alone.
      for (std::size_t k = 0; k < len; ++k) {
        const auto b = static_cast<unsigned char>(name[i + k]);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
    }
    i += len;
  }
  return out;
}

}  // namespace varnock
