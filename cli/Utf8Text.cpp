/*
 * Converts Windows-1252 bytes to UTF-8 by looking up each byte's code point and encoding that.
 */
#include "Utf8Text.h"

#include "varnock/Windows1252.h"

namespace varnock::cli {
namespace {

// Writes at most three bytes, so it covers code points up to U+FFFF; U+20AC becomes E2 82 AC.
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

}  // namespace

void AppendUtf8(std::string& out, unsigned char byte) {
  AppendCodePoint(out, Windows1252ToCodePoint(byte));
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  // A lower bound: non-ASCII characters take more than one byte.
  out.reserve(text.size());
  for (const char c : text) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace varnock::cli
