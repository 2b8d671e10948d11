/*
 * Runs the core comparison once on two encoded boxes and reshapes its result for a window: score,
 * summary, placed marks and figure rows.
 */
#include "common/BoxComparison.h"

#include <varnock/Comparison.h>

namespace varnock::ui {

TBoxComparison CompareBoxes(const TBoxText& expected, const TBoxText& received,
                            std::string_view decimalSeparator) {
  TCompareOptions options;
  // Both must be requested, since marks and figures are dereferenced below.
  options.figures = true;
  options.marks = true;
  options.decimalSeparator = std::string(decimalSeparator);
  TComparison comparison = Compare(expected.text, received.text, options);

  TBoxComparison result;
  result.errs = comparison.score.errors;
  result.rates = comparison.score.rates;
  result.summary = std::move(comparison.summary);
  TComparisonMarks& marks = *comparison.marks;
  // Filtering comes before PlaceMarks, so the dropped marks are never placed in the box.
  std::erase_if(marks.expected, [](const TCharacterMark& m) { return m.kind == TMarkKind::WrongShift; });
  result.expectedMarks = PlaceMarks(marks.expected, expected.units);
  result.receivedMarks = PlaceMarks(marks.received, received.units);
  result.figures = FigureRows(*comparison.figures, decimalSeparator);
  return result;
}

}  // namespace varnock::ui
