#include "common/Comparison.h"

#include <algorithm>
#include <thread>

#include <varnock/Alignment.h>
#include <varnock/AlignmentFigures.h>
#include <varnock/ErrorCount.h>
#include <varnock/Marks.h>

namespace varnock::ui {
namespace {

// Threads one comparison may use: a long text (hundreds of thousands of characters) is
// counted and aligned on two cores where there are two.
unsigned ComparisonThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 2u); }

}  // namespace

TBoxComparison CompareBoxes(const TBoxText& expected, const TBoxText& received,
                            std::string_view decimalSeparator) {
  const TByteArray& e = expected.text.codes;
  const TByteArray& r = received.text.codes;
  TBoxComparison result;
  result.errs = CountErrors(e, r, 0, {ComparisonThreads()});
  result.rates = ComputeRates(e.size(), result.errs);
  result.summary = SummaryLine(e.size(), result.errs, result.rates.cer, result.rates.ber, decimalSeparator);

  // The alignment's errors are the count's by construction; the summary line above
  // stays the count's own.
  const TAlignment alignment = AlignCodes(e, r, {ComparisonThreads()});
  TComparisonMarks marks = MarkCharacters(alignment, expected.text, received.text);
  std::erase_if(marks.expected, [](const TCharacterMark& m) { return m.kind == TMarkKind::WrongShift; });
  result.expectedMarks = PlaceMarks(marks.expected, expected.units);
  result.receivedMarks = PlaceMarks(marks.received, received.units);
  result.figures = FigureRows(ComputeAlignmentFigures(alignment, expected.text, received.text), decimalSeparator);
  return result;
}

}  // namespace varnock::ui
