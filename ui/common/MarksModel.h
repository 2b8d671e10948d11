#pragma once
// The model of a box's marks: the core's marked characters, placed at the box's
// positions (UTF-16 units), and the runs in which a window paints them.

#include <span>
#include <string>
#include <vector>

#include <varnock/Marks.h>

namespace varnock::ui {

struct TBoxMark {
  int position = 0;      // box position of the (one-unit) character
  TCharacterMark mark;   // what happened to it
};

// The marks of one box in box order. `units` is the box's text that the marks'
// character indices count in (see EncodeBoxText).
std::vector<TBoxMark> PlaceMarks(const std::vector<TCharacterMark>& marks, const std::u16string& units);

// The mark on the character at a box position, or nullptr.
const TBoxMark* MarkAt(const std::vector<TBoxMark>& marks, int position);

// First mark at or after a box position.
std::vector<TBoxMark>::const_iterator FirstMarkFrom(const std::vector<TBoxMark>& marks, int position);

// Neighbouring characters with the same kind of mark, [start, end) in box positions:
// a window paints each run at once rather than character by character.
struct TMarkRun {
  int start = 0;
  int end = 0;
  TMarkKind kind = TMarkKind::None;
};

// The runs of marks given in box order, in one pass.
std::vector<TMarkRun> MarkRuns(std::span<const TBoxMark> marks);

}  // namespace varnock::ui
