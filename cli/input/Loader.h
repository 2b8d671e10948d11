#pragma once
// One file, from its name to the text and codes that are compared.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "input/InputFile.h"
#include "varnock/Text.h"
#include "varnock/TextToBaudot.h"

namespace varnock::cli {

// A file with a character that has no Baudot code.
// what() is "FILE:LINE:COL: Character not in Baudot table: 0xHH".
class TNotEncodableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads file `name` ("-": standard input), decodes it and encodes it. With `keepChars`
// false only the codes are kept (the text is dropped as soon as it is encoded).
// Throws TInputError when it cannot be read (or holds more than `maxBytes`),
// TNotEncodableError for a character without a Baudot code (unless `unknown` keeps such
// characters).
TText LoadText(const std::string& name, TTextEncoding encoding, bool keepChars,
               TUnknownCharacters unknown = TUnknownCharacters::Fail,
               std::size_t maxBytes = DefaultMaxInputSize);

}  // namespace varnock::cli
