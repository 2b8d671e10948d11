/*
 * Runs a window that compares the texts of two boxes, with one object per window, reached from the
 * window procedure through the window's user data. WM_CREATE builds the controls, fills them and
 * calls ApplyDpi, which sets the fonts and ends in Layout; later size, DPI and splitter messages
 * lead back to Layout. Button1Click reads both boxes, has them compared and spreads the result
 * over the status line, the marks and a tooltip. The constant sizes go through Scaled, so dpi_
 * must be up to date before they are used. An exception from the command is caught in Run and
 * shown in a message box.
 */
#include "Main.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <stdexcept>

#include <varnock/DefaultText.h>

#include "ControlIds.h"
#include "Controls.h"
#include "common/BoxText.h"
#include "common/BoxComparison.h"
#include "common/ErrorMessage.h"
#include "platform/Platform.h"

namespace {

using namespace varnock::win32;
using varnock::platform::WideFromUtf8;
using varnock::ui::TBoxComparison;
using varnock::ui::TBoxText;

// The form's sizes, in pixels at 96 dots per inch; scaled to the screen's DPI.
// An outer 432 x 332 window on a classic frame (4-pixel borders, 19-pixel caption) has a
// 424 x 305 client area. The client area is what is fixed here, so the boxes keep their
// sizes whatever frame Windows draws around it.
constexpr POINT kWindowPos{423, 115};
constexpr SIZE kClientSize{424, 305};
constexpr int kStripHeight = 14;     // Panel1, Panel2
constexpr int kExpectedHeight = 89;  // RichEdit1
constexpr int kSplitterHeight = 3;   // Splitter1
constexpr int kBottomHeight = 37;    // Panel3
// This and kLabelPos count from the corner of Panel3, the parent of the button and the label, not
// from the form's.
constexpr RECT kButtonRect{8, 8, 8 + 75, 8 + 25};
constexpr POINT kLabelPos{100, 16};
constexpr int kBoxFontHeight = 12;  // "Courier" at 9 points
constexpr int kMinBoxHeight = 24;   // either box, dragging the splitter or shrinking the window

// Window creation and both AdjustWindowRectExForDpi calls must use the same style, or the frame is
// computed for another kind of window and the client area comes out wrong.
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

TBoxText ReadBox(TTextBox& box) { return varnock::ui::ReadBox(box, box.Text()); }

// The application's title, the message box's caption: the executable's name without
// its folder and extension, as Windows shows it in the task manager.
std::wstring ApplicationTitle() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, n);
  // Without a folder find_last_of gives npos, and npos + 1 wraps to 0, so nothing is erased. A dot
  // in first place is kept below, since cutting there would leave an empty title.
  name.erase(0, name.find_last_of(L"\\/") + 1);
  if (const auto dot = name.find_last_of(L'.'); dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

HWND CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, HWND parent, int id) {
  return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

void Place(HWND control, int x, int y, int width, int height) {
  SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TForm1::TForm1(HINSTANCE instance) {
  RegisterControlClasses(instance);
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = WindowProc;
  form.hInstance = instance;
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  form.lpszClassName = FormClassName;
  RegisterClassExW(&form);

  // The DPI of the screen where the window opens: the primary one's until it exists.
  const UINT dpi = GetDpiForSystem();
  // Created with size zero, because the outer size depends on a DPI known only once the window
  // exists. The last argument hands this object to WM_NCCREATE; WM_CREATE has run in full before
  // the call returns.
  Form1 = CreateWindowExW(WS_EX_CONTROLPARENT, FormClassName, L"Varnock", kFormStyle, MulDiv(kWindowPos.x, dpi, 96),
                          MulDiv(kWindowPos.y, dpi, 96), 0, 0, nullptr, nullptr, instance, this);
  if (Form1 == nullptr) throw std::runtime_error("The window could not be created");
  // Its outer size for the client area at the DPI it got.
  RECT outer{0, 0, Scaled(kClientSize.cx), Scaled(kClientSize.cy)};
  // Turns the client size into the outer one. At 144 dots per inch 424 x 305 becomes 636 x 458
  // before the frame is added. The frame pushes left and top below zero, hence the differences in
  // the next call.
  AdjustWindowRectExForDpi(&outer, kFormStyle, FALSE, WS_EX_CONTROLPARENT, dpi_);
  SetWindowPos(Form1, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TForm1::~TForm1() {
  // The window goes before the fonts, since its controls still use them. Form1 is already null
  // when the user closed the window, because WM_NCDESTROY cleared it.
  if (Form1 != nullptr) DestroyWindow(Form1);
  if (uiFont_ != nullptr) DeleteObject(uiFont_);
  if (boxFont_ != nullptr) DeleteObject(boxFont_);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Form1 is set here and not from the result of CreateWindowExW, because Handle needs it for
    // the messages that arrive during creation.
    form->Form1 = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages, such as the first WM_GETMINMAXINFO, arrive before WM_NCCREATE has stored the
  // object; they get the default treatment.
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->Form1 = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return form->Handle(message, wParam, lParam);
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The order counts: the controls are scaled by dpi_, FormCreate fills controls that must
      // exist, and ApplyDpi then sets the fonts, measures the status text again and lays
      // everything out.
      dpi_ = GetDpiForWindow(Form1);
      CreateControls();
      FormCreate();
      ApplyDpi(dpi_);
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      // The smallest client area is 99 x 116 at 96 dots per inch: the button's right edge plus 16,
      // and the fixed strips (2 * 14 + 3 + 37 = 68) plus two boxes of 24.
      RECT outer{0, 0, Scaled(kButtonRect.right + 16),
                 Scaled(2 * kStripHeight + kSplitterHeight + kBottomHeight + 2 * kMinBoxHeight)};
      AdjustWindowRectExForDpi(&outer, kFormStyle, FALSE, WS_EX_CONTROLPARENT, dpi_);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = POINT{outer.right - outer.left, outer.bottom - outer.top};
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a screen of another DPI (or its scale changed): everything in proportion.
      const UINT dpi = HIWORD(wParam);
      // Must come before ApplyDpi, which overwrites the old dpi_ needed as divisor. From 96 to 144
      // a height of 89 becomes 134, as MulDiv rounds to the nearest.
      expectedHeight_ = MulDiv(expectedHeight_, static_cast<int>(dpi), static_cast<int>(dpi_));
      ApplyDpi(dpi);
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // The new size brings a WM_SIZE, and with it a second Layout for the final client area.
      SetWindowPos(Form1, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETNONCLIENTMETRICS) ApplyDpi(dpi_);  // the user chose another UI font
      break;
    case WM_ACTIVATE:
      // As a dialog does: the control that had the focus gets it back.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focus_ = GetFocus();
      } else if (focus_ != nullptr && IsChild(Form1, focus_)) {
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      // IsChild also accepts controls deeper down, such as the button inside Panel3. It refuses
      // the form itself and handles no longer in use, and the expected box then gets the focus.
      SetFocus(focus_ != nullptr && IsChild(Form1, focus_) ? focus_ : RichEdit1->handle());
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // The click reaches the form through Panel3, which relays its children's WM_COMMAND.
      if (id == IdButton1 && code == BN_CLICKED) {
        Run([this] { Button1Click(); });
      } else if (code == EN_CHANGE && id == IdRichEdit1) {
        RichEdit1->OnChange();
      } else if (code == EN_CHANGE && id == IdRichEdit2) {
        RichEdit2->OnChange();
      }
      // IDOK and IDCANCEL (Enter and Escape outside a box) do nothing: there is no
      // default command, and the window closes only when asked to.
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        const auto tool = reinterpret_cast<HWND>(header->idFrom);
        toolTipText_.clear();
        if (tool == RichEdit1->handle()) toolTipText_ = RichEdit1->ToolTipAtCursor();
        if (tool == RichEdit2->handle()) toolTipText_ = RichEdit2->ToolTipAtCursor();
        // The tooltip reads the text through this pointer after the handler has returned, so it
        // lives in a member and not in a local string. Empty text shows no tooltip.
        info->lpszText = toolTipText_.data();
        return 0;
      }
      break;
    }
    case SplitterDragMessage:
      MoveSplitter(static_cast<int>(lParam));
      return 0;
    case WM_CLOSE:
      // Leads to WM_DESTROY, which ends the message loop, and then to WM_NCDESTROY, which detaches
      // this object from the window.
      DestroyWindow(Form1);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(Form1, message, wParam, lParam);
}

void TForm1::CreateControls() {
  ToolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Form1, nullptr,
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Form1, GWLP_HINSTANCE)), nullptr);
  // Long enough to read the figures.
  SendMessageW(ToolTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);

  // Created in Tab order: expected box, Compare, received box.
  Panel1 = CreatePanel(Form1, IdPanel1, L"  Expected");
  RichEdit1 = std::make_unique<TTextBox>(Form1, IdRichEdit1, ToolTip);
  Splitter1 = CreateSplitter(Form1, IdSplitter1);
  Panel2 = CreatePanel(Form1, IdPanel2, L"  Received");
  Panel3 = CreatePanel(Form1, IdPanel3, L"");
  Button1 = CreateControl(WC_BUTTONW, L"Compare", WS_TABSTOP | BS_PUSHBUTTON, Panel3, IdButton1);
  // Without SS_NOTIFY a static control lets the mouse through to the window behind it, and the
  // tooltip over the label would never appear.
  Label1 = CreateControl(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, Panel3, IdLabel1);
  RichEdit2 = std::make_unique<TTextBox>(Form1, IdRichEdit2, ToolTip);

  // The label's tooltip holds its own text, unlike the boxes', which are asked for in WM_NOTIFY.
  // It starts empty; ShowErrorMarks and ClearErrorMarks replace the text later.
  TOOLINFOW figures{};
  figures.cbSize = TTTOOLINFOW_V2_SIZE;
  figures.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  figures.hwnd = Form1;
  figures.uId = reinterpret_cast<UINT_PTR>(Label1);
  figures.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(ToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&figures));

  focus_ = RichEdit1->handle();
  expectedHeight_ = Scaled(kExpectedHeight);
}

void TForm1::FormCreate() {
  const std::string_view text = varnock::DefaultExpectedText;
  // Each char becomes one UTF-16 unit without any decoding, so the default text has to stay plain
  // ASCII.
  RichEdit1->SetText(std::u16string(text.begin(), text.end()));
  SetStatus(L"Ready");
}

void TForm1::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi_);
  HFONT uiFont = CreateFontIndirectW(&metrics.lfMessageFont);
  LOGFONTW box{};
  // A negative height asks for the height of the characters without internal leading, which is
  // what a point size means: 9 points are 9 * 96 / 72 = 12 pixels, or 18 at 144 dots per inch.
  box.lfHeight = -Scaled(kBoxFontHeight);
  box.lfCharSet = ANSI_CHARSET;
  box.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpyW(box.lfFaceName, L"Courier New");
  HFONT boxFont = CreateFontIndirectW(&box);

  for (HWND control : {Panel1, Panel2, Panel3, Button1, Label1, ToolTip})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont), TRUE);
  RichEdit1->SetFont(boxFont);
  RichEdit2->SetFont(boxFont);
  SendMessageW(ToolTip, TTM_SETMAXTIPWIDTH, 0, Scaled(600));  // lines break at "\n"
  // The old fonts are deleted only now that every control has been given its new one. On the first
  // call there are none.
  if (uiFont_ != nullptr) DeleteObject(uiFont_);
  if (boxFont_ != nullptr) DeleteObject(boxFont_);
  uiFont_ = uiFont;
  boxFont_ = boxFont;

  wchar_t status[256];
  // Setting the same text again measures it in the new font and moves the label to its scaled
  // place, which Layout does not do.
  SetStatus(std::wstring(status, GetWindowTextW(Label1, status, 256)));
  Layout();
}

void TForm1::Layout() {
  // A size message may come before CreateControls has run; there is nothing to place yet.
  if (Panel1 == nullptr) return;
  RECT client;
  GetClientRect(Form1, &client);
  const int width = client.right;
  const int height = client.bottom;
  const int strip = Scaled(kStripHeight);
  const int bar = Scaled(kSplitterHeight);
  const int bottom = Scaled(kBottomHeight);
  // The received box takes what is left; the expected box keeps its height while both fit.
  const int room = height - 2 * strip - bar - bottom;
  // Taking both bounds against room / 2 keeps the lower one from exceeding the upper, as
  // std::clamp requires, even when room is too small for two boxes or negative. expectedHeight_
  // itself is not changed, so the box regains its height when the window grows again.
  const int expected = std::clamp(expectedHeight_, std::min(Scaled(kMinBoxHeight), room / 2),
                                  std::max(room - Scaled(kMinBoxHeight), room / 2));
  int y = 0;
  Place(Panel1, 0, y, width, strip);
  y += strip;
  Place(RichEdit1->handle(), 0, y, width, expected);
  y += expected;
  Place(Splitter1, 0, y, width, bar);
  y += bar;
  Place(Panel2, 0, y, width, strip);
  y += strip;
  // At the starting size of 305 with an expected height of 89, y is 14 + 89 + 3 + 14 = 120, which
  // leaves 305 - 37 - 120 = 148 for this box.
  Place(RichEdit2->handle(), 0, y, width, std::max(0, height - bottom - y));
  Place(Panel3, 0, height - bottom, width, bottom);
  Place(Button1, Scaled(kButtonRect.left), Scaled(kButtonRect.top), Scaled(kButtonRect.right - kButtonRect.left),
        Scaled(kButtonRect.bottom - kButtonRect.top));
}

void TForm1::MoveSplitter(int top) {
  RECT client;
  GetClientRect(Form1, &client);
  const int room = client.bottom - 2 * Scaled(kStripHeight) - Scaled(kSplitterHeight) - Scaled(kBottomHeight);
  // Unlike in Layout, the limited height is stored. With a client height of 305, room is 237 and
  // the range 24 to 213, so dragging the bar to 250 asks for 236 and keeps 213. The outer max
  // keeps the range valid in a small window.
  expectedHeight_ = std::clamp(top - Scaled(kStripHeight), Scaled(kMinBoxHeight),
                               std::max(Scaled(kMinBoxHeight), room - Scaled(kMinBoxHeight)));
  Layout();
  UpdateWindow(Form1);
}

void TForm1::Button1Click() {
  // The work below blocks the message loop; clear the old result on screen first.
  // Old marks go too: after a failure they would point at errors of another text.
  SetStatus(L"");
  ClearErrorMarks();
  UpdateWindow(Label1);

  // The expected box is read first, so when both hold a character without a code, the error is
  // about this one.
  const TBoxText expected = ReadBox(*RichEdit1);
  ExpectedCodes = expected.text.codes;
  const TBoxText received = ReadBox(*RichEdit2);
  ReceivedCodes = received.text.codes;
  const TBoxComparison comparison =
      varnock::ui::CompareBoxes(expected, received, varnock::platform::DecimalSeparator());
  // Reached only when both reads and the comparison have succeeded, so a failure leaves these
  // three figures as the last complete comparison set them.
  Errs = comparison.errs;
  CER = comparison.rates.cer;
  BER = comparison.rates.ber;
  SetStatus(WideFromUtf8(comparison.summary));
  ShowErrorMarks(comparison);
}

void TForm1::ShowErrorMarks(const TBoxComparison& comparison) {
  RichEdit1->ShowMarks(comparison.expectedMarks);
  RichEdit2->ShowMarks(comparison.receivedMarks);
  std::wstring figures = WideFromUtf8(varnock::ui::FiguresLines(comparison.figures));
  TOOLINFOW tool{};
  // The tooltip control finds the tool by hwnd and uId together, so both must equal what
  // CreateControls registered.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = Form1;
  tool.uId = reinterpret_cast<UINT_PTR>(Label1);
  tool.lpszText = figures.data();
  SendMessageW(ToolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm1::ClearErrorMarks() {
  RichEdit1->ClearMarks();
  RichEdit2->ClearMarks();
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = Form1;
  tool.uId = reinterpret_cast<UINT_PTR>(Label1);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(ToolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm1::SetStatus(const std::wstring& text) {
  SetWindowTextW(Label1, text.c_str());
  // Sized to its text.
  HDC dc = GetDC(Label1);
  // A fresh device context does not carry the label's font, so it is selected for measuring. The
  // stock font stands in during FormCreate, which runs before ApplyDpi has made uiFont_.
  const auto old = SelectObject(dc, uiFont_ != nullptr ? uiFont_ : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(Label1, dc);
  // Fitting the label to its text also limits where its tooltip appears: empty text gives width 0
  // and leaves nothing to point at.
  SetWindowPos(Label1, nullptr, Scaled(kLabelPos.x), Scaled(kLabelPos.y), size.cx, metrics.tmHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

template <typename Command>
void TForm1::Run(Command command) {
  // Commands run inside the window procedure, and a C++ exception must not unwind from there into
  // the system code that called it.
  try {
    command();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TForm1::ShowException(const std::exception& error) {
  MessageBoxW(Form1, WideFromUtf8(varnock::ui::WithFullStop(error.what())).c_str(), ApplicationTitle().c_str(),
              MB_OK | MB_ICONSTOP);
  // Done after the message box has closed: opening it deactivates the form, and WM_ACTIVATE then
  // overwrites focus_. Errors of other types name no box and end with the message.
  if (const auto* boxError = dynamic_cast<const varnock::ui::TBoxEncodingError<TTextBox>*>(&error)) {
    // Point at the culprit: select it, scroll to it and put the caret there.
    boxError->box().Select(static_cast<int>(boxError->start()), static_cast<int>(boxError->end()));
    focus_ = boxError->box().handle();
  }
}
