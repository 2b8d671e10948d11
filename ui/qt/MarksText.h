#pragma once
// The marks in words: what the tooltip on a marked character says.

#include <QString>

#include <varnock/Marks.h>

namespace varnock::ui {

// "sent R, received T, 2 bits", "missed R", "extra T", "sent R, received 4 (wrong shift)":
// the core's words for a mark, as the report page uses them too.
QString MarkToolTip(const TCharacterMark& mark);

}  // namespace varnock::ui
