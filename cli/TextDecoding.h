#pragma once
// Bringing a file's bytes into the Windows-1252 text that the encoding reads,
// and finding a character of that text again in the file.

#include <cstddef>
#include <string>
#include <string_view>

#include "Options.h"

namespace varnock::cli {

// The file's text in Windows-1252, one byte per character. With Encoding::Detect
// valid UTF-8 is read as UTF-8 and anything else as Windows-1252. A UTF-8 byte-order
// mark is dropped. Takes the bytes by value so that text needing no conversion
// (ASCII, Windows-1252) is handed back without a copy.
std::string ToWindows1252(std::string bytes, Encoding encoding);

// Line and column of a character, both counted from 1. Lines end at line feeds (so
// CR LF is one line end); columns count characters, not bytes.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

}  // namespace varnock::cli
