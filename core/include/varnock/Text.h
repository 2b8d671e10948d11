#pragma once
// Texts as the core reads them: the one conversion from Unicode to the single-byte
// Windows-1252 text that the encoding reads (the window's UTF-16, files' UTF-8 and
// UTF-16, all go through it, so a character fails or passes the same way everywhere),
// and where a character of such a text stands: its line and column.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnock {

// Stand-in byte for a character that Windows-1252 cannot hold (an emoji, CJK, a lone
// surrogate, a malformed UTF-8 or UTF-16 sequence). It is ASCII SUB, which is not in the
// Baudot table and is never dropped, so such a character fails the encoding with
// "Character not in Baudot table: 0x1A" instead of turning into a countable glyph.
inline constexpr unsigned char NoWindows1252Byte = 0x1A;

// The Windows-1252 byte of a Unicode code point, or NoWindows1252Byte.
// The 0x80-0x9F block maps as Windows-1252 defines it (U+20AC euro sign is 0x80).
unsigned char CodePointToWindows1252(char32_t codePoint);

// The code point of a Windows-1252 byte. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the C1 control of the same number.
char16_t Windows1252ToCodePoint(unsigned char byte);

// One byte per code point. A surrogate pair is one code point; a lone surrogate is one
// character without a Windows-1252 byte.
std::string Utf16ToWindows1252(std::u16string_view text);

// Where the character behind byte `index` of Utf16ToWindows1252(text) starts in `text`.
// For many indices, ask in increasing order: all calls together then cost one pass.
class TUtf16Positions {
 public:
  explicit TUtf16Positions(std::u16string_view text) : text_(text) {}
  std::size_t operator()(std::size_t index);

 private:
  std::u16string_view text_;
  std::size_t byte_ = 0;  // byte index reached
  std::size_t unit_ = 0;  // its UTF-16 index
};

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// One byte per code point; each malformed sequence becomes one NoWindows1252Byte.
// A leading byte-order mark is dropped.
std::string Utf8ToWindows1252(std::string_view bytes);

// Appends the UTF-8 form of one Windows-1252 byte.
void AppendUtf8(std::string& out, unsigned char windows1252);
std::string Windows1252ToUtf8(std::string_view windows1252);

// How the bytes of a file are read.
enum class TTextEncoding : std::uint8_t {
  Detect,       // a UTF-16 byte-order mark gives UTF-16, else valid UTF-8 is UTF-8
                // (with or without its byte-order mark), anything else Windows-1252
  Utf8,         // always UTF-8 (a byte-order mark is allowed)
  Utf16Le,      // always UTF-16, little-endian (a byte-order mark is allowed)
  Utf16Be,      // always UTF-16, big-endian (a byte-order mark is allowed)
  Windows1252,  // bytes taken as they are
};

// The text of a file in Windows-1252, one byte per character. Byte-order marks are
// dropped; in UTF-16 an odd last byte is one character without a Windows-1252 byte.
// Takes the bytes by value so that text needing no conversion is handed back as it is.
std::string DecodeText(std::string bytes, TTextEncoding encoding);

// Line ends, as the decoders that write printouts make them: LF, CR LF, CR, LF CR and
// CR CR LF each end one line (matched in that order of preference: CR CR LF, CR LF,
// LF CR, then a lone CR or LF). The length of the line end that starts at `index`, or 0.
std::size_t LineEndLength(std::string_view text, std::size_t index);

// True when the text holds a CR or LF.
bool HasLineEnd(std::string_view text);

// Appends the UTF-8 form of a Windows-1252 text with each of its line ends written as
// `lineEnd` (a "\n" for a view of the lines, a space to run them together).
void AppendUtf8Lines(std::string& out, std::string_view windows1252, std::string_view lineEnd);

// Line and column of a character, both counted from 1, as an editor shows them: line
// ends are not columns, and a column is a character, not a byte.
struct TTextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Positions of characters of one text (Windows-1252, one byte per character), asked in
// increasing order: all calls together cost one pass over the text.
class TLineCounter {
 public:
  explicit TLineCounter(std::string_view text) : text_(text) {}
  // The position of character `index`; indices must not decrease between calls.
  TTextPosition PositionOf(std::size_t index);

 private:
  std::string_view text_;
  std::size_t at_ = 0;         // characters passed
  TTextPosition position_;     // of character at_
};

// The position of one character (one pass up to it).
TTextPosition PositionOf(std::string_view text, std::size_t index);

// A file name as a line of text may show it: valid UTF-8 stays as it is; control
// characters (line ends and tabs included) and bytes that are not UTF-8 become \xHH,
// so that any name reads the same, on one line, in a table, in JSON and in HTML.
std::string PrintableName(std::string_view name);

}  // namespace varnock
