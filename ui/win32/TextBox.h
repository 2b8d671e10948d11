#pragma once
// One text box of the window: a rich-edit control (Msftedit's RICHEDIT50W) that takes
// plain text only, however it comes in, and shows the marks of a comparison as character
// formats (MarksView.h), which the box's own messages keep in step with its view and its
// edits, with a tooltip saying what the mark under the mouse means.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "MarksView.h"
#include "common/MarksModel.h"

namespace varnock::win32 {

class TTextBox {
 public:
  // Loads Msftedit.dll; false when Windows lacks it.
  static bool LoadRichEdit();

  // Creates the control as a child of `parent` with the control id `id`; `toolTip` is the
  // window's tooltip control, which shows what a mark under the mouse means.
  TTextBox(HWND parent, int id, HWND toolTip);
  TTextBox(const TTextBox&) = delete;
  TTextBox& operator=(const TTextBox&) = delete;

  HWND handle() const { return box_; }

  // The whole text as the box holds it: one UTF-16 unit per box position, paragraphs
  // ended by a CR alone. Positions here are those of EM_SETSEL and of the marks.
  std::u16string Text() const;
  // The box's font (owned by the caller, kept until the next one).
  void SetFont(HFONT font);
  void SetText(const std::u16string& text);

  // Selects [start, end), scrolls it into view and gives the box the focus.
  void Select(int start, int end);

  // Replaces the marks; `marks` in box order.
  void ShowMarks(std::vector<varnock::ui::TBoxMark> marks);
  void ClearMarks();
  const std::vector<varnock::ui::TBoxMark>& marks() const { return marksView_->marks(); }

  // The tooltip for the character under the mouse: what happened to it, or empty.
  std::wstring ToolTipAtCursor() const;

  // Called by the form for the box's EN_CHANGE: typing, pasting, undo all move
  // characters under the marks.
  void OnChange();

 private:
  static LRESULT CALLBACK SubclassProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  const varnock::ui::TBoxMark* MarkUnder(POINT client) const;
  RECT CharacterRect(int position) const;

  HWND box_ = nullptr;
  HWND toolTip_ = nullptr;
  HFONT font_ = nullptr;
  std::unique_ptr<TMarksView> marksView_;
  int depth_ = 0;        // messages of the box being handled, one inside another
  int shownTip_ = -1;    // position of the mark whose tooltip is up, or -1
};

}  // namespace varnock::win32
