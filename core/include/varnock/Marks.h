#pragma once
// What each character of the two texts shows after a comparison: one model that the
// terminal diff, the report page and the window all render.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "varnock/Alignment.h"
#include "varnock/TextToBaudot.h"

namespace varnock {

enum class TMarkKind : std::uint8_t {
  None,        // matched, in the shift it was sent in
  Missed,      // sent, not received (expected text only)
  Garbled,     // sent and received as another character (both texts)
  Extra,       // received in excess (received text only)
  WrongShift,  // matched, but printed in the other shift (a figure for a letter or the
               // reverse): no error, the trace of a lost shift (both texts)
};

// One step of the alignment (TAlignmentWalker), with where its characters stand in the
// two texts and what they show.
struct TMarkedStep {
  TAlignmentStep step;                   // the code indices
  std::size_t expectedChar = NoPartner;  // index in expected.chars; NoPartner for an extra
  std::size_t receivedChar = NoPartner;  // index in received.chars; NoPartner for a miss
  TMarkKind mark = TMarkKind::None;      // the same on both sides of a pair
  std::uint8_t bits = 0;                 // garbled: bits in which the two codes differ
                                         // (0 for a character without a code)
};

// Walks the steps of an alignment of two texts in order, finding each code's character
// as it goes: time linear in the texts, memory constant.
class TMarkWalker {
 public:
  // The texts are those whose codes were aligned; all three must outlive the walker.
  TMarkWalker(const TAlignment& alignment, const TText& expected, const TText& received);
  // The next step; false after the last one.
  bool Next(TMarkedStep& step);

 private:
  std::size_t NextCharacter(const TText& text, std::size_t& at);

  TAlignmentWalker steps_;
  const TText& expected_;
  const TText& received_;
  std::size_t expectedAt_ = 0, receivedAt_ = 0;  // characters passed so far
};

// A marked character of one text, for views that mark characters one by one.
struct TCharacterMark {
  std::size_t character = 0;    // index in its text's chars
  TMarkKind kind = TMarkKind::Missed;
  unsigned char sent = 0;       // Windows-1252 byte of the character sent; 0 for an extra
  unsigned char received = 0;   // of the character printed; 0 for a missed one
  std::uint8_t bits = 0;        // garbled: bits in which the codes differ

  bool operator==(const TCharacterMark&) const = default;
};

// The marked characters of both texts, each list in text order: the expected text's
// missed, garbled and wrong-shift characters, the received text's garbled, extra and
// wrong-shift ones. Unmarked characters are left out.
struct TComparisonMarks {
  std::vector<TCharacterMark> expected;
  std::vector<TCharacterMark> received;

  bool operator==(const TComparisonMarks&) const = default;
};

TComparisonMarks MarkCharacters(const TAlignment& alignment, const TText& expected,
                                const TText& received);

// What happened to a marked character, in words (UTF-8): "sent R, received T, 2 bits",
// "missed R", "extra T", "sent R, received 4 (wrong shift)", and for a printed character
// without a code "sent R, received "^" (no code)". Letters read in upper case,
// as the teleprinter prints them; a character that is not a letter or a digit stands in
// quotes so that it does not read as punctuation (sent ".", received M).
std::string MarkDescription(const TCharacterMark& mark);

// A character as MarkDescription shows it.
std::string ShownCharacter(unsigned char windows1252);

// Whether a run of marks of `kind` goes on to the next character of the same kind when
// `gap` (the text between the two, which holds no counted character) lies between them.
// Missed, extra and wrong-shift characters form runs across spaces but not across line
// ends; a garbled character always stands alone.
bool RunGoesOn(TMarkKind kind, std::string_view gap);

}  // namespace varnock
