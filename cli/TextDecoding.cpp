/*
 * Returns a file's bytes as Windows-1252 text, converting only when they are to be read as UTF-8
 * and hold a non-ASCII byte.
 */
#include "TextDecoding.h"

#include <algorithm>

#include "varnock/Windows1252.h"

namespace varnock::cli {
namespace {

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string ToWindows1252(std::string bytes, Encoding encoding) {
  if (encoding == Encoding::Windows1252 || IsAscii(bytes)) return bytes;  // same bytes either way
  // Only Detect tests validity; an explicitly chosen UTF-8 goes to the conversion unchecked.
  if (encoding == Encoding::Detect && !IsValidUtf8(bytes)) return bytes;
  return Utf8ToWindows1252(bytes);
}

}  // namespace varnock::cli
