/*
 * Converts the core's description of a mark into a QString for tooltips.
 */
#include "MarksText.h"

namespace varnock::ui {

QString MarkToolTip(const TCharacterMark& mark) {
  return QString::fromStdString(MarkDescription(mark));
}

}  // namespace varnock::ui
