#include "varnock/TextToBaudot.h"

#include <array>

namespace varnock {
namespace {

constexpr std::uint8_t kDropped = 254;  // normalisation removes the byte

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

}  // namespace

BaudotError::BaudotError(unsigned char byte, std::size_t position)
    : std::runtime_error(Message(byte)), byte_(byte), position_(position) {}

namespace {

// Code (0..31), kDropped or NotInBaudotTable for each byte of the input.
std::array<std::uint8_t, 256> CodeTable(const TBaudotLookup& BaudotLookup) {
  std::array<std::uint8_t, 256> code{};
  for (int c = 0; c < 256; ++c) {
    const int n = Normalised(static_cast<unsigned char>(c));
    if (n < 0) {
      code[c] = kDropped;
    } else {
      const std::uint8_t p = BaudotLookup[static_cast<unsigned char>(n)];
      code[c] = p == NotInBaudotTable ? NotInBaudotTable : static_cast<std::uint8_t>(p & 31);
    }
  }
  return code;
}

}  // namespace

TByteArray TextToBaudot(std::string_view text, const TBaudotLookup& BaudotLookup) {
  const std::array<std::uint8_t, 256> code = CodeTable(BaudotLookup);
  TByteArray codes;
  codes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::uint8_t c = code[byte];
    if (c < 32)
      codes.push_back(c);
    else if (c == NotInBaudotTable)
      throw BaudotError(byte, i);
  }
  codes.shrink_to_fit();
  return codes;
}

TByteArray TextToBaudot(std::string_view text, const TBaudotLookup& BaudotLookup,
                        std::vector<std::size_t>& bytePositions) {
  const std::array<std::uint8_t, 256> code = CodeTable(BaudotLookup);
  bytePositions.clear();
  // A first pass counts the codes (and finds a failure before anything is allocated),
  // so the position list, eight times the codes' size, is allocated once and exactly.
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (code[byte] == NotInBaudotTable) {
      bytePositions.shrink_to_fit();
      throw BaudotError(byte, i);
    }
    count += code[byte] < 32;
  }
  TByteArray codes(count);
  bytePositions.resize(count);
  std::size_t k = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t c = code[static_cast<unsigned char>(text[i])];
    if (c < 32) {
      codes[k] = c;
      bytePositions[k++] = i;
    }
  }
  return codes;
}

}  // namespace varnock
