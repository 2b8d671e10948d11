#pragma once
// Which runs of marks a box holds in its text, for a window that lays its marks into the
// text as character formats (the Win32 rich-edit box) rather than over it. Each format
// laid on costs the control a new layout of the paragraph it falls in, so only the runs in
// view go on, and the others as they are scrolled to: a Compare costs the same for a page
// as for a million characters.

#include <cstddef>
#include <vector>

#include "common/MarksModel.h"

namespace varnock::ui {

// Box positions [start, end).
struct TSpan {
  int start = 0;
  int end = 0;
  friend bool operator==(const TSpan&, const TSpan&) = default;
};

class TShownRuns {
 public:
  TShownRuns() = default;
  // `runs` in box order (MarkRuns); none of them shown yet.
  explicit TShownRuns(std::vector<TMarkRun> runs);

  bool empty() const { return runs_.empty(); }
  bool AllShown() const { return shownCount_ == runs_.size(); }

  // The runs with a character in the view, box positions [first, last] (both shown), that
  // are not on the text yet, in box order. From now on they count as shown.
  std::vector<TMarkRun> Reveal(int first, int last);

  // Where the shown runs lie: one span per group of neighbouring shown runs (from the first
  // one's start to the last one's end, the unmarked characters between them included), so
  // that they come off in few calls. Box order.
  std::vector<TSpan> ShownSpans() const;

  // Counts every run as off the text again (after ShownSpans were wiped).
  void HideAll();

 private:
  std::vector<TMarkRun> runs_;
  std::vector<bool> shown_;
  std::size_t shownCount_ = 0;
};

}  // namespace varnock::ui
