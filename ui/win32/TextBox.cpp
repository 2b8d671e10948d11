#include "TextBox.h"

#include <commctrl.h>
#include <richedit.h>
#include <richole.h>
#include <tom.h>

#include <utility>

#include "Wide.h"
#include "common/MarkStyle.h"

namespace varnock::win32 {
namespace {

using varnock::ui::TBoxMark;
using varnock::ui::TMarkRun;

// {8CC497C0-A1DF-11CE-8098-00AA0047BE5D}, which MinGW's libuuid lacks.
constexpr GUID IidTextDocument = {0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};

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

COLORREF Colour(varnock::ui::TRgb c) { return RGB(c.red, c.green, c.blue); }

// The character format of a kind of mark; TMarkKind::None is the box's own look.
CHARFORMAT2W MarkFormat(TMarkKind kind) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BACKCOLOR | CFM_COLOR | CFM_STRIKEOUT | CFM_UNDERLINE;
  if (kind == TMarkKind::None) {
    format.dwEffects = CFE_AUTOBACKCOLOR | CFE_AUTOCOLOR;
    return format;
  }
  const varnock::ui::TMarkStyle style = varnock::ui::MarkStyle(kind);
  format.crBackColor = Colour(style.background);
  format.crTextColor = Colour(style.foreground);
  if (style.strikeOut) format.dwEffects |= CFE_STRIKEOUT;
  if (style.underline) format.dwEffects |= CFE_UNDERLINE;
  return format;
}

// While it lives, the box's formats change quietly: nothing is drawn until the end, the
// changes stay out of the undo history, and the user's selection and scroll position
// come back as they were.
class TQuietFormatting {
 public:
  TQuietFormatting(HWND box, bool& marking) : box_(box), marking_(marking) {
    marking_ = true;
    SendMessageW(box_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(box_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection_));
    SendMessageW(box_, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll_));
    IRichEditOle* ole = nullptr;
    SendMessageW(box_, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
    if (ole != nullptr) {
      ole->QueryInterface(IidTextDocument, reinterpret_cast<void**>(&document_));
      ole->Release();
    }
    if (document_ != nullptr) document_->Undo(tomSuspend, nullptr);
  }
  ~TQuietFormatting() {
    if (document_ != nullptr) {
      document_->Undo(tomResume, nullptr);
      document_->Release();
    }
    SendMessageW(box_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection_));
    SendMessageW(box_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll_));
    SendMessageW(box_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box_, nullptr, TRUE);
    marking_ = false;
  }
  TQuietFormatting(const TQuietFormatting&) = delete;
  TQuietFormatting& operator=(const TQuietFormatting&) = delete;

 private:
  HWND box_;
  bool& marking_;
  CHARRANGE selection_{};
  POINT scroll_{};
  ITextDocument* document_ = nullptr;
};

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
  // A new font is laid over all the text: the marks go on top again.
  if (!marks_.empty()) {
    std::vector<TBoxMark> marks = std::move(marks_);
    marks_.clear();
    ShowMarks(std::move(marks));
  }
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
  marks_ = std::move(marks);
  if (marks_.empty()) return;
  const CHARFORMAT2W formats[] = {MarkFormat(TMarkKind::None), MarkFormat(TMarkKind::Missed),
                                  MarkFormat(TMarkKind::Garbled), MarkFormat(TMarkKind::Extra),
                                  MarkFormat(TMarkKind::WrongShift)};
  TQuietFormatting quiet(box_, marking_);
  // In box order: each run splits the unmarked rest behind it, which stays cheap.
  for (const TMarkRun& run : varnock::ui::MarkRuns(marks_)) {
    CHARRANGE range{run.start, run.end};
    SendMessageW(box_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SendMessageW(box_, EM_SETCHARFORMAT, SCF_SELECTION,
                 reinterpret_cast<LPARAM>(&formats[static_cast<int>(run.kind)]));
  }
}

void TTextBox::ClearMarks() {
  if (marks_.empty()) return;
  marks_.clear();
  shownTip_ = -1;
  SendMessageW(toolTip_, TTM_POP, 0, 0);
  const CHARFORMAT2W plain = MarkFormat(TMarkKind::None);
  TQuietFormatting quiet(box_, marking_);
  SendMessageW(box_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&plain));
}

void TTextBox::OnChange() {
  if (!marking_) ClearMarks();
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
  if (marks_.empty()) return nullptr;
  // The caret position nearest the point lies before or after the character under it.
  POINTL point{client.x, client.y};
  const auto caret = static_cast<int>(SendMessageW(box_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
  for (const int position : {caret, caret - 1}) {
    if (position < 0) continue;
    const TBoxMark* mark = varnock::ui::MarkAt(marks_, position);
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
  return mark != nullptr ? Wide(varnock::MarkDescription(mark->mark)) : std::wstring();
}

LRESULT CALLBACK TTextBox::SubclassProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
  auto* textBox = reinterpret_cast<TTextBox*>(self);
  switch (message) {
    case WM_GETDLGCODE: {
      // A tab has no Baudot code: Tab moves on to the next control instead of typing one.
      LRESULT code = DefSubclassProc(box, message, wParam, lParam);
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      code &= ~DLGC_WANTTAB;
      if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) code &= ~DLGC_WANTMESSAGE;
      return code;
    }
    case WM_PASTE:
      // Unicode text only. Windows' control also asks QueryAcceptData above (which covers
      // drops); Wine's asks it for nothing, so the paste commands come here as well.
      SendMessageW(box, EM_PASTESPECIAL, CF_UNICODETEXT, 0);
      return 0;
    case WM_KEYDOWN: {
      const bool control = GetKeyState(VK_CONTROL) < 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      if ((control && !shift && wParam == 'V') || (shift && !control && wParam == VK_INSERT)) {
        SendMessageW(box, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    }
    case WM_SETTEXT: {
      const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
      textBox->OnChange();
      return result;
    }
    case WM_MOUSEMOVE: {
      // A new character under the mouse: the tooltip shows anew, with its own words.
      const TBoxMark* mark = textBox->MarkUnder(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      const int under = mark != nullptr ? mark->position : -1;
      if (under != textBox->shownTip_) {
        textBox->shownTip_ = under;
        SendMessageW(textBox->toolTip_, TTM_POP, 0, 0);
      }
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, SubclassProc, 1);
      break;
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace varnock::win32
