// Entry point: create the main window and run until it is closed.

#include <windows.h>

#include <commctrl.h>

#include "Main.h"
#include "platform/Platform.h"
#include "common/ErrorMessage.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  if (!varnock::win32::TTextBox::LoadRichEdit()) {
    MessageBoxW(nullptr, L"This version of Windows lacks its rich edit control (Msftedit.dll).", L"Varnock",
                MB_OK | MB_ICONSTOP);
    return 1;
  }
  try {
    TForm1 Form1(instance);
    ShowWindow(Form1.handle(), show);
    UpdateWindow(Form1.handle());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      // Tab, Shift+Tab and Space on the button as on any dialog.
      if (IsDialogMessageW(Form1.handle(), &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
  } catch (const std::exception& error) {
    MessageBoxW(nullptr, varnock::platform::WideFromUtf8(varnock::ui::WithFullStop(error.what())).c_str(),
                L"Varnock", MB_OK | MB_ICONSTOP);
    return 1;
  }
}
