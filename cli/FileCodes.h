#pragma once
// One file, from its name to its Baudot codes.

#include <string>

#include "Options.h"
#include "varnock/BaudotTable.h"

namespace varnock::cli {

// Reads file `name` ("-": standard input), decodes it and encodes it.
// Throws InputError when it cannot be read, and NotEncodableError
// ("NAME:LINE:COL: Character not in Baudot table: 0xHH") for a character
// without a Baudot code. Only the codes outlive the call.
TByteArray LoadCodes(const std::string& name, Encoding encoding, const TBaudotLookup& lookup);

}  // namespace varnock::cli
