// How the Win32 window keeps up with long texts, as WindowBench.cpp measures the Qt one
// (the same texts): setting both boxes, one keystroke in the middle of the received box
// before Compare, Compare itself on a printout with about 2 % errors (the marks in view
// laid on), the first keystroke after it (which takes the marks off), a page down with
// marks (those of the new page laid on), and keystrokes once the marks are gone. For one
// 200,000-character line of words, one without spaces, 200,000 characters in lines and a
// million in lines. Prints the median of each figure in milliseconds, and how many runs
// it took (fewer when one run is slow).
//
// Run on Windows, or under Wine on a display (xvfb-run -a), by hand:
//   wine build-win/bench/bench/varnock_win32_window_bench.exe [CHARS] [words|nospace|lines|million ...]
// CHARS (0: as listed) gives every text that length instead, for a quick look.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchTexts.h"
#include "ControlIds.h"
#include "Main.h"

namespace {

using varnock::bench::TShape;
using namespace varnock::win32;

// Lets the window handle what is queued (painting, the caret).
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

struct TFigure {
  double ms = 0;
  int runs = 0;
};

// The median of up to `runs` runs of `work(r)`; no new run starts once `budgetMs` is spent.
template <class Work>
TFigure Time(Work work, int runs, double budgetMs = 20000) {
  std::vector<double> times;
  double spent = 0;
  for (int r = 0; r < runs && (r == 0 || spent < budgetMs); ++r) {
    const auto start = std::chrono::steady_clock::now();
    work(r);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    spent += times.back();
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], static_cast<int>(times.size())};
}

// One character typed (r even) or taken back with Backspace (r odd) at the caret, and the
// box repainted.
void Key(HWND box, int r) {
  SendMessageW(box, WM_CHAR, r % 2 ? VK_BACK : L'A', 1);
  UpdateWindow(box);
  Pump();
}

void Report(const std::string& what, TFigure f) {
  std::printf("%-72s %10.1f ms  (%d run%s)\n", what.c_str(), f.ms, f.runs, f.runs == 1 ? "" : "s");
  std::fflush(stdout);
}

struct TText {
  TShape shape;
  int chars;
  const char* key;
  const char* name;
};

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::atoi(argv[1]) : 0;
  const auto wanted = [&](const char* key) {
    if (argc <= 2) return true;
    for (int k = 2; k < argc; ++k)
      if (std::strcmp(argv[k], key) == 0) return true;
    return false;
  };
  HINSTANCE instance = GetModuleHandleW(nullptr);
  TTextBox::LoadRichEdit();
  const TText texts[] = {
      {TShape::OneLineOfWords, 200000, "words", "one 200,000-character line of words"},
      {TShape::OneLineNoSpaces, 200000, "nospace", "one 200,000-character line, no spaces"},
      {TShape::Lines, 200000, "lines", "200,000 characters in lines"},
      {TShape::Lines, 1000000, "million", "1,000,000 characters in lines"},
  };
  for (const TText& text : texts) {
    if (!wanted(text.key)) continue;
    std::mt19937 rng(2026);  // each text the same whichever others run
    const std::string sent = varnock::bench::SentText(text.shape, scale > 0 ? scale : text.chars, rng);
    const std::string printout = varnock::bench::Printout(sent, rng);
    const std::string kind = scale > 0 ? std::string(text.key) + " at " + std::to_string(scale) + " characters" : text.name;
    TForm1 form(instance);  // at the size it opens with
    ShowWindow(form.handle(), SW_SHOW);
    Pump();
    const HWND expected = GetDlgItem(form.handle(), IdRichEdit1);
    const HWND received = GetDlgItem(form.handle(), IdRichEdit2);
    const HWND panel = GetDlgItem(form.handle(), IdPanel3);
    const HWND button = GetDlgItem(panel, IdButton1);
    const HWND label = GetDlgItem(panel, IdLabel1);

    Report("setting both boxes, " + kind, Time([&](int) {
             SetWindowTextA(expected, sent.c_str());
             SetWindowTextA(received, printout.c_str());
             UpdateWindow(form.handle());
             Pump();
           }, 1));
    const auto length = static_cast<int>(SendMessageW(received, WM_GETTEXTLENGTH, 0, 0));
    SendMessageW(received, EM_SETSEL, length / 2, length / 2);
    SendMessageW(received, EM_SCROLLCARET, 0, 0);
    SetFocus(received);
    Pump();
    Report("keystroke, " + kind + ", before Compare", Time([&](int r) { Key(received, r); }, 6));

    // Compare, then the keystroke that takes its marks off; Backspace (untimed) puts the
    // text back for the next round.
    std::vector<double> keys;
    Report("Compare, " + kind, Time([&](int) {
             SendMessageW(button, BM_CLICK, 0, 0);
             UpdateWindow(form.handle());
             Pump();
             const auto start = std::chrono::steady_clock::now();
             Key(received, 0);
             keys.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
             Key(received, 1);
           }, 3, 60000));
    std::sort(keys.begin(), keys.end());
    Report("first keystroke after Compare (takes the marks off), " + kind,
           {keys[keys.size() / 2], static_cast<int>(keys.size())});
    char status[256];
    GetWindowTextA(label, status, sizeof status);
    std::printf("  status line: %s\n", status);

    SendMessageW(button, BM_CLICK, 0, 0);
    Pump();
    Report("page down in the received box with marks, " + kind, Time([&](int) {
             SendMessageW(received, WM_VSCROLL, SB_PAGEDOWN, 0);
             UpdateWindow(received);
             Pump();
           }, 3));
    Key(received, 0);  // the marks go
    Key(received, 1);
    Report("keystroke, " + kind + ", after Compare, marks gone", Time([&](int r) { Key(received, r); }, 6));
  }
  return 0;
}
