/*
 * Maps each mark kind to a fixed background, text colour and pair of line flags in one switch.
 */
#include "common/MarkStyle.h"

namespace varnock::ui {

TMarkStyle MarkStyle(TMarkKind kind) {
  constexpr TRgb black{0, 0, 0};
  switch (kind) {
    case TMarkKind::Missed: return {{0xFF, 0xA8, 0xA8}, black, true, false};
    case TMarkKind::Garbled: return {{0xFF, 0xD8, 0x4D}, black, false, false};
    case TMarkKind::Extra: return {{0xE2, 0xE2, 0xE2}, black, false, false};
    case TMarkKind::WrongShift: return {{0xA6, 0xD8, 0xFF}, black, false, true};
    // Leaves the switch for the plain look below, as would a value outside the enumeration.
    case TMarkKind::None: break;
  }
  return {{0xFF, 0xFF, 0xFF}, black, false, false};
}

}  // namespace varnock::ui
