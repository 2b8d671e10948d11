#pragma once
// What to mark on which character of the two boxes after a comparison.

#include <cstdint>
#include <span>
#include <vector>

#include <varnock/Alignment.h>

#include "BoxEncoding.h"

// What became of a marked character.
enum class TMarkKind : std::uint8_t {
  Missed,      // sent, never printed (expected box)
  Garbled,     // sent and printed as another character (both boxes)
  Extra,       // printed in excess (received box)
  WrongShift,  // printed right but in the other shift, a figure for a letter or the
               // reverse: no error in the count, the trace of a lost shift (received box)
};

struct TCharacterMark {
  int position = 0;         // document position of the one-unit character
  TMarkKind kind = TMarkKind::Missed;
  char16_t sent = 0;        // the character sent; 0 for an extra one
  char16_t received = 0;    // the character printed; 0 for a missed one
  std::uint8_t bits = 0;    // bits in which a garbled character's codes differ
};

// The marks of both boxes, each list in document order.
struct TComparisonMarks {
  std::vector<TCharacterMark> expected;
  std::vector<TCharacterMark> received;
};

// Reads the marks off the alignment of the two boxes' codes in one pass over each side.
// `alignment` is varnock::AlignCodes(expectedCodes, receivedCodes); the character lists
// are those of the same encodings.
TComparisonMarks MarkCharacters(const varnock::TAlignment& alignment,
                                std::span<const std::uint8_t> expectedCodes,
                                const TBoxCharacters& expected,
                                std::span<const std::uint8_t> receivedCodes,
                                const TBoxCharacters& received);
