/*
 * Keeps one flag per run telling whether it is on the text already, so a window lays on just what
 * scrolling brings into view. Reveal sets the flags and ShownSpans reads them, so spans must be
 * fetched before HideAll clears them.
 */
#include "common/ShownRuns.h"

#include <algorithm>
#include <utility>

namespace varnock::ui {

// The size is read from the member, as `runs` has been moved from; this needs runs_ declared
// before shown_.
TShownRuns::TShownRuns(std::vector<TMarkRun> runs) : runs_(std::move(runs)), shown_(runs_.size(), false) {}

std::vector<TMarkRun> TShownRuns::Reveal(int first, int last) {
  // Runs do not overlap and come in box order, so their ends are in order too.
  const auto from = std::partition_point(runs_.begin(), runs_.end(), [first](const TMarkRun& r) { return r.end <= first; });
  // `last` is inclusive but a run's end is not: view [10, 20] skips run [5, 10) and takes [20,
  // 22).
  const auto to = std::partition_point(from, runs_.end(), [last](const TMarkRun& r) { return r.start <= last; });
  std::vector<TMarkRun> revealed;
  for (auto run = from; run != to; ++run) {
    const auto k = static_cast<std::size_t>(run - runs_.begin());
    if (shown_[k]) continue;
    shown_[k] = true;
    // Counted once per run, because AllShown compares this with the number of runs.
    ++shownCount_;
    revealed.push_back(*run);
  }
  return revealed;
}

std::vector<TSpan> TShownRuns::ShownSpans() const {
  std::vector<TSpan> spans;
  for (std::size_t k = 0; k < runs_.size();) {
    if (!shown_[k]) {
      ++k;
      continue;
    }
    TSpan span{runs_[k].start, runs_[k].end};
    // Shown runs [2, 4) and [8, 9), adjacent in the list, give [2, 9); a hidden run between them
    // would split the span.
    for (++k; k < runs_.size() && shown_[k]; ++k) span.end = runs_[k].end;
    spans.push_back(span);
  }
  return spans;
}

void TShownRuns::HideAll() {
  shown_.assign(runs_.size(), false);
  shownCount_ = 0;
}

}  // namespace varnock::ui
