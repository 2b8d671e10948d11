#pragma once
// Marks laid into a rich-edit box's text in one go. A box that takes each run of marks as
// a character format of its own lays out the paragraph anew for each (Wine's control lays
// out the whole paragraph, so on one long line every run costs as much as the line),
// while a stretch of text replaced by the same characters written as rich text with their
// marks costs one layout. A stretch stays within one paragraph, so that no paragraph is
// made anew; a run that crosses a paragraph's end stands alone and takes a format.

#include <string>
#include <string_view>
#include <vector>

#include "common/MarksModel.h"

namespace varnock::ui {

// Box positions [start, end) and the runs (in box order) that lie in them.
struct TMarkedStretch {
  int start = 0;
  int end = 0;
  std::vector<TMarkRun> runs;
};

// Groups `runs` (box order, non-empty ones) into stretches, each from its first run's
// start to its last run's end: neighbouring runs share one unless a paragraph ends (CR or
// LF) between them. A run holding a paragraph's end is a stretch of its own. `text` is the
// box's text from position `textStart` on, and reaches at least the last run's end.
std::vector<TMarkedStretch> MarkedStretches(std::u16string_view text, int textStart, const std::vector<TMarkRun>& runs);

// The rich text of one stretch of a box, `text` being its characters from position
// `start` on: the same characters, those of each run in the colours and lines of its
// kind (MarkStyle), the others plain. It names no font, size or paragraph, so the
// characters keep those of the box where it is put. `text` holds no paragraph end.
std::string MarkedRtf(std::u16string_view text, int start, const std::vector<TMarkRun>& runs);

}  // namespace varnock::ui
