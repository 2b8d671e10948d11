#include "varnock/TextToBaudot.h"

#include <array>

#include "CodeTable.h"

namespace varnock {
namespace {

std::string Message(unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string message = "Character not in Baudot table: 0x";
  message += kHex[byte >> 4];
  message += kHex[byte & 15];
  return message;
}

// What the thirteen replace-all steps do to one byte, after ASCII upper-casing.
// Every replacement maps one byte to one byte (or none) and no replacement's output
// is matched by a later step, so the steps compose into a per-byte table; a byte
// shows up in the normalised text exactly when the table keeps it.
constexpr int Normalised(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case ' ': case '\r': case '\n':
    case 0xA6: case '|': case '_': case 0xAB: case 0xBB:
      return -1;
    case '0': return 0xD8;
    case '"': return '+';
    case ';': return '=';
    case 'J': case 'S': return '\'';
    default: return c;
  }
}

// Code (0..31), kDroppedByte or NotInBaudotTable for each byte of the input.
TCodeTable CodeTable(const TBaudotLookup& BaudotLookup) {
  TCodeTable code{};
  for (int c = 0; c < 256; ++c) {
    const int n = Normalised(static_cast<unsigned char>(c));
    if (n < 0) {
      code[c] = kDroppedByte;
    } else {
      const std::uint8_t p = BaudotLookup[static_cast<unsigned char>(n)];
      code[c] = p == NotInBaudotTable ? NotInBaudotTable : static_cast<std::uint8_t>(p & 31);
    }
  }
  return code;
}

// Two passes: the first finds a failure before anything is allocated and counts the
// codes, so the result is allocated once and exactly (no text-sized reserve to shrink).
TByteArray Encode(std::string_view text, const TCodeTable& code,
                  TUnknownCharacters unknown = TUnknownCharacters::Fail) {
  const bool keep = unknown == TUnknownCharacters::Keep;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t c = code[static_cast<unsigned char>(text[i])];
    if (c == NotInBaudotTable && !keep) throw TBaudotError(static_cast<unsigned char>(text[i]), i);
    count += c < 32 || c == NotInBaudotTable;
  }
  TByteArray codes(count);
  std::size_t k = 0;
  for (const char ch : text) {
    const std::uint8_t c = code[static_cast<unsigned char>(ch)];
    if (c < 32)
      codes[k++] = c;
    else if (c == NotInBaudotTable)
      codes[k++] = NoCode;  // only reached when kept
  }
  return codes;
}

}  // namespace

// Built once: every caller passes the table InitBaudotLookup fills, and a table of
// codes per byte is all the encoding needs from it.
const TCodeTable& StandardCodeTable() {
  static const TCodeTable table = CodeTable(StandardBaudotLookup());
  return table;
}

TBaudotError::TBaudotError(unsigned char byte, std::size_t position)
    : std::runtime_error(Message(byte)), byte_(byte), position_(position) {}

TByteArray TextToBaudot(std::string_view text, const TBaudotLookup& BaudotLookup) {
  if (BaudotLookup == StandardBaudotLookup()) return Encode(text, StandardCodeTable());
  return Encode(text, CodeTable(BaudotLookup));  // a table of the caller's own
}

TText EncodeText(std::string windows1252, TUnknownCharacters unknown) {
  TText text;
  text.codes = Encode(windows1252, StandardCodeTable(), unknown);
  text.chars = std::move(windows1252);
  text.unknown = unknown;
  return text;
}

TByteArray TextToBaudotKeepingUnknown(std::string_view text) {
  return Encode(text, StandardCodeTable(), TUnknownCharacters::Keep);
}

bool IsCountedCharacter(unsigned char byte, TUnknownCharacters unknown) {
  const std::uint8_t c = StandardCodeTable()[byte];
  return c < 32 || (c == NotInBaudotTable && unknown == TUnknownCharacters::Keep);
}

}  // namespace varnock
