#pragma once
// The two kinds of control Windows has no class for: a panel (a flat strip in the
// dialog colour with an optional caption, that passes its children's commands on to its
// parent) and a splitter (a bevelled bar that the user drags to resize the box above it).

#include <windows.h>

namespace varnock::win32 {

// Registers both window classes once per process.
void RegisterControlClasses(HINSTANCE instance);

// A panel: its caption (window text) is drawn left-justified and vertically centred in
// the font set with WM_SETFONT. Its children may take part in Tab (WS_EX_CONTROLPARENT).
HWND CreatePanel(HWND parent, int id, const wchar_t* caption);

// Sent to the splitter's parent while it is dragged: WPARAM is the splitter's id, LPARAM
// where the bar's top would go, in the parent's client coordinates (signed; the parent
// keeps it within bounds and moves the bar).
inline constexpr UINT SplitterDragMessage = WM_APP + 1;

HWND CreateSplitter(HWND parent, int id);

}  // namespace varnock::win32
