#pragma once
// The marks of a comparison in one rich-edit box, laid on its text as character formats
// (a paragraph's runs at once, by putting its text back marked): only the runs in view
// (common/ShownRuns.h) when they are shown, and the others as the box scrolls to them or
// grows. They come off the text again where they lie before
// anything may edit it, so that they never travel with the characters, never pass to
// typed or pasted text and never enter the undo history; if the text then stayed as it
// was, they go back on.

#include <windows.h>

#include <vector>

#include "common/MarksModel.h"
#include "common/ShownRuns.h"

struct ITextDocument;

namespace varnock::win32 {

class TMarksView {
 public:
  explicit TMarksView(HWND box);
  ~TMarksView();
  TMarksView(const TMarksView&) = delete;
  TMarksView& operator=(const TMarksView&) = delete;

  // Replaces the marks; `marks` in box order.
  void Show(std::vector<varnock::ui::TBoxMark> marks);
  void Clear();
  // Every mark, on the text or not yet.
  const std::vector<varnock::ui::TBoxMark>& marks() const { return marks_; }

  // Before a message that may change the text or its font: every mark off the text.
  void TakeOff();
  // After any message the box has handled: the runs now in view go on.
  void FollowView();
  // The box's text has changed (EN_CHANGE): the marks are gone for good. False when the
  // change was the view's own or there were no marks.
  bool OnTextChanged();
  // The box is being destroyed.
  void Detach();

 private:
  // The box's own look over each span.
  void Wipe(const std::vector<varnock::ui::TSpan>& spans);
  // The runs' looks on their characters (`runs` in box order): one replacement of the text
  // by itself, marked, for the runs of a paragraph (common/MarkedRtf.h), so that the
  // paragraph is laid out once rather than once per run.
  void LayOn(const std::vector<varnock::ui::TMarkRun>& runs);

  HWND box_;
  ITextDocument* document_ = nullptr;  // for suspending undo and for the selection's active end
  std::vector<varnock::ui::TBoxMark> marks_;
  varnock::ui::TShownRuns shown_;
  bool busy_ = false;  // reading or changing the box from here
};

}  // namespace varnock::win32
