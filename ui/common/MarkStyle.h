#pragma once
// How each kind of mark looks, in every window: colours and lines as plain values that
// each toolkit turns into its own character format.

#include <cstdint>

#include <varnock/Marks.h>

namespace varnock::ui {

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

// Light backgrounds under black text: readable on a white box, told apart from one
// another and from the blue of the real selection, which is painted over them. Black on
// all of them, so a dark colour scheme does not put light text on light marks. A missed
// character is struck out as well (it never arrived, and red alone is lost on some eyes),
// one printed in the wrong shift underlined. TMarkKind::None has the box's own look: no
// colours of its own (white, black) and no lines.
TMarkStyle MarkStyle(TMarkKind kind);

}  // namespace varnock::ui
