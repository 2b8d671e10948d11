#pragma once
// Every missed or garbled character, with where it stands in each file.

#include <optional>
#include <vector>

#include "Comparison.h"
#include "TextDecoding.h"

namespace varnock::cli {

// A character of a file: its Windows-1252 byte and its line and column.
struct CharacterAt {
  unsigned char byte = 0;
  TextPosition at;
};

struct ErrorEntry {
  bool garbled = false;               // garbled, or else missed
  CharacterAt expected;               // the character sent
  std::optional<CharacterAt> received;  // what was printed for it; none when missed
  int bits = 0;                       // differing bits of a garbled character's codes
};

// The errors in text order: exactly figures().garbled + figures().missed of them.
std::vector<ErrorEntry> ListErrors(const Comparison& comparison);

}  // namespace varnock::cli
