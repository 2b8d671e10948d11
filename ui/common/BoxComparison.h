#pragma once
// The comparison a window shows after Compare: the count and rates of its summary line,
// the marks of both boxes and the figures of the status line's tooltip, made once for
// every window from the two boxes' texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <varnock/Rates.h>

#include "common/BoxText.h"
#include "common/FigureRows.h"
#include "common/MarksModel.h"

namespace varnock::ui {

struct TBoxComparison {
  std::int32_t errs = 0;
  TRates rates;
  std::string summary;                  // the status line (ASCII)
  std::vector<TBoxMark> expectedMarks;  // in box order
  std::vector<TBoxMark> receivedMarks;
  std::vector<TFigureRow> figures;      // the status line's tooltip
};

// Compares two encoded boxes; rates written with `decimalSeparator` (the user's regional
// setting). The sent box shows what went wrong, so it carries no wrong-shift marks: a
// shift lost on the way shows in the received box, where it was printed.
TBoxComparison CompareBoxes(const TBoxText& expected, const TBoxText& received,
                            std::string_view decimalSeparator);

}  // namespace varnock::ui
