#include "MarksView.h"

#include <richedit.h>
#include <richole.h>
#include <tom.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include <varnock/MarkStyle.h>

#include "common/MarkedRtf.h"

namespace varnock::win32 {
namespace {

using varnock::TMarkKind;
using varnock::ui::TMarkRun;

// {8CC497C0-A1DF-11CE-8098-00AA0047BE5D}, which MinGW's libuuid lacks.
constexpr GUID IidTextDocument = {0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};

COLORREF Colour(varnock::TRgb c) { return RGB(c.red, c.green, c.blue); }

// The character format of a kind of mark; TMarkKind::None is the box's own look.
CHARFORMAT2W MarkFormat(TMarkKind kind) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BACKCOLOR | CFM_COLOR | CFM_STRIKEOUT | CFM_UNDERLINE;
  if (kind == TMarkKind::None) {
    format.dwEffects = CFE_AUTOBACKCOLOR | CFE_AUTOCOLOR;
    return format;
  }
  const varnock::TMarkStyle style = varnock::MarkStyle(kind);
  format.crBackColor = Colour(style.background);
  format.crTextColor = Colour(style.foreground);
  if (style.strikeOut) format.dwEffects |= CFE_STRIKEOUT;
  if (style.underline) format.dwEffects |= CFE_UNDERLINE;
  return format;
}

// While it lives, the box's formats change quietly: nothing is drawn until the end, the
// changes stay out of the undo history, and the user's selection (with the end that moves
// when it is extended) and scroll position come back as they were.
class TQuietFormatting {
 public:
  TQuietFormatting(HWND box, ITextDocument* document) : box_(box), document_(document) {
    SendMessageW(box_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(box_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection_));
    SendMessageW(box_, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll_));
    if (document_ != nullptr) {
      document_->Undo(tomSuspend, nullptr);
      if (document_->GetSelection(&selectionObject_) == S_OK && selectionObject_ != nullptr &&
          selectionObject_->GetFlags(&flags_) != S_OK)
        flags_ = -1;
    }
  }
  ~TQuietFormatting() {
    SendMessageW(box_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection_));
    if (selectionObject_ != nullptr) {
      if (flags_ != -1) selectionObject_->SetFlags(flags_);  // which end is active
      selectionObject_->Release();
    }
    if (document_ != nullptr) document_->Undo(tomResume, nullptr);
    SendMessageW(box_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll_));
    SendMessageW(box_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box_, nullptr, TRUE);
  }
  TQuietFormatting(const TQuietFormatting&) = delete;
  TQuietFormatting& operator=(const TQuietFormatting&) = delete;

 private:
  HWND box_;
  ITextDocument* document_;
  CHARRANGE selection_{};
  POINT scroll_{};
  ITextSelection* selectionObject_ = nullptr;
  long flags_ = -1;  // unknown where the control does not tell
};

// The box's characters [start, end).
std::u16string TextRange(HWND box, int start, int end) {
  std::u16string text(static_cast<std::size_t>(end - start) + 1, u'\0');
  TEXTRANGEW range{{start, end}, reinterpret_cast<wchar_t*>(text.data())};
  const auto got = static_cast<std::size_t>(SendMessageW(box, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
  text.resize(got);
  return text;
}

// Puts rich text in place of the box's selection.
void StreamIn(HWND box, const std::string& rtf) {
  struct TSource {
    const std::string& rtf;
    std::size_t at = 0;
  } source{rtf};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = [](DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* given) -> DWORD {
    auto* s = reinterpret_cast<TSource*>(cookie);
    const std::size_t n = std::min(static_cast<std::size_t>(size), s->rtf.size() - s->at);
    std::memcpy(buffer, s->rtf.data() + s->at, n);
    s->at += n;
    *given = static_cast<LONG>(n);
    return 0;
  };
  SendMessageW(box, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
}

// Marks the view busy while it lives: what the view sends the box comes back through the
// box's messages, which must not move the marks meanwhile.
class TBusy {
 public:
  explicit TBusy(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
  ~TBusy() { busy_ = was_; }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  bool& busy_;
  bool was_;
};

}  // namespace

TMarksView::TMarksView(HWND box) : box_(box) {
  IRichEditOle* ole = nullptr;
  SendMessageW(box_, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
  if (ole != nullptr) {
    ole->QueryInterface(IidTextDocument, reinterpret_cast<void**>(&document_));
    ole->Release();
  }
}

TMarksView::~TMarksView() { Detach(); }

void TMarksView::Detach() {
  if (document_ != nullptr) document_->Release();
  document_ = nullptr;
  box_ = nullptr;
  marks_.clear();
  shown_ = {};
}

void TMarksView::Show(std::vector<varnock::ui::TBoxMark> marks) {
  Clear();
  marks_ = std::move(marks);
  shown_ = varnock::ui::TShownRuns(varnock::ui::MarkRuns(marks_));
  FollowView();
}

void TMarksView::Clear() {
  TakeOff();
  marks_.clear();
  shown_ = {};
}

void TMarksView::TakeOff() {
  if (box_ == nullptr || busy_) return;
  const std::vector<varnock::ui::TSpan> spans = shown_.ShownSpans();
  shown_.HideAll();
  Wipe(spans);
}

void TMarksView::FollowView() {
  if (box_ == nullptr || busy_ || shown_.AllShown()) return;
  TBusy busy(busy_);
  RECT client;
  GetClientRect(box_, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  // The characters nearest the view's corners: the first and last in view.
  POINTL topLeft{0, 0}, bottomRight{client.right - 1, client.bottom - 1};
  const auto first = static_cast<int>(SendMessageW(box_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&topLeft)));
  const auto last = static_cast<int>(SendMessageW(box_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&bottomRight)));
  LayOn(shown_.Reveal(first, last));
}

bool TMarksView::OnTextChanged() {
  if (box_ == nullptr || busy_ || marks_.empty()) return false;
  // Marks still on the text here were not taken off before the change (a drop, or text
  // services editing the box): where they went is unknown, so the whole text is wiped.
  if (!shown_.ShownSpans().empty()) {
    const CHARFORMAT2W plain = MarkFormat(TMarkKind::None);
    TBusy busy(busy_);
    TQuietFormatting quiet(box_, document_);
    SendMessageW(box_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&plain));
  }
  marks_.clear();
  shown_ = {};
  return true;
}

void TMarksView::Wipe(const std::vector<varnock::ui::TSpan>& spans) {
  if (spans.empty()) return;
  const CHARFORMAT2W plain = MarkFormat(TMarkKind::None);
  TBusy busy(busy_);
  TQuietFormatting quiet(box_, document_);
  for (const varnock::ui::TSpan& span : spans) {
    CHARRANGE range{span.start, span.end};
    SendMessageW(box_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SendMessageW(box_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&plain));
  }
}

void TMarksView::LayOn(const std::vector<TMarkRun>& runs) {
  if (runs.empty()) return;
  TBusy busy(busy_);
  TQuietFormatting quiet(box_, document_);
  const int from = runs.front().start;
  const std::u16string text = TextRange(box_, from, runs.back().end);
  for (const varnock::ui::TMarkedStretch& stretch : varnock::ui::MarkedStretches(text, from, runs)) {
    CHARRANGE range{stretch.start, stretch.end};
    SendMessageW(box_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    if (stretch.runs.size() == 1) {
      // One run, the whole stretch: a format, which may cross paragraphs and costs no text.
      const CHARFORMAT2W format = MarkFormat(stretch.runs.front().kind);
      SendMessageW(box_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
      continue;
    }
    const std::string rtf = varnock::ui::MarkedRtf(
        std::u16string_view(text).substr(static_cast<std::size_t>(stretch.start - from),
                                         static_cast<std::size_t>(stretch.end - stretch.start)),
        stretch.start, stretch.runs);
    StreamIn(box_, rtf);
  }
}

}  // namespace varnock::win32
