#pragma once
// Reading a text to send, as the scorer reads it, and naming a character's place in it.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnock::sweep {

// The file's bytes. Throws std::runtime_error("FILE: problem").
std::string ReadFileBytes(const std::string& path);

// The Windows-1252 text of a file's bytes: valid UTF-8 (a byte-order mark allowed) is
// read as UTF-8, anything else as Windows-1252. The one place that decides this, to be
// replaced by the reader the scorer shares.
std::string DecodeText(std::string bytes);

// "LINE:COL" of byte `index` of a Windows-1252 text, both from 1: lines end at line
// feeds and each byte is one character, as the scorer counts them.
std::string LineAndColumn(std::string_view text, std::size_t index);

}  // namespace varnock::sweep
