/*
 * Implements two small window classes as bare window procedures, with no C++ object behind them:
 * what a window must remember is stored in the window itself. RegisterControlClasses has to run
 * before CreatePanel or CreateSplitter, since both create by class name. Both kinds start at size
 * zero, and the parent places them. Messages travel upwards: a panel relays its children's to its
 * parent and hands back the answer, while a splitter reports where it is dragged to and leaves the
 * move to the parent.
 */
#include "Controls.h"

#include <windowsx.h>

namespace varnock::win32 {
namespace {

constexpr wchar_t PanelClass[] = L"TPanel";
constexpr wchar_t SplitterClass[] = L"TSplitter";

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      // The font handle sits at offset 0 of the extra bytes reserved by cbWndExtra below. The
      // panel never deletes it, so the sender must keep the font alive for as long as the panel
      // may paint with it.
      SetWindowLongPtrW(panel, 0, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(panel, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrW(panel, 0);
    case WM_SETTEXT: {
      // DefWindowProcW stores the new caption but does not redraw the client area, so the repaint
      // is requested here.
      const LRESULT result = DefWindowProcW(panel, message, wParam, lParam);
      InvalidateRect(panel, nullptr, TRUE);
      return result;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(panel, &paint);
      RECT client;
      GetClientRect(panel, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      wchar_t caption[128];
      const int length = GetWindowTextW(panel, caption, 128);
      if (length > 0) {
        const auto old = SelectObject(dc, reinterpret_cast<HFONT>(GetWindowLongPtrW(panel, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, caption, length, &client, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
      }
      EndPaint(panel, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills it
    // Its controls' notifications and colours are the form's business.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The answer matters too: for the WM_CTLCOLOR messages it is the brush for the child's
      // background.
      return SendMessageW(GetParent(panel), message, wParam, lParam);
  }
  return DefWindowProcW(panel, message, wParam, lParam);
}

// A drag holds the capture while the left button is down; the window's user data keeps
// the y at which the bar was grabbed, so the bar follows the mouse from that point.
LRESULT CALLBACK SplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      SetWindowLongPtrW(splitter, GWLP_USERDATA, GET_Y_LPARAM(lParam));
      SetCapture(splitter);
      return 0;
    case WM_MOUSEMOVE:
      // Asking for the capture, not the button, ends the drag as well when another window takes
      // the capture.
      if (GetCapture() == splitter) {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        MapWindowPoints(splitter, GetParent(splitter), &at, 1);
        const auto grabbed = static_cast<int>(GetWindowLongPtrW(splitter, GWLP_USERDATA));
        // With the bar's top at 103 and grabbed at y 1, a move to y 6 maps to 109 in the parent,
        // and 109 - 1 = 108 is the new top.
        SendMessageW(GetParent(splitter), SplitterDragMessage, GetDlgCtrlID(splitter), at.y - grabbed);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == splitter) ReleaseCapture();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(splitter, &paint);
      RECT client;
      GetClientRect(splitter, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      // Bevelled: light along the top, shadow along the bottom.
      DrawEdge(dc, &client, BDR_RAISEDINNER, BF_TOP | BF_BOTTOM);
      EndPaint(splitter, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcW(splitter, message, wParam, lParam);
}

}  // namespace

void RegisterControlClasses(HINSTANCE instance) {
  WNDCLASSEXW panel{};
  panel.cbSize = sizeof panel;
  panel.lpfnWndProc = PanelProc;
  panel.cbWndExtra = sizeof(LONG_PTR);  // its font
  panel.hInstance = instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.lpszClassName = PanelClass;
  RegisterClassExW(&panel);

  WNDCLASSEXW splitter{};
  splitter.cbSize = sizeof splitter;
  splitter.lpfnWndProc = SplitterProc;
  splitter.hInstance = instance;
  splitter.hCursor = LoadCursorW(nullptr, IDC_SIZENS);
  splitter.lpszClassName = SplitterClass;
  RegisterClassExW(&splitter);
}

HWND CreatePanel(HWND parent, int id, const wchar_t* caption) {
  // WS_CLIPCHILDREN keeps the fill in WM_PAINT, which covers the whole client area, off the
  // children. For a child window the menu argument carries its identifier.
  return CreateWindowExW(WS_EX_CONTROLPARENT, PanelClass, caption, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                         0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

HWND CreateSplitter(HWND parent, int id) {
  return CreateWindowExW(0, SplitterClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

}  // namespace varnock::win32
