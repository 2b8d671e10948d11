/*
 * Scores received codes against the expected ones. ScoreCodes only counts errors, while Compare
 * also builds the alignment that shows where they are; TotalOf adds up finished scores.
 */
#include "score/Score.h"

#include <algorithm>

#include "varnock/ErrorCount.h"

namespace varnock::cli {

TScore ScoreCodes(const TByteArray& expected, const TByteArray& received, unsigned threads) {
  TScore score;
  score.chars = expected.size();
  score.errors = CountErrors(expected, received, 0, TCountOptions{threads});
  score.rates = ComputeRates(score.chars, score.errors);
  score.unknown = static_cast<std::size_t>(std::count(received.begin(), received.end(), NoCode));
  return score;
}

TTotal TotalOf(const std::vector<TScore>& scores) {
  TTotal total;
  total.files = scores.size();
  for (const TScore& s : scores) {
    total.chars += s.chars;
    total.errors += s.errors;
  }
  // Rates come from the sums, not from the files' rates: 5 and 15 errors in 100 characters each
  // make 20 in 200.
  total.rates = ComputeRates(total.chars, total.errors);
  return total;
}

TComparison Compare(const TText& expected, const TText& received, unsigned threads) {
  TComparison c{expected, received, AlignCodes(expected.codes, received.codes, TCountOptions{threads}), {}};
  // Filled in second because the figures are read off the alignment already stored in c.
  c.figures = ComputeAlignmentFigures(c.alignment, expected, received);
  return c;
}

}  // namespace varnock::cli
