// The one palette of the marks, which every view paints: the windows, the HTML pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "varnock/MarkStyle.h"

namespace varnock {
namespace {

// The contrast ratio of two colours as legibility guidelines define it: (L1 + 0.05) /
// (L2 + 0.05) of their relative luminances, the lighter over the darker.
double ContrastRatio(TRgb a, TRgb b) {
  const auto luminance = [](TRgb c) {
    const auto linear = [](std::uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the palette promises: its text reads at 10:1 on every mark (7:1 is the strictest
// level), every mark shows on a white box, and no two marks share a colour.
TEST(MarkStyle, TextReadsOnEveryMarkAndEveryMarkShowsOnWhite) {
  const TRgb white{0xFF, 0xFF, 0xFF};
  const TMarkKind kinds[] = {TMarkKind::Missed, TMarkKind::Garbled, TMarkKind::Extra, TMarkKind::WrongShift};
  for (const TMarkKind kind : kinds) {
    SCOPED_TRACE(MarkName(kind));
    const TMarkStyle style = MarkStyle(kind);
    EXPECT_GE(ContrastRatio(style.foreground, style.background), 10.0);
    EXPECT_GE(ContrastRatio(style.background, white), 1.4);
    for (const TMarkKind other : kinds) {
      if (other == kind) continue;
      const TRgb a = style.background, b = MarkStyle(other).background;
      EXPECT_GE(std::hypot(a.red - b.red, a.green - b.green, a.blue - b.blue), 60.0) << MarkName(other);
      EXPECT_NE(MarkName(kind), MarkName(other));
    }
  }
  // Unmarked text keeps the box's look.
  const TMarkStyle none = MarkStyle(TMarkKind::None);
  EXPECT_EQ(none.background, white);
  EXPECT_FALSE(none.strikeOut || none.underline);
}

}  // namespace
}  // namespace varnock
