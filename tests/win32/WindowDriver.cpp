// Drives varnock.exe from outside, as a test robot or an accessibility tool would: finds
// the window and its controls, puts text into the boxes, presses Compare, and reads the
// status line, the marks (the boxes' character formats), the figures' tooltip, the message
// box and the selection it leaves. Waits for states, never for a fixed time; a click that
// did not take is sent again, an assertion is never loosened.
//
//   varnock_window_driver main VARNOCK.EXE EXAMPLES-FOLDER "LINE OF varnock-cli"
//       the cases below; leaves the window open after a Compare with marks and prints
//       "window: X Y WIDTH HEIGHT PROCESS" (its screen rectangle) for a screenshot
//   varnock_window_driver german VARNOCK.EXE
//       the decimal comma of German regional settings (run with LANG=de_DE.UTF-8)
//   varnock_window_driver close PROCESS
//       closes the window of that process and waits until the process has ended
//
// Prints "ok - ..." or "not ok - ..." per check and "N passed, N failed"; exit status 1
// when a check failed.

#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <varnock/DefaultText.h>
#include <varnock/MarkStyle.h>

#include "ControlIds.h"
#include "Remote.h"

using namespace varnock::win32;
using namespace varnock::win32::test;
using namespace std::chrono_literals;
using varnock::TMarkKind;

namespace {

// Both counters are raised in Check; Finish prints them and derives the exit status from the
// second.
int passed = 0;
int failed = 0;

// Records a result and goes on, so one failed check does not keep the later ones from running. The
// detail is printed for a failure alone.
void Check(bool ok, const std::string& name, const std::string& detail = {}) {
  if (ok) {
    ++passed;
    std::printf("ok - %s\n", name.c_str());
  } else {
    ++failed;
    std::printf("not ok - %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  }
  // Flushed line by line, so that the results so far can be read while a later wait is still
  // running or if the driver is ended from outside.
  std::fflush(stdout);
}

// A value as a failure message shows it. Texts are quoted so that an empty one or a blank at the
// end can be seen; a rectangle is given by corner and size, {8, 8, 83, 33} as "(8,8 75x25)".
template <typename T>
std::string Shown(const T& value) {
  // The choice has to be made at compile time: a narrow stream has no output operator for RECT or
  // the wide strings, and the last branch would not compile for them.
  if constexpr (std::is_same_v<T, std::wstring> || std::is_same_v<T, std::u16string>) {
    std::string quoted = "\"";
    quoted += Narrow(value);
    return quoted += '"';
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "\"" + value + "\"";
  } else if constexpr (std::is_same_v<T, RECT>) {
    char shown[64];
    std::snprintf(shown, sizeof shown, "(%ld,%ld %ldx%ld)", value.left, value.top, value.right - value.left,
                  value.bottom - value.top);
    return shown;
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

// T is deduced from both values, so they must have the very same type; this is why callers wrap
// literals in std::wstring or std::string. RECT has no operator== and goes through EqualRect.
template <typename T>
void Equal(const std::string& name, const T& got, const T& want) {
  bool same;
  if constexpr (std::is_same_v<T, RECT>)
    same = EqualRect(&got, &want);
  else
    same = got == want;
  Check(same, name, same ? "" : "got " + Shown(got) + ", want " + Shown(want));
}

// The first call asks for the number of UTF-16 units, the second writes them. The cast holds
// because wchar_t is 16 bits wide on Windows. Empty input gives 0 units and an empty string.
std::u16string U16(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

// Opened as binary so that line ends arrive as they are in the file; AsBoxHolds evens them out
// later.
std::u16string ReadFileUtf8(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return U16(std::string(std::istreambuf_iterator<char>(file), {}));
}

// A text as the box holds it: each line end (CR LF, LF or CR) is one CR.
std::u16string AsBoxHolds(const std::u16string& text) {
  // At a CR LF the index steps over the CR and the LF is then written as a CR, so the pair yields
  // one character: "A\r\nB\nC" becomes "A\rB\rC". A CR that no LF follows is copied as it is.
  std::u16string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n') ++k;
    out += text[k] == u'\n' ? u'\r' : text[k];
  }
  return out;
}

// Takes a size, where RECT holds the far edges: Rect(0, 14, 424, 89) has its bottom at 103.
RECT Rect(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// varnock.exe as started here (or found, to close it).
class TWindow {
 public:
  void Start(const std::wstring& exe) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Quoted because the path may contain spaces. It is a string of its own because CreateProcessW
    // may write into the command line it is given.
    std::wstring command = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_))
      throw std::runtime_error("varnock.exe could not be started");
    // Each poll looks the form up again and stores it in form_, so the handle is set once the wait
    // succeeds. The form can exist before it is shown, hence the second condition.
    if (!WaitFor([this] { return (form_ = FindForm(process_.dwProcessId)) != nullptr && IsWindowVisible(form_); }, 120s))
      throw std::runtime_error("varnock.exe showed no window within two minutes");
  }

  // The window of a process started by an earlier run.
  bool Find(DWORD processId) {
    form_ = FindForm(processId);
    if (form_ == nullptr) return false;
    // form_ and process_ must be set before the other methods are used; here they come from the
    // running window where Start gets them from CreateProcessW.
    GetWindowThreadProcessId(form_, &process_.dwProcessId);
    // SYNCHRONIZE is for the wait in Close; the three memory rights are what TRemoteBuffer needs
    // to allocate, read and write.
    process_.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                    process_.dwProcessId);
    return true;
  }

  void Close() {
    // Posted, so the driver does not hang in the call if the window is slow to close. The process
    // handle becomes signalled when the process has ended, not merely when its window is gone.
    PostMessageW(form_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0)
      throw std::runtime_error("varnock.exe did not end after WM_CLOSE");
  }

  HWND form() const { return form_; }
  HANDLE process() const { return process_.hProcess; }
  DWORD thread() const { return GetWindowThreadProcessId(form_, nullptr); }

  HWND Control(int id) const {
    // GetDlgItem looks among direct children, and these two sit on Panel3, not on the form.
    if (id == IdButton1 || id == IdLabel1) return GetDlgItem(GetDlgItem(form_, IdPanel3), id);
    return GetDlgItem(form_, id);
  }

  HWND Focus() const {
    // GetFocus would answer for the driver's own thread; this asks the window's thread instead. If
    // the call fails, the zeroed structure yields nullptr, which equals no existing control.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread(), &info);
    return info.hwndFocus;
  }

  void SetBox(int id, const std::u16string& text) const {
    // Sent, not posted: the text is in the box when this returns. WM_SETTEXT is one of the
    // system's own messages, so the local pointer needs no TRemoteBuffer.
    SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  // The box's text as the window reads it: EM_GETTEXTEX, paragraphs ended by CR.
  std::u16string BoxText(int id) const {
    const HWND box = Control(id);
    TRemoteBuffer length(process(), sizeof(GETTEXTLENGTHEX));
    // 1200 is the code page number of UTF-16, so the count is in 16-bit units; GTL_PRECISE asks
    // for the exact number where an estimate could be too large.
    const GETTEXTLENGTHEX asked{GTL_NUMCHARS | GTL_PRECISE, 1200};
    length.Write(&asked, sizeof asked);
    const auto n = static_cast<std::size_t>(SendMessageW(box, EM_GETTEXTLENGTHEX, length.param(), 0));
    TRemoteBuffer get(process(), sizeof(GETTEXTEX));
    // Room for the terminator too, two bytes a unit: a text of 4 units takes 10 bytes. The same
    // number goes into `cb`, which counts bytes, not characters.
    TRemoteBuffer text(process(), (n + 1) * 2);
    GETTEXTEX how{};
    how.cb = static_cast<DWORD>((n + 1) * 2);
    how.flags = GT_DEFAULT;
    how.codepage = 1200;
    get.Write(&how, sizeof how);
    // Both parameters are addresses in the other process. The result counts the units copied
    // without the terminator, so just got * 2 bytes are fetched back.
    const auto got = static_cast<std::size_t>(SendMessageW(box, EM_GETTEXTEX, get.param(), text.param()));
    std::u16string out(got, u'\0');
    text.Read(out.data(), got * 2);
    return out;
  }

  // One letter per box position, from its character format: '.' unmarked, 'm' missed,
  // 'g' garbled, 'x' extra, 's' wrong shift; '?' a format that is none of these.
  std::string Marks(int id) const {
    // Works by selecting one character after another and asking for the selection's format, so it
    // moves the selection. Whoever wants to check a selection must read it before calling this.
    const HWND box = Control(id);
    // A line end is one CR in this text, so an index into it is also a position for EM_SETSEL.
    const std::size_t length = BoxText(id).size();
    TRemoteBuffer remote(process(), sizeof(CHARFORMAT2W));
    std::string pattern;
    for (std::size_t p = 0; p < length; ++p) {
      SendMessageW(box, EM_SETSEL, p, p + 1);
      // Built anew for each character, because the answer overwrites the structure; cbSize tells
      // the control which version of it to fill.
      CHARFORMAT2W format{};
      format.cbSize = sizeof format;
      remote.Write(&format, sizeof format);
      SendMessageW(box, EM_GETCHARFORMAT, SCF_SELECTION, remote.param());
      remote.Read(&format, sizeof format);
      pattern += KindLetter(format);
    }
    // Leaves the caret at the start with nothing selected. The typing check in CompareCases
    // depends on it: a character still selected would be replaced by the typed one.
    SendMessageW(box, EM_SETSEL, 0, 0);
    return pattern;
  }

  // The font of the character at a box position: face and height in twips.
  std::string FontAt(int id, int position) const {
    const HWND box = Control(id);
    TRemoteBuffer remote(process(), sizeof(CHARFORMAT2W));
    // Selects one character, because a longer selection could mix fonts. The selection is cleared
    // again below.
    SendMessageW(box, EM_SETSEL, position, position + 1);
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    remote.Write(&format, sizeof format);
    SendMessageW(box, EM_GETCHARFORMAT, SCF_SELECTION, remote.param());
    remote.Read(&format, sizeof format);
    SendMessageW(box, EM_SETSEL, 0, 0);
    // A twip is a twentieth of a point, so a height of 10 points reads as 200.
    return Narrow(std::wstring(format.szFaceName)) + " " + std::to_string(format.yHeight);
  }

  std::pair<int, int> Selection(int id) const {
    TRemoteBuffer remote(process(), sizeof(CHARRANGE));
    // -1 is no position that a case expects, so an answer that did not arrive shows up as a failed
    // comparison.
    CHARRANGE range{-1, -1};
    remote.Write(&range, sizeof range);
    SendMessageW(Control(id), EM_EXGETSEL, 0, remote.param());
    remote.Read(&range, sizeof range);
    return {static_cast<int>(range.cpMin), static_cast<int>(range.cpMax)};
  }

  std::wstring Label() const { return WindowText(Control(IdLabel1)); }

  // The text of the status line's tooltip.
  std::wstring FiguresToolTip() const {
    HWND tip = nullptr;
    // The tooltip control is a top-level window of the form's thread, not a child of the form, so
    // GetDlgItem would not find it. The callback cannot capture and hands its find back through
    // the LPARAM.
    EnumThreadWindows(thread(), [](HWND w, LPARAM found) {
      if (ClassName(w) == TOOLTIPS_CLASSW) *reinterpret_cast<HWND*>(found) = w;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&tip));
    // A text of its own, so that a lost tooltip control is not taken for a tooltip without
    // figures, which reads as empty.
    if (tip == nullptr) return L"<no tooltip control>";
    constexpr std::size_t kChars = 4096;
    TRemoteBuffer text(process(), kChars * sizeof(wchar_t));
    TRemoteBuffer info(process(), sizeof(TOOLINFOW));
    TOOLINFOW tool{};
    // The structure's size without its last, reserved member; the tooltip control uses this number
    // to tell the versions apart.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = form_;
    // Window and id together name the tool. The id is the label's window handle, not its control
    // number.
    tool.uId = reinterpret_cast<UINT_PTR>(Control(IdLabel1));
    // A pointer inside the structure must also be valid in the other process, so it points to the
    // second remote buffer, which lives until the text has been read back.
    tool.lpszText = static_cast<wchar_t*>(text.address());
    info.Write(&tool, sizeof tool);
    // Puts a terminator first, so that a tool without text reads as an empty string.
    const wchar_t nothing = 0;
    text.Write(&nothing, sizeof nothing);
    SendMessageW(tip, TTM_GETTEXTW, kChars, info.param());
    std::wstring out(kChars, L'\0');
    text.Read(out.data(), kChars * sizeof(wchar_t));
    // The whole buffer was fetched; the text ends at the first terminator.
    out.resize(out.find(L'\0'));
    return out;
  }

  // The message box the window shows, or nullptr.
  HWND MessageBox() const {
    // The callback gets one parameter, so the process to look for and the window found travel
    // together in this structure.
    struct TSearch {
      DWORD process;
      HWND found;
    } search{process_.dwProcessId, nullptr};
    EnumWindows([](HWND w, LPARAM param) {
      auto* s = reinterpret_cast<TSearch*>(param);
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      // "#32770" is the window class of the system's dialogs, message boxes among them. The
      // process must match too, since other programs can have such windows open.
      if (pid == s->process && IsWindowVisible(w) && ClassName(w) == L"#32770") s->found = w;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

 private:
  // Looks through the top-level windows for one of the form's class in the given process. It does
  // not ask for visibility; Start does that itself. nullptr when there is none, which Find reports
  // as false.
  static HWND FindForm(DWORD processId) {
    struct TSearch {
      DWORD process;
      HWND found;
    } search{processId, nullptr};
    EnumWindows([](HWND w, LPARAM param) {
      auto* s = reinterpret_cast<TSearch*>(param);
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == s->process && ClassName(w) == FormClassName) s->found = w;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  static char KindLetter(const CHARFORMAT2W& format) {
    const bool strike = format.dwEffects & CFE_STRIKEOUT;
    const bool underline = format.dwEffects & CFE_UNDERLINE;
    // With the automatic background a character counts as unmarked, unless a line through or under
    // it is left over: half a mark is reported as '?' and not passed over.
    if (format.dwEffects & CFE_AUTOBACKCOLOR) return strike || underline ? '?' : '.';
    const TMarkKind kinds[] = {TMarkKind::Missed, TMarkKind::Garbled, TMarkKind::Extra, TMarkKind::WrongShift};
    for (const TMarkKind kind : kinds) {
      const varnock::TMarkStyle style = varnock::MarkStyle(kind);
      const COLORREF back = RGB(style.background.red, style.background.green, style.background.blue);
      const COLORREF text = RGB(style.foreground.red, style.foreground.green, style.foreground.blue);
      // Everything about the look must fit one kind: both colours, strikeout and underline. The
      // automatic text colour is ruled out first, because crTextColor does not count while
      // CFE_AUTOCOLOR is set.
      if (format.crBackColor == back && !(format.dwEffects & CFE_AUTOCOLOR) && format.crTextColor == text &&
          strike == style.strikeOut && underline == style.underline)
        return ".mgxs"[static_cast<int>(kind)];
    }
    return '?';
  }

  // Zeroed at first; Start has it filled by CreateProcessW, while Find sets the process handle and
  // the id.
  PROCESS_INFORMATION process_{};
  HWND form_ = nullptr;
};

// What one press of Compare led to.
struct TOutcome {
  // If this stays false, Compare returned early and the fields below hold their defaults. The same
  // is true when the click was taken but no answer came in time.
  bool taken = false;           // the click reached the window
  bool messageBox = false;
  std::wstring caption, text;   // of the message box
  bool stopIcon = false;
  std::vector<std::wstring> buttons;  // visible ones
  // Kept apart from the final line because a failure must leave the line empty both while the box
  // is up and afterwards.
  std::wstring labelWithBox;    // the status line while the box was up
  std::wstring label;           // the status line at the end
};

// The pixels of an icon drawn at 32 x 32 on the dialog colour, or of the screen at
// `screen` when no icon is given.
std::vector<std::uint32_t> IconPixels(HICON icon, POINT screen = {}) {
  BITMAPINFO info{};
  // The negative height puts the top row first. With 32 bits a pixel the rows need no padding, so
  // the bits are one plain array of 32 * 32 numbers that two calls can compare.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const auto old = SelectObject(dc, bitmap);
  const RECT all{0, 0, 32, 32};
  if (icon != nullptr) {
    // An icon has transparent parts, so it is drawn over the dialog's face colour; pixels copied
    // from the screen have that colour behind the icon too.
    FillRect(dc, &all, GetSysColorBrush(COLOR_3DFACE));
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  } else {
    HDC desktop = GetDC(nullptr);
    // Copies from the screen itself, so whatever lies on top at that place is what gets compared.
    BitBlt(dc, 0, 0, 32, 32, desktop, screen.x, screen.y, SRCCOPY);
    ReleaseDC(nullptr, desktop);
  }
  // GDI may hold drawing calls back in a batch; the bits may be read once they are carried out.
  GdiFlush();
  std::vector<std::uint32_t> pixels(static_cast<std::uint32_t*>(bits), static_cast<std::uint32_t*>(bits) + 32 * 32);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first. The pixels were copied out before, since the bits go with the bitmap.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// The box shows the system's stop sign: its icon control's pixels on the screen are
// those of the stop icon (an icon handle of another process cannot be drawn under Wine).
bool HasStopIcon(HWND box) {
  const auto stop = IconPixels(LoadIconW(nullptr, IDI_HAND));
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // Skips the buttons and the message text, which is a Static too but without the icon style.
    if (ClassName(child) != L"Static" || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    POINT at{0, 0};
    ClientToScreen(child, &at);
    // The box can be up before its icon is painted, so the screen is read again until it matches
    // or ten seconds are over.
    if (WaitFor([&] { return IconPixels(nullptr, at) == stop; }, 10s)) return true;
  }
  return false;
}

// Presses Compare with BM_CLICK (posted: a message box keeps the click's handler busy)
// and waits until the window has answered: a new status line or a message box, which is
// read and closed with its OK button.
TOutcome Compare(const TWindow& window) {
  TOutcome outcome;
  const std::wstring before = L"(before Compare)";
  // A marker the window would not write itself: any other text, even an empty one, shows that the
  // click has arrived.
  SendMessageW(window.Control(IdLabel1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
  // Stricter than "taken": an empty line shows that the click is being handled, but the answer is
  // there when the line has text or a message box is up.
  const auto answered = [&] {
    return window.MessageBox() != nullptr || (!window.Label().empty() && window.Label() != before);
  };
  // Sends the click again only if nothing changed within ten seconds, three times at most, so a
  // comparison that is under way is not started twice.
  for (int attempt = 0; attempt < 3 && !outcome.taken; ++attempt) {
    PostMessageW(window.Control(IdButton1), BM_CLICK, 0, 0);
    outcome.taken = WaitFor([&] { return window.Label() != before || window.MessageBox() != nullptr; }, 10s);
  }
  // Two minutes for the answer itself. Without one the outcome goes back with an empty label,
  // which fails the caller's comparison with the expected line.
  if (!outcome.taken || !WaitFor(answered, 120s)) return outcome;
  if (HWND box = window.MessageBox()) {
    outcome.messageBox = true;
    outcome.caption = WindowText(box);
    // In a message box the text control has the id 0xFFFF.
    outcome.text = WindowText(GetDlgItem(box, 0xFFFF));
    outcome.stopIcon = HasStopIcon(box);
    HWND ok = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      if (ClassName(child) == L"Button" && IsWindowVisible(child)) {
        outcome.buttons.push_back(WindowText(child));
        // Recognised by its id, because the caption depends on the system's language.
        if (GetDlgCtrlID(child) == IDOK) ok = child;
      }
    // Has to be read before the box is closed, while the click's handler is still waiting in it.
    outcome.labelWithBox = window.Label();
    // Tries both ways of saying OK, the button's click and the command the click would produce;
    // the second also works when no OK button was found. Repeated until the box is gone, since an
    // open one would be taken for the next comparison's answer.
    for (int attempt = 0; attempt < 3 && window.MessageBox() != nullptr; ++attempt) {
      if (ok != nullptr) PostMessageW(ok, BM_CLICK, 0, 0);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      WaitFor([&] { return window.MessageBox() == nullptr; }, 10s);
    }
  }
  outcome.label = window.Label();
  return outcome;
}

TOutcome Compare(const TWindow& window, const std::u16string& expected, const std::u16string& received) {
  // Setting a text is sent and the click is posted afterwards, so both boxes hold their new texts
  // when the click is handled.
  window.SetBox(IdRichEdit1, expected);
  window.SetBox(IdRichEdit2, received);
  return Compare(window);
}

// Returns text for use with Equal. Joining two counts with + puts them side by side and does not
// add them; sums go through std::stoi.
std::string Count(const std::string& pattern, char kind) {
  return std::to_string(std::count(pattern.begin(), pattern.end(), kind));
}

// Has to run first after Start: it expects the default text, an empty received box and "Ready",
// which the later cases change.
void LayoutCases(const TWindow& w) {
  Equal("caption", WindowText(w.form()), std::wstring(L"Varnock"));
  struct TControl {
    int id;
    const wchar_t* name;
    const wchar_t* className;
    // No value means the caption is not checked; an empty string means that it must be empty, as
    // for Panel3.
    std::optional<std::wstring> caption;
  };
  const TControl controls[] = {
      {IdPanel1, L"Panel1", L"TPanel", L"  Expected"},  {IdRichEdit1, L"RichEdit1", L"RICHEDIT50W", {}},
      {IdSplitter1, L"Splitter1", L"TSplitter", {}},    {IdPanel2, L"Panel2", L"TPanel", L"  Received"},
      {IdPanel3, L"Panel3", L"TPanel", L""},            {IdButton1, L"Button1", L"Button", L"Compare"},
      {IdLabel1, L"Label1", L"Static", L"Ready"},       {IdRichEdit2, L"RichEdit2", L"RICHEDIT50W", {}},
  };
  for (const TControl& c : controls) {
    const std::string name = Narrow(std::wstring(c.name));
    Check(w.Control(c.id) != nullptr, name + " exists");
    // Class names are case-insensitive (Wine spells the rich-edit one RichEdit50W).
    const std::wstring className = ClassName(w.Control(c.id));
    Check(CompareStringOrdinal(className.c_str(), -1, c.className, -1, TRUE) == CSTR_EQUAL, name + " class",
          "got " + Narrow(className));
    if (c.caption) Equal(name + " caption", WindowText(w.Control(c.id)), *c.caption);
  }
  const std::string_view text = varnock::DefaultExpectedText;
  Equal("RichEdit1 holds the default text", w.BoxText(IdRichEdit1), AsBoxHolds(std::u16string(text.begin(), text.end())));
  Equal("RichEdit2 is empty", w.BoxText(IdRichEdit2), std::u16string());

  // Sizes in pixels at 96 DPI, scaled to the window's.
  const int dpi = static_cast<int>(GetDpiForWindow(w.form()));
  // MulDiv rounds to the nearest pixel: at 144 DPI a width of 424 becomes 636 and one of 75
  // becomes 113.
  const auto at = [dpi](int x, int y, int width, int height) {
    return Rect(MulDiv(x, dpi, 96), MulDiv(y, dpi, 96), MulDiv(width, dpi, 96), MulDiv(height, dpi, 96));
  };
  RECT client;
  GetClientRect(w.form(), &client);
  Equal("client area", client, at(0, 0, 424, 305));
  RECT outer;
  GetWindowRect(w.form(), &outer);
  Equal("outer top left", std::to_string(outer.left) + "," + std::to_string(outer.top),
        std::to_string(MulDiv(423, dpi, 96)) + "," + std::to_string(MulDiv(115, dpi, 96)));
  // The bands stand one under the other and fill the client height: 14 + 89 + 3 + 14 + 148 + 37 =
  // 305. Button1 is placed within Panel3, because RectInParent counts from the direct parent.
  const std::pair<int, RECT> rects[] = {
      {IdPanel1, at(0, 0, 424, 14)},    {IdRichEdit1, at(0, 14, 424, 89)}, {IdSplitter1, at(0, 103, 424, 3)},
      {IdPanel2, at(0, 106, 424, 14)},  {IdRichEdit2, at(0, 120, 424, 148)}, {IdPanel3, at(0, 268, 424, 37)},
      {IdButton1, at(8, 8, 75, 25)},
  };
  for (const auto& [id, rect] : rects) Equal("place of control " + std::to_string(id), RectInParent(w.Control(id)), rect);
  // The corner alone is compared here. CompareCases looks at the label's right edge, where the
  // length of the text matters.
  const RECT label = RectInParent(w.Control(IdLabel1));
  Equal("Label1 at", std::to_string(label.left) + "," + std::to_string(label.top),
        std::to_string(MulDiv(100, dpi, 96)) + "," + std::to_string(MulDiv(16, dpi, 96)));
}

void KeyboardCases(const TWindow& w) {
  // Asks for the next control in forward order without moving the focus. The three checks together
  // close the ring.
  Check(GetNextDlgTabItem(w.form(), w.Control(IdRichEdit1), FALSE) == w.Control(IdButton1), "Tab order: RichEdit1, Button1");
  Check(GetNextDlgTabItem(w.form(), w.Control(IdButton1), FALSE) == w.Control(IdRichEdit2), "Tab order: Button1, RichEdit2");
  Check(GetNextDlgTabItem(w.form(), w.Control(IdRichEdit2), FALSE) == w.Control(IdRichEdit1), "Tab order: RichEdit2, RichEdit1");
  Check(WaitFor([&] { return w.Focus() == w.Control(IdRichEdit1); }, 10s), "RichEdit1 has the focus at start");

  // Tab as the user presses it: through the window's message loop.
  const auto press = [&](int from, WPARAM key) {
    // The 1 is the repeat count. In 0xC0000001 the two top bits are added, key was down and key is
    // being released, as in a real key-up message.
    PostMessageW(w.Control(from), WM_KEYDOWN, key, 1);
    PostMessageW(w.Control(from), WM_KEYUP, key, 0xC0000001);
  };
  const std::u16string expected = w.BoxText(IdRichEdit1);
  bool moved = false;
  // A retry goes to RichEdit1 by its handle, wherever the focus is by then, and the text is
  // compared afterwards to show that no tab character was typed.
  for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
    press(IdRichEdit1, VK_TAB);
    moved = WaitFor([&] { return w.Focus() == w.Control(IdButton1); }, 5s);
  }
  Check(moved, "Tab moves from RichEdit1 to Compare");
  Equal("Tab typed nothing into RichEdit1", w.BoxText(IdRichEdit1), expected);
  moved = false;
  for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
    press(IdButton1, VK_TAB);
    moved = WaitFor([&] { return w.Focus() == w.Control(IdRichEdit2); }, 5s);
  }
  Check(moved, "Tab moves from Compare to RichEdit2");

  // Enter in a box is a line break, not Compare.
  const std::wstring before = L"(before Enter)";
  // The marker again, here to show that nothing happens: a comparison would replace it.
  SendMessageW(w.Control(IdLabel1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
  const std::size_t length = w.BoxText(IdRichEdit2).size();
  PostMessageW(w.Control(IdRichEdit2), WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(w.Control(IdRichEdit2), WM_KEYUP, VK_RETURN, 0xC0000001);
  // One line end is one CR, hence length + 1. Waiting for it also shows that the key was handled
  // before the label is read below. The line end stays in the box until the next case sets its
  // text.
  Check(WaitFor([&] { return w.BoxText(IdRichEdit2).size() == length + 1; }, 10s), "Enter breaks the line in RichEdit2");
  Equal("Enter in a box does not Compare", w.Label(), before);
}

void CompareCases(const TWindow& w, const std::string& examples, const std::string& cliLine) {
  const std::string_view text = varnock::DefaultExpectedText;
  // Widened one char at a time, which gives the right characters as long as the text is ASCII.
  const std::u16string defaultText(text.begin(), text.end());
  struct TCase {
    const char* name;
    std::u16string expected, received;
    std::wstring summary;                  // empty: the line varnock-cli prints
    std::string expectedMarks, receivedMarks;  // empty: checked against the count
  };
  // In the third case 19 characters count, 2 + 2 + 6 + 3 + 3 + 3 letters and digits, and the two
  // errors give 2 / 19 = 0.1053. The marks run over all 27 box positions: "e" at 4 is garbled, "k"
  // at 9 is missed. In the received text the "O" at 13 is the wrong shift and the last two Q are
  // extra; neither kind counts as an error.
  const TCase cases[] = {
      {"default text, nothing received", defaultText, u"",
       L"Chars: 904     Errs: 904     CER: 1.0000     BER: 1.0000", "", ""},
      {"RYRY against RYTY", u"RYRY", u"RYTY", L"Chars: 4     Errs: 1     CER: 0.2500     BER: 0.0559", "..g.", "..g."},
      {"lower case, dropped glyphs, a lost shift, extras", u"cq de|dl2kvw\n\n599 tnx \u00ABfer\u00BB",
       u"CQ DX DL2VW 5O9 TNX FERQQ", L"Chars: 19     Errs: 2     CER: 0.1053     BER: 0.0220",
       "....g....m.................", "....g........s.........xx"},
      {"marks of one line with glyphs beyond ASCII between them", u"RYRY \u00ABRYRY\u00BB RYRY",
       u"RTRY \u00ABRYRY\u00BB RYRT", L"Chars: 12     Errs: 2     CER: 0.1667     BER: 0.0358", ".g.............g",
       ".g.............g"},
      {"examples/decoder-a.txt as varnock-cli counts it", ReadFileUtf8(examples + "/expected.txt"),
       ReadFileUtf8(examples + "/decoder-a.txt"), std::wstring(cliLine.begin(), cliLine.end()), "", ""},
  };
  for (const TCase& c : cases) {
    const std::string name = c.name;
    const TOutcome outcome = Compare(w, c.expected, c.received);
    Check(outcome.taken && !outcome.messageBox, name + ": answered without a message box", Narrow(outcome.text));
    Equal(name + ": status line", outcome.label, c.summary);
    // The label's rectangle is in Panel3's coordinates and Panel3's in the form's, so the right
    // edge is compared with the strip's width and not with its right edge.
    const RECT label = RectInParent(w.Control(IdLabel1));
    const RECT strip = RectInParent(w.Control(IdPanel3));
    Check(label.right <= strip.right - strip.left, name + ": the status line fits its strip");
    // Marks change the look of the characters, never the characters.
    Equal(name + ": RichEdit1 holds its text", w.BoxText(IdRichEdit1), AsBoxHolds(c.expected));
    Equal(name + ": RichEdit2 holds its text", w.BoxText(IdRichEdit2), AsBoxHolds(c.received));
    const std::string e = w.Marks(IdRichEdit1), r = w.Marks(IdRichEdit2);
    if (!c.expectedMarks.empty()) {
      Equal(name + ": marks in RichEdit1", e, c.expectedMarks);
      Equal(name + ": marks in RichEdit2", r, c.receivedMarks);
    } else {
      // Every counted error is marked in the sent text, the garbled ones in both texts.
      const std::wstring& s = outcome.label;
      // 6 is the length of "Errs: ". From "Chars: 4     Errs: 1     CER: ..." this cuts out "1",
      // the digits up to the next space.
      const auto errsAt = s.find(L"Errs: ") + 6;
      const std::string errs = Narrow(s.substr(errsAt, s.find(L' ', errsAt) - errsAt));
      Equal(name + ": missed and garbled marks are the errors", std::to_string(std::stoi(Count(e, 'm')) + std::stoi(Count(e, 'g'))), errs);
      Equal(name + ": garbled in both boxes", Count(r, 'g'), Count(e, 'g'));
      // The two counts joined as text: "00" means that neither box has a format that fits no kind.
      Equal(name + ": no odd formats", Count(e, '?') + Count(r, '?'), std::string("00"));
    }
  }

  // The figures on the status line's tooltip: C garbled into X, F missed, two extra Q.
  Compare(w, u"ABCDEFGHIJ", u"ABXDEGHIJQQ");
  // The one garbled character differs in 3 bits of a five-bit code, so the rate on garbled
  // characters is 3 / 5 = 0.6000. The extra Q appear in the figures but not among the two error
  // bursts.
  Equal("figures on the status line's tooltip", w.FiguresToolTip(),
        std::wstring(L"Missed: 1\nGarbled: 1\nGarbled by differing bits: 3 bits: 1\nBER on garbled: 0.6000\n"
                     L"Error bursts: 2, longest 1\nBursts by length: 1 char: 2\nExtra (no error): 2\n"
                     L"Wrong shift (no error): 0\nCER, 95 % interval: 0.0567 to 0.5098"));

  // Editing a box takes its own marks away; the other box keeps its marks.
  Compare(w, u"RYRY ABC", u"RYTY AC Q");
  Equal("marks before an edit, RichEdit1", w.Marks(IdRichEdit1), std::string("..g...m."));
  Equal("marks before an edit, RichEdit2", w.Marks(IdRichEdit2), std::string("..g.....x"));
  // Marks of one line go on together, with the text put back marked: it keeps its font.
  Equal("a marked character keeps the box's font", w.FontAt(IdRichEdit1, 2), w.FontAt(IdRichEdit1, 0));
  Equal("so does one between marks", w.FontAt(IdRichEdit1, 4), w.FontAt(IdRichEdit1, 0));
  // Goes in at the caret, which Marks left at the start: the 9 characters become 10, and all 10
  // must be unmarked.
  SendMessageW(w.Control(IdRichEdit2), WM_CHAR, L'Z', 1);
  Equal("typing into RichEdit2 takes its marks away", w.Marks(IdRichEdit2), std::string(10, '.'));
  Equal("RichEdit1 keeps its marks", w.Marks(IdRichEdit1), std::string("..g...m."));
}

void FailureCases(const TWindow& w) {
  struct TCase {
    const char* name;
    std::u16string expected, received;
    std::wstring message;
    int box;
    // Start and end in box positions, end exclusive.
    std::pair<int, int> selection;
  };
  // A line end counts one position, so the accented letter after "RY\nR" is at 4 to 5, while the
  // emoji takes two units, 2 to 4. Where both boxes fail, the "@" of the expected box, byte 0x40,
  // is the one reported.
  const TCase cases[] = {
      {"e acute in the received box", u"RYRY", u"RY\nR\u00E9", L"Character not in Baudot table: 0xE9.", IdRichEdit2, {4, 5}},
      {"both boxes fail: the expected box is named", u"AB @ \u00E9", u"\u00E9#",
       L"Character not in Baudot table: 0x40.", IdRichEdit1, {3, 4}},
      {"emoji beyond Windows-1252: two UTF-16 units", u"RYRY", u"RY\U0001F600RY", L"Character not in Baudot table: 0x1A.",
       IdRichEdit2, {2, 4}},
      {"CJK beyond Windows-1252", u"RY \u4E2D\u6587", u"RY", L"Character not in Baudot table: 0x1A.", IdRichEdit1, {3, 4}},
      {"euro sign, Windows-1252 byte 0x80", u"RYRY", u"RY\n\u20AC", L"Character not in Baudot table: 0x80.", IdRichEdit2, {3, 4}},
  };
  for (const TCase& c : cases) {
    const std::string name = c.name;
    Compare(w, u"RYRY", u"RYTY");  // a result and marks on show that must go
    const TOutcome outcome = Compare(w, c.expected, c.received);
    Check(outcome.messageBox, name + ": a message box");
    Equal(name + ": its caption, the program's name", outcome.caption, std::wstring(L"varnock"));
    Equal(name + ": its message", outcome.text, c.message);
    Check(outcome.stopIcon, name + ": a stop icon");
    // With any number of buttons but one, the count is put in place of the caption, so the failure
    // message tells how many there were.
    Equal(name + ": its buttons", outcome.buttons.size() == 1 ? outcome.buttons[0] : L"(" + std::to_wstring(outcome.buttons.size()) + L" buttons)", std::wstring(L"OK"));
    Equal(name + ": status line empty while it is up", outcome.labelWithBox, std::wstring());
    Equal(name + ": and after", outcome.label, std::wstring());
    const auto selected = [&] { return w.Selection(c.box) == c.selection; };
    // The result is not used: on a timeout the comparison below fails and shows the selection that
    // was there. It has to come before Marks, which clears the selection.
    WaitFor(selected, 10s);
    const auto selection = w.Selection(c.box);
    Equal(name + ": the character is selected", std::to_string(selection.first) + "-" + std::to_string(selection.second),
          std::to_string(c.selection.first) + "-" + std::to_string(c.selection.second));
    Check(WaitFor([&] { return w.Focus() == w.Control(c.box); }, 10s), name + ": its box has the focus");
    const std::string e = w.Marks(IdRichEdit1), r = w.Marks(IdRichEdit2);
    Equal(name + ": no marks left", e.find_first_not_of('.') == std::string::npos && r.find_first_not_of('.') == std::string::npos, true);
    // Empty text is required; a missing tooltip control would give a different text and fail.
    Equal(name + ": no figures left", w.FiguresToolTip(), std::wstring());
  }
  // The window goes on working.
  Equal("Compare after a failure", Compare(w, u"RYRY", u"RYRY").label,
        std::wstring(L"Chars: 4     Errs: 0     CER: 0.0000     BER: 0.0000"));
}

// Rich text on the clipboard comes into a box as plain text.
void PasteCase(const TWindow& w) {
  // The rich text spells the same four letters as the plain one, but in 20-point Arial (\fs counts
  // half points), red, the first two bold and the last two italic. The letters alone would not
  // show which of the two was pasted; the format does.
  const char rtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                     "\\f0\\fs40\\cf1\\b RY\\b0\\i TY\\i0}";
  bool set = false;
  for (int attempt = 0; attempt < 3 && !set; ++attempt) {
    // One program at a time can have the clipboard open, so opening it is tried until it is free.
    set = WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 5s);
    if (!set) continue;
    EmptyClipboard();
    // The clipboard takes movable global memory. Once SetClipboardData has accepted a block it
    // belongs to the system, so it is not freed here. sizeof includes the terminator in both
    // formats.
    HGLOBAL rich = GlobalAlloc(GMEM_MOVEABLE, sizeof rtf);
    std::memcpy(GlobalLock(rich), rtf, sizeof rtf);
    GlobalUnlock(rich);
    SetClipboardData(RegisterClipboardFormatW(L"Rich Text Format"), rich);
    const wchar_t plain[] = L"RYTY";
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, sizeof plain);
    std::memcpy(GlobalLock(text), plain, sizeof plain);
    GlobalUnlock(text);
    SetClipboardData(CF_UNICODETEXT, text);
    CloseClipboard();
  }
  Check(set, "rich text put on the clipboard");
  // Emptied first, so that what the box holds afterwards came from the paste alone. The paste is
  // sent and done when the call returns.
  w.SetBox(IdRichEdit1, u"");
  SendMessageW(w.Control(IdRichEdit1), WM_PASTE, 0, 0);
  Equal("pasted text", w.BoxText(IdRichEdit1), std::u16string(u"RYTY"));
  TRemoteBuffer remote(w.process(), sizeof(CHARFORMAT2W));
  // Position 1 is a Y that the rich text makes bold and red, so formatting carried over would show
  // here.
  SendMessageW(w.Control(IdRichEdit1), EM_SETSEL, 1, 2);
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  remote.Write(&format, sizeof format);
  SendMessageW(w.Control(IdRichEdit1), EM_GETCHARFORMAT, SCF_SELECTION, remote.param());
  remote.Read(&format, sizeof format);
  Check(!(format.dwEffects & (CFE_BOLD | CFE_ITALIC)) && (format.dwEffects & CFE_AUTOCOLOR),
        "pasted text comes without bold, italics or colour",
        "effects " + std::to_string(format.dwEffects) + ", colour " + std::to_string(format.crTextColor));
  // Arial would stand here if the rich text's font had come along.
  Equal("the box's font is kept", std::wstring(format.szFaceName), std::wstring(L"Courier New"));
  // The pasted text is read out and set again as plain text, so this compares its characters and
  // not its formatting.
  Equal("Compare on the pasted text", Compare(w, w.BoxText(IdRichEdit1), u"RYTY").label,
        std::wstring(L"Chars: 4     Errs: 0     CER: 0.0000     BER: 0.0000"));
}

// Dragging the splitter sizes the expected box; a taller window gives the received box the room.
void SplitterCase(const TWindow& w) {
  const int dpi = static_cast<int>(GetDpiForWindow(w.form()));
  const auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  const HWND bar = w.Control(IdSplitter1);
  // The bar is 3 pixels high at 96 DPI, so it is gripped at y = 1 and pulled down by 20. The three
  // messages are sent, so the drag is finished when the sizes are read.
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 1));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 1 + scaled(20)));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(10, 1 + scaled(20)));
  const RECT expected = RectInParent(w.Control(IdRichEdit1));
  Equal("the splitter gives RichEdit1 20 pixels", static_cast<int>(expected.bottom - expected.top), scaled(89 + 20));
  // The top moves from 120 to 140 and the height falls from 148 to 128, so the lower edge stays at
  // 268.
  Equal("RichEdit2 gives them up", RectInParent(w.Control(IdRichEdit2)), Rect(0, scaled(140), scaled(424), scaled(128)));

  // A client area of 500 x 355. SetWindowPos wants the outer size, so the frame is added for the
  // window's style and DPI. The position given there is ignored because of SWP_NOMOVE.
  RECT outer{0, 0, scaled(500), scaled(355)};
  AdjustWindowRectExForDpi(&outer, GetWindowLongW(w.form(), GWL_STYLE), FALSE, GetWindowLongW(w.form(), GWL_EXSTYLE), dpi);
  SetWindowPos(w.form(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
  const RECT bottom = Rect(0, scaled(318), scaled(500), scaled(37));
  // Waits for the last band to arrive: 355 - 37 = 318. Once it is in place the other controls are
  // read without waiting.
  Check(WaitFor([&] {
          const RECT now = RectInParent(w.Control(IdPanel3));
          return EqualRect(&now, &bottom) != 0;
        }, 10s),
        "a bigger window: Panel3 at the bottom", Shown(RectInParent(w.Control(IdPanel3))));
  Equal("RichEdit1 keeps its height", RectInParent(w.Control(IdRichEdit1)), Rect(0, scaled(14), scaled(500), scaled(109)));
  // The 50 pixels of added height go to this box: 128 + 50 = 178.
  Equal("RichEdit2 takes the room", RectInParent(w.Control(IdRichEdit2)), Rect(0, scaled(140), scaled(500), scaled(178)));
  // Back to the size it opened with, for the picture.
  RECT start{0, 0, scaled(424), scaled(305)};
  AdjustWindowRectExForDpi(&start, GetWindowLongW(w.form(), GWL_STYLE), FALSE, GetWindowLongW(w.form(), GWL_EXSTYLE), dpi);
  SetWindowPos(w.form(), nullptr, 0, 0, start.right - start.left, start.bottom - start.top, SWP_NOMOVE | SWP_NOZORDER);
  // Undoes the first drag. The target lies above the bar, at a negative y; MAKELPARAM keeps its
  // low 16 bits, which the receiver reads back as a signed number.
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 1));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 1 - scaled(20)));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(10, 1 - scaled(20)));
}

// Must be called after the last check, since it turns the count of failures into the exit status.
int Finish() {
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

// Goes through UTF-16 and copies it unit by unit, which works because both character types are 16
// bits wide here.
std::wstring Wide(const char* utf8) {
  const std::u16string u = U16(utf8);
  return std::wstring(u.begin(), u.end());
}

}  // namespace

// Exit status 0 means no failed check, 1 at least one, 2 a wrong call. The order in "main"
// matters: the layout is checked on the untouched window, and the splitter case puts the sizes
// back before the last comparison.
int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    TWindow window;
    if (mode == "main" && argc == 5) {
      window.Start(Wide(argv[2]));
      // Start throws if no window appears, so reaching this line is the check.
      Check(true, "varnock.exe shows its window");
      LayoutCases(window);
      KeyboardCases(window);
      CompareCases(window, argv[3], argv[4]);
      FailureCases(window);
      PasteCase(window);
      SplitterCase(window);
      // Left open with the errors of a printout marked, for a picture.
      const TOutcome last = Compare(window, ReadFileUtf8(std::string(argv[3]) + "/expected.txt"),
                                    ReadFileUtf8(std::string(argv[3]) + "/decoder-c.txt"));
      Check(last.taken && !last.messageBox, "Compare on examples/decoder-c.txt");
      RECT outer;
      GetWindowRect(window.form(), &outer);
      DWORD process = 0;
      GetWindowThreadProcessId(window.form(), &process);
      // Width and height, not the far edges. The last number is the process id that the "close"
      // mode takes as its argument.
      std::printf("window: %ld %ld %ld %ld %lu\n", outer.left, outer.top, outer.right - outer.left,
                  outer.bottom - outer.top, process);
      return Finish();
    }
    if (mode == "german" && argc == 3) {
      window.Start(Wide(argv[2]));
      Equal("German regional settings: decimal comma", Compare(window, u"RYRY", u"RYTY").label,
            std::wstring(L"Chars: 4     Errs: 1     CER: 0,2500     BER: 0,0559"));
      Compare(window, u"ABCDEFGHIJ", u"ABXDEGHIJQQ");
      const std::wstring figures = window.FiguresToolTip();
      // Looks for one line of the figures; the comma in it must come from the regional settings.
      Check(figures.find(L"CER, 95 % interval: 0,0567 to 0,5098") != std::wstring::npos, "German figures on the tooltip",
            Narrow(figures));
      // This mode ends its window itself, while "main" leaves it open for a later call with
      // "close".
      window.Close();
      return Finish();
    }
    if (mode == "close" && argc == 3) {
      // A process without such a window counts as closed already and gives status 0. If the window
      // is there but the process does not end, Close throws and the handler below returns 1.
      if (window.Find(static_cast<DWORD>(std::stoul(argv[2])))) window.Close();
      return 0;
    }
    std::fprintf(stderr, "usage: varnock_window_driver main EXE EXAMPLES LINE | german EXE | close PROCESS\n");
    return 2;
  } catch (const std::exception& error) {
    // An exception becomes one more failed check, so the summary line is still printed and the
    // status is 1. The cases after the throw are skipped.
    Check(false, "driver", error.what());
    return Finish();
  }
}
