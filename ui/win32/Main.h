#pragma once
// The main window on the Win32 API: the expected and received boxes, the splitter between
// them, the Compare command and its status line. The window also holds the measurement
// state between comparisons. It draws what ui/common computes; nothing is derived here.

#include <windows.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <varnock/TextToBaudot.h>

#include "TextBox.h"

namespace varnock::ui {
struct TBoxComparison;
}

class TForm1 {
 public:
  // Creates the window as laid out at start, at its place and size for the DPI of the
  // screen it opens on: the default test text in the expected box, an empty received box,
  // "Ready" in the status line, the expected box focused. Not shown yet.
  explicit TForm1(HINSTANCE instance);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND handle() const { return Form1; }

  // The Compare command: encodes both boxes, counts the errors and shows the summary line
  // in Label1, with the decimal separator of the user's regional settings. Throws when a
  // box holds a character without a Baudot code; the status line is then left empty and
  // no marks are shown. After the summary line it marks where the errors are in both boxes
  // and puts the further figures in the status line's tooltip.
  void Button1Click();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  // The window's creation event, once its controls exist: their contents at start.
  void FormCreate();
  void ApplyDpi(UINT dpi);
  void Layout();
  int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }
  void MoveSplitter(int top);

  void SetStatus(const std::wstring& text);
  void ShowErrorMarks(const varnock::ui::TBoxComparison& comparison);
  void ClearErrorMarks();
  // Runs a command; an exception it throws is shown to the user, and the window goes on.
  template <typename Command>
  void Run(Command command);
  void ShowException(const std::exception& error);

  HWND Form1 = nullptr;

  // Controls, in the order of the form (which is also their Tab order). Owned by Form1.
  HWND Panel1 = nullptr;                               // header strip "  Expected"
  std::unique_ptr<varnock::win32::TTextBox> RichEdit1;  // the text that was sent
  HWND Splitter1 = nullptr;                            // sets the height of RichEdit1
  HWND Panel2 = nullptr;                               // header strip "  Received"
  HWND Panel3 = nullptr;                               // bottom strip holding Button1 and Label1
  HWND Button1 = nullptr;                              // "Compare"
  HWND Label1 = nullptr;                               // status line
  std::unique_ptr<varnock::win32::TTextBox> RichEdit2;  // the text the receiver printed
  HWND ToolTip = nullptr;                              // marks' and figures' tooltips

  // State of the last comparison.
  varnock::TByteArray ExpectedCodes;
  varnock::TByteArray ReceivedCodes;
  std::int32_t Errs = 0;
  float CER = 0;
  float BER = 0;

  UINT dpi_ = 96;
  int expectedHeight_ = 0;  // RichEdit1's height in pixels, as the splitter left it
  HFONT uiFont_ = nullptr;   // the system's message font, for captions and the status line
  HFONT boxFont_ = nullptr;  // the boxes' monospaced font
  HWND focus_ = nullptr;     // the control to focus again when the window is activated
  std::wstring toolTipText_; // the text a tooltip is showing
};
