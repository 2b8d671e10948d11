#pragma once
// The model of a box's marks: the core's marked characters, placed at the box's
// document positions.

#include <string>
#include <vector>

#include <varnock/Marks.h>

namespace varnock::ui {

struct TBoxMark {
  int position = 0;      // document position of the (one-unit) character
  TCharacterMark mark;   // what happened to it
};

// The marks of one box in document order. `units` is the box's text that the marks'
// character indices count in (see ReadBox).
std::vector<TBoxMark> PlaceMarks(const std::vector<TCharacterMark>& marks, const std::u16string& units);

// The mark on the character at a document position, or nullptr.
const TBoxMark* MarkAt(const std::vector<TBoxMark>& marks, int position);

// First mark at or after a document position.
std::vector<TBoxMark>::const_iterator FirstMarkFrom(const std::vector<TBoxMark>& marks, int position);

}  // namespace varnock::ui
