#include "TextBox.h"

#include <commctrl.h>
#include <richedit.h>
#include <richole.h>

#include <utility>

#include "platform/Platform.h"

namespace varnock::win32 {
namespace {

using varnock::ui::TBoxMark;

// Tells the control what to take from the clipboard or a drop: Unicode text only, so
// that fonts, colours and pictures stay behind. One object serves every box.
class TPlainTextOnly : public IRichEditOleCallback {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IRichEditOleCallback) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }  // lives as long as the process
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetNewStorage(LPSTORAGE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*,
                                              LPOLEINPLACEFRAMEINFO) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ShowContainerUI(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryInsertObject(LPCLSID, LPSTORAGE, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE DeleteObject(LPOLEOBJECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryAcceptData(LPDATAOBJECT, CLIPFORMAT* format, DWORD, BOOL, HGLOBAL) override {
    *format = CF_UNICODETEXT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDragDropEffect(BOOL, DWORD, LPDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU*) override { return E_NOTIMPL; }
};

TPlainTextOnly plainTextOnly;

// Messages before which the marks come off the text: whatever may change the text moves
// characters under them or lets new text take their format (typing, deleting, Enter,
// pasting, cutting, undo and redo, input methods, setting the text), and a new font is
// laid over every format. A message that then changes nothing gets the marks back.
bool MayChangeText(UINT message, WPARAM key) {
  switch (message) {
    case WM_CHAR:
      // Printable characters, and the control characters that edit: Backspace, Tab, line
      // feed, Enter, and Ctrl+V, X, Y, Z.
      return key >= 0x20 || key == 0x08 || key == 0x09 || key == 0x0A || key == 0x0D || key == 0x16 ||
             key == 0x18 || key == 0x19 || key == 0x1A;
    case WM_KEYDOWN: {
      const bool control = GetKeyState(VK_CONTROL) < 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      return key == VK_BACK || key == VK_DELETE || key == VK_RETURN ||
             (control && (key == 'V' || key == 'X' || key == 'Y' || key == 'Z')) || (shift && key == VK_INSERT);
    }
    case WM_SYSKEYDOWN:
      return key == VK_BACK;  // Alt+Backspace: undo
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REDO:
    case EM_REPLACESEL:
    case EM_PASTESPECIAL:
    case WM_SETTEXT:
    case EM_SETTEXTEX:
    case EM_STREAMIN:
    case WM_SETFONT:
      return true;
  }
  return false;
}

}  // namespace

bool TTextBox::LoadRichEdit() { return LoadLibraryW(L"Msftedit.dll") != nullptr; }

TTextBox::TTextBox(HWND parent, int id, HWND toolTip) : toolTip_(toolTip) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  // A vertical scroll bar at all times; lines wrap at the box's width.
  box_ = CreateWindowExW(WS_EX_CLIENTEDGE, MSFTEDIT_CLASS, L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN |
                             ES_AUTOVSCROLL | ES_DISABLENOSCROLL,
                         0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  // The control caps typed and pasted text at 32,767 characters unless told otherwise.
  SendMessageW(box_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  SendMessageW(box_, EM_SETEVENTMASK, 0, ENM_CHANGE);
  SendMessageW(box_, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(&plainTextOnly));
  marksView_ = std::make_unique<TMarksView>(box_);
  SetWindowSubclass(box_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));

  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(box_);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::u16string TTextBox::Text() const {
  GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
  const auto n = static_cast<std::size_t>(
      SendMessageW(box_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  std::u16string text(n + 1, u'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>((n + 1) * sizeof(char16_t));
  get.flags = GT_DEFAULT;  // a paragraph ends in one CR: an index is a box position
  get.codepage = 1200;     // UTF-16
  const auto got = static_cast<std::size_t>(
      SendMessageW(box_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data())));
  text.resize(got);
  return text;
}

void TTextBox::SetFont(HFONT font) {
  font_ = font;
  SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TTextBox::SetText(const std::u16string& text) {
  SendMessageW(box_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TTextBox::Select(int start, int end) {
  SendMessageW(box_, EM_SETSEL, start, end);
  SendMessageW(box_, EM_SCROLLCARET, 0, 0);
  SetFocus(box_);
}

void TTextBox::ShowMarks(std::vector<TBoxMark> marks) {
  ClearMarks();
  marksView_->Show(std::move(marks));
}

void TTextBox::ClearMarks() {
  if (marks().empty()) return;
  shownTip_ = -1;
  SendMessageW(toolTip_, TTM_POP, 0, 0);
  marksView_->Clear();
}

void TTextBox::OnChange() {
  if (!marksView_->OnTextChanged()) return;
  shownTip_ = -1;
  SendMessageW(toolTip_, TTM_POP, 0, 0);
}

// The cell a character takes in the box: from its left edge to the next character's,
// or as wide as the character is where it ends a line.
RECT TTextBox::CharacterRect(int position) const {
  POINTL left{}, right{};
  SendMessageW(box_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&left), position);
  SendMessageW(box_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&right), position + 1);
  HDC dc = GetDC(box_);
  const auto old = SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(box_, dc);
  int width = metrics.tmAveCharWidth;
  if (right.y == left.y && right.x > left.x) width = right.x - left.x;
  return RECT{left.x, left.y, left.x + width, left.y + metrics.tmHeight};
}

const TBoxMark* TTextBox::MarkUnder(POINT client) const {
  if (marks().empty()) return nullptr;
  // The caret position nearest the point lies before or after the character under it.
  POINTL point{client.x, client.y};
  const auto caret = static_cast<int>(SendMessageW(box_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
  for (const int position : {caret, caret - 1}) {
    if (position < 0) continue;
    const TBoxMark* mark = varnock::ui::MarkAt(marks(), position);
    const RECT cell = CharacterRect(position);
    if (mark != nullptr && PtInRect(&cell, client)) return mark;
  }
  return nullptr;
}

std::wstring TTextBox::ToolTipAtCursor() const {
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(box_, &at);
  const TBoxMark* mark = MarkUnder(at);
  return mark != nullptr ? platform::WideFromUtf8(varnock::MarkDescription(mark->mark)) : std::wstring();
}

LRESULT CALLBACK TTextBox::SubclassProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
  auto* textBox = reinterpret_cast<TTextBox*>(self);
  if (message == WM_NCDESTROY) {
    textBox->marksView_->Detach();
    RemoveWindowSubclass(box, SubclassProc, 1);
    return DefSubclassProc(box, message, wParam, lParam);
  }
  // Messages sent from inside one (by the box's handling or by the marks) pass untouched.
  const bool outermost = textBox->depth_++ == 0;
  if (outermost && MayChangeText(message, wParam)) textBox->marksView_->TakeOff();
  const LRESULT result = textBox->Handle(message, wParam, lParam);
  // Scrolled, resized, wrapped anew, or an edit that changed nothing: what is in view now
  // carries its marks.
  if (outermost && message != WM_DESTROY) textBox->marksView_->FollowView();
  --textBox->depth_;
  return result;
}

LRESULT TTextBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // A tab has no Baudot code: Tab moves on to the next control instead of typing one.
      LRESULT code = DefSubclassProc(box_, message, wParam, lParam);
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      code &= ~DLGC_WANTTAB;
      if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) code &= ~DLGC_WANTMESSAGE;
      return code;
    }
    case WM_PASTE:
      // Unicode text only. Windows' control also asks QueryAcceptData above (which covers
      // drops); Wine's asks it for nothing, so the paste commands come here as well.
      SendMessageW(box_, EM_PASTESPECIAL, CF_UNICODETEXT, 0);
      return 0;
    case WM_KEYDOWN: {
      const bool control = GetKeyState(VK_CONTROL) < 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      if ((control && !shift && wParam == 'V') || (shift && !control && wParam == VK_INSERT)) {
        SendMessageW(box_, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    }
    case WM_SETTEXT: {
      const LRESULT result = DefSubclassProc(box_, message, wParam, lParam);
      OnChange();
      return result;
    }
    case WM_MOUSEMOVE: {
      // A new character under the mouse: the tooltip shows anew, with its own words.
      const TBoxMark* mark = MarkUnder(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      const int under = mark != nullptr ? mark->position : -1;
      if (under != shownTip_) {
        shownTip_ = under;
        SendMessageW(toolTip_, TTM_POP, 0, 0);
      }
      break;
    }
  }
  return DefSubclassProc(box_, message, wParam, lParam);
}

}  // namespace varnock::win32
