#pragma once
// One file, from its name to its Baudot codes.

#include <cstddef>
#include <string>
#include <vector>

#include "Options.h"
#include "varnock/BaudotTable.h"

namespace varnock::cli {

// Reads file `name` ("-": standard input), decodes it and encodes it.
// Throws InputError when it cannot be read, and NotEncodableError
// ("NAME:LINE:COL: Character not in Baudot table: 0xHH") for a character
// without a Baudot code. Only the codes outlive the call.
TByteArray LoadCodes(const std::string& name, Encoding encoding, const TBaudotLookup& lookup);

// A file kept whole, for showing where its errors are.
struct FileText {
  std::string text;                  // Windows-1252, one byte per character of the file
  TByteArray codes;                  // as LoadCodes gives them
  std::vector<std::size_t> positions;  // for each code, the index of its byte in `text`
};

// The same as LoadCodes, keeping the text and where each code came from.
FileText LoadText(const std::string& name, Encoding encoding, const TBaudotLookup& lookup);

}  // namespace varnock::cli
