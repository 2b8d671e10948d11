// How the Win32 window keeps up with long texts, as WindowBench.cpp measures the Qt one
// (the same texts, the same figures): one keystroke in a box holding one 200,000-character
// line (and the same text in lines), before and after a Compare, and Compare itself on a
// printout with about 2 % errors; then the same for a million characters in lines. Prints
// one line per figure (the median of several runs, in milliseconds).
//
// Run on Windows, or under Wine on a display (xvfb-run -a), by hand:
//   wine build-win/bench/bench/varnock_win32_window_bench.exe

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchTexts.h"
#include "ControlIds.h"
#include "Main.h"

namespace {

using varnock::bench::TShape;
using namespace varnock::win32;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Lets the window handle what is queued (painting, the caret).
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

template <class Work>
double TimeMs(Work work, int runs) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work(r);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return Median(times);
}

// One typed character (and its repaint) in the middle of the box; typed and deleted in turn.
double KeystrokeMs(HWND box, int runs) {
  const auto length = static_cast<int>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
  SendMessageW(box, EM_SETSEL, length / 2, length / 2);
  SetFocus(box);
  Pump();
  return TimeMs([&](int r) {
    SendMessageW(box, WM_CHAR, r % 2 ? VK_BACK : L'A', 1);
    UpdateWindow(box);
    Pump();
  }, runs);
}

double CompareMs(HWND button, HWND form, int runs) {
  return TimeMs([&](int) {
    SendMessageW(button, BM_CLICK, 0, 0);
    UpdateWindow(form);
    Pump();
  }, runs);
}

void Report(const std::string& what, double ms) { std::printf("%-68s %10.1f ms\n", what.c_str(), ms); }

}  // namespace

int main(int argc, char** argv) {
  // A smaller size for a quick look: varnock_win32_window_bench.exe 20000
  const int scale = argc > 1 ? std::atoi(argv[1]) : 0;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  TTextBox::LoadRichEdit();
  std::mt19937 rng(2026);
  struct TRun {
    TShape shape;
    int chars;
    const char* name;
  };
  const TRun runs[] = {
      {TShape::OneLineNoSpaces, 200000, "one 200,000-character line, no spaces"},
      {TShape::OneLineOfWords, 200000, "one 200,000-character line of words"},
      {TShape::Lines, 200000, "200,000 characters in lines"},
      {TShape::Lines, 1000000, "1,000,000 characters in lines"},
  };
  for (const TRun& run : runs) {
    const std::string sent = varnock::bench::SentText(run.shape, scale > 0 ? scale : run.chars, rng);
    const std::string printout = varnock::bench::Printout(sent, rng);
    TForm1 form(instance);  // at the size it opens with
    ShowWindow(form.handle(), SW_SHOW);
    Pump();
    const HWND expected = GetDlgItem(form.handle(), IdRichEdit1);
    const HWND received = GetDlgItem(form.handle(), IdRichEdit2);
    const HWND button = GetDlgItem(GetDlgItem(form.handle(), IdPanel3), IdButton1);
    const HWND label = GetDlgItem(GetDlgItem(form.handle(), IdPanel3), IdLabel1);
    SetWindowTextA(expected, sent.c_str());
    SetWindowTextA(received, printout.c_str());
    Pump();
    const std::string kind = run.name;
    Report("keystroke, " + kind + ", before Compare", KeystrokeMs(received, 9));
    Report("Compare, " + kind, CompareMs(button, form.handle(), 3));
    char status[256];
    GetWindowTextA(label, status, sizeof status);
    std::printf("  status line: %s\n", status);
    Report("keystroke, " + kind + ", after Compare (the first clears the marks)", KeystrokeMs(received, 9));
    std::fflush(stdout);
  }
  return 0;
}
