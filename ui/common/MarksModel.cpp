/*
 * Moves marks from character indices to UTF-16 box positions, then looks them up and groups them.
 * The placed list has to stay sorted by position: the lookups use a binary search, and the run
 * builder joins only entries that are adjacent in it.
 */
#include "common/MarksModel.h"

#include <algorithm>

#include <varnock/Text.h>

namespace varnock::ui {

std::vector<TBoxMark> PlaceMarks(const std::vector<TCharacterMark>& marks, const std::u16string& units) {
  std::vector<TBoxMark> placed;
  placed.reserve(marks.size());
  TUtf16Positions at(units);  // marks come in text order: one walk over the text
  for (const TCharacterMark& mark : marks) placed.push_back({static_cast<int>(at(mark.character)), mark});
  return placed;
}

std::vector<TBoxMark>::const_iterator FirstMarkFrom(const std::vector<TBoxMark>& marks, int position) {
  // With marks at 2, 5 and 9, position 5 finds the mark at 5, 6 finds the one at 9, and 10 gives
  // end().
  return std::lower_bound(marks.begin(), marks.end(), position,
                          [](const TBoxMark& m, int p) { return m.position < p; });
}

const TBoxMark* MarkAt(const std::vector<TBoxMark>& marks, int position) {
  const auto it = FirstMarkFrom(marks, position);
  return it != marks.end() && it->position == position ? &*it : nullptr;
}

std::vector<TMarkRun> MarkRuns(std::span<const TBoxMark> marks) {
  std::vector<TMarkRun> runs;
  for (std::size_t k = 0; k < marks.size();) {
    TMarkRun run{marks[k].position, marks[k].position + 1, marks[k].mark.kind};
    // Same-kind marks at 3, 4, 5 and 7 give [3, 6) and [7, 8), since 7 does not equal the end of
    // 6.
    for (++k; k < marks.size() && marks[k].mark.kind == run.kind && marks[k].position == run.end; ++k) ++run.end;
    runs.push_back(run);
  }
  return runs;
}

}  // namespace varnock::ui
