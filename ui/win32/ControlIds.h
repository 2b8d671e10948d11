#pragma once
// The window's class name and its controls' identifiers (GetDlgCtrlID), one per control
// of the form: how the window finds them, and how a test robot or an accessibility tool
// finds them from outside.

namespace varnock::win32 {

inline constexpr wchar_t FormClassName[] = L"TForm1";

enum TControlId : int {
  IdPanel1 = 101,     // header strip "  Expected"
  IdRichEdit1 = 102,  // the text that was sent
  IdPanel2 = 103,     // header strip "  Received"
  IdPanel3 = 104,     // bottom strip holding Button1 and Label1
  IdRichEdit2 = 105,  // the text the receiver printed
  IdSplitter1 = 106,  // sets the height of RichEdit1
  IdButton1 = 107,    // "Compare"
  IdLabel1 = 108,     // status line
};

}  // namespace varnock::win32
