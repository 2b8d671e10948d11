#include "varnock/Comparison.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

#include "varnock/ErrorCount.h"

namespace varnock {
namespace {

// The comparison of two code sequences; the texts, when given, are theirs and give the
// marks and the characters printed in the wrong shift.
TComparison CompareWith(const TByteArray& expected, const TByteArray& received, const TText* expectedText,
                        const TText* receivedText, const TCompareOptions& options) {
  const TCountOptions count{options.threads ? options.threads : ComparisonThreads()};
  TComparison c;
  c.score.chars = expected.size();
  c.score.errors = CountErrors(expected, received, 0, count);
  c.score.rates = ComputeRates(c.score.chars, c.score.errors);
  c.score.unknown = static_cast<std::size_t>(std::count(received.begin(), received.end(), NoCode));
  c.summary = SummaryLine(c.score.chars, c.score.errors, c.score.rates.cer, c.score.rates.ber,
                          options.decimalSeparator);
  if (!options.alignment && !options.figures && !options.marks) return c;

  // The count stays the count: the alignment only shows where its errors are.
  TAlignment alignment = AlignCodes(expected, received, count);
  if (options.figures)
    c.figures = expectedText ? ComputeAlignmentFigures(alignment, *expectedText, *receivedText)
                             : ComputeAlignmentFigures(alignment, expected, received);
  if (options.marks) c.marks = MarkCharacters(alignment, *expectedText, *receivedText);
  if (options.alignment) c.alignment = std::move(alignment);
  return c;
}

}  // namespace

unsigned ComparisonThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 2u); }

TComparison Compare(const TText& expected, const TText& received, const TCompareOptions& options) {
  return CompareWith(expected.codes, received.codes, &expected, &received, options);
}

TComparison CompareCodes(const TByteArray& expected, const TByteArray& received,
                         const TCompareOptions& options) {
  if (options.marks) throw std::invalid_argument("Marks need the texts, not only their codes");
  return CompareWith(expected, received, nullptr, nullptr, options);
}

}  // namespace varnock
