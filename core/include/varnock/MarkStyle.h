#pragma once
// How each kind of mark looks and what it is called, in every view that shows marks: the
// windows and the HTML pages. Plain values that each view turns into its own format
// (a character format, rich text, CSS).

#include <cstdint>
#include <string_view>

#include "varnock/Marks.h"

namespace varnock {

struct TRgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

struct TMarkStyle {
  TRgb background;
  TRgb foreground;
  bool strikeOut = false;
  bool underline = false;
};

// Light backgrounds under black text. Black reads at 10:1 or better on each (the strictest
// legibility level asks 7:1), and white is at least 1.4 times as bright as each, so a mark
// stands out on a white box without dimming its character. The four were chosen to stay
// apart from one another and from white also in simulations of red-green and blue-yellow
// colour blindness, and from the blue of a window's selection, which is painted over them;
// the extra ones' grey is tinged blue, so that it is no shade of anti-aliased black text. A missed character is struck out as well (it never arrived, and red
// alone is lost on some eyes), one printed in the wrong shift underlined. Black on all of
// them, so a dark colour scheme does not put light text on light marks. TMarkKind::None
// has the box's own look: no colours of its own (white, black) and no lines.
constexpr TMarkStyle MarkStyle(TMarkKind kind) {
  constexpr TRgb black{0, 0, 0};
  switch (kind) {
    case TMarkKind::Missed: return {{0xFF, 0x99, 0x99}, black, true, false};
    case TMarkKind::Garbled: return {{0xFF, 0xD5, 0x4A}, black, false, false};
    case TMarkKind::Extra: return {{0xD4, 0xD4, 0xE4}, black, false, false};
    case TMarkKind::WrongShift: return {{0x99, 0xCC, 0xFF}, black, false, true};
    case TMarkKind::None: break;
  }
  return {{0xFF, 0xFF, 0xFF}, black, false, false};
}

// What a legend or a table of figures calls the characters of a kind of mark. Extra and
// wrong-shift characters are marked but never counted as errors, and say so.
constexpr std::string_view MarkName(TMarkKind kind) {
  switch (kind) {
    case TMarkKind::Missed: return "Missed";
    case TMarkKind::Garbled: return "Garbled";
    case TMarkKind::Extra: return "Extra (no error)";
    case TMarkKind::WrongShift: return "Wrong shift (no error)";
    case TMarkKind::None: break;
  }
  return "";
}

}  // namespace varnock
