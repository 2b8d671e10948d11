#include "common/MarkedRtf.h"

#include <cstdint>

#include <varnock/MarkStyle.h>

namespace varnock::ui {
namespace {

bool IsParagraphEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

bool HoldsParagraphEnd(std::u16string_view text, int textStart, int start, int end) {
  for (int p = start; p < end; ++p)
    if (IsParagraphEnd(text[static_cast<std::size_t>(p - textStart)])) return true;
  return false;
}

// The kinds with a look of their own, in the order of their colours in the table.
constexpr TMarkKind kMarked[] = {TMarkKind::Missed, TMarkKind::Garbled, TMarkKind::Extra, TMarkKind::WrongShift};

int KindIndex(TMarkKind kind) {
  for (int k = 0; k < 4; ++k)
    if (kMarked[k] == kind) return k;
  return -1;
}

void AppendColour(std::string& rtf, TRgb c) {
  rtf += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" + std::to_string(c.blue) + ";";
}

// One character as rich text: ASCII as it is (the three that mean something escaped),
// a tab and a line break within the paragraph by name, anything else by its UTF-16 unit
// (a surrogate pair as its two units), with '?' for a reader without Unicode.
void AppendCharacter(std::string& rtf, char16_t c) {
  if (c == u'\\' || c == u'{' || c == u'}') {
    rtf += '\\';
    rtf += static_cast<char>(c);
  } else if (c >= 0x20 && c < 0x7F) {
    rtf += static_cast<char>(c);
  } else if (c == u'\t') {
    rtf += "\\tab ";
  } else if (c == 0x0B) {
    rtf += "\\line ";
  } else {
    rtf += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
  }
}

}  // namespace

std::vector<TMarkedStretch> MarkedStretches(std::u16string_view text, int textStart, const std::vector<TMarkRun>& runs) {
  std::vector<TMarkedStretch> stretches;
  bool open = false;  // the last stretch may take the next run
  for (const TMarkRun& run : runs) {
    const bool crosses = HoldsParagraphEnd(text, textStart, run.start, run.end);
    if (open && !crosses && !HoldsParagraphEnd(text, textStart, stretches.back().end, run.start)) {
      stretches.back().end = run.end;
      stretches.back().runs.push_back(run);
      continue;
    }
    stretches.push_back({run.start, run.end, {run}});
    open = !crosses;
  }
  return stretches;
}

std::string MarkedRtf(std::u16string_view text, int start, const std::vector<TMarkRun>& runs) {
  // Colour k*2+1 is the background of kMarked[k], k*2+2 its text.
  std::string rtf = "{\\rtf1\\ansi\\uc1{\\colortbl;";
  for (const TMarkKind kind : kMarked) {
    const TMarkStyle style = MarkStyle(kind);
    AppendColour(rtf, style.background);
    AppendColour(rtf, style.foreground);
  }
  rtf += "}";
  int at = start;
  const int end = start + static_cast<int>(text.size());
  const auto copy = [&](int to) {
    for (; at < to; ++at) AppendCharacter(rtf, text[static_cast<std::size_t>(at - start)]);
  };
  for (const TMarkRun& run : runs) {
    const int k = KindIndex(run.kind);
    if (k < 0) continue;  // no look of its own: stays plain
    copy(run.start);
    const TMarkStyle style = MarkStyle(run.kind);
    rtf += "{\\highlight" + std::to_string(k * 2 + 1) + "\\cf" + std::to_string(k * 2 + 2);
    if (style.strikeOut) rtf += "\\strike";
    if (style.underline) rtf += "\\ul";
    rtf += " ";
    copy(run.end);
    rtf += "}";
  }
  copy(end);
  rtf += "}";
  return rtf;
}

}  // namespace varnock::ui
