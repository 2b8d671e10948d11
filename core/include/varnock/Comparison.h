#pragma once
// One comparison, made as every front end makes it: two texts (or two code sequences) in;
// the count, its rates and the summary line out, and, when asked, where the errors are.
// A front end encodes its texts (varnock/EncodedText.h), calls Compare and presents the
// result; the rules of the count live here and below, nowhere else.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "varnock/Alignment.h"
#include "varnock/AlignmentFigures.h"
#include "varnock/BaudotTable.h"
#include "varnock/Marks.h"
#include "varnock/Rates.h"
#include "varnock/TextToBaudot.h"

namespace varnock {

// Threads one comparison may take on this machine: two where it has two CPUs or more,
// else one. The count and the alignment take the second only for work where it pays,
// so that a comparison is never slower than on the caller's thread alone, on a free
// machine or a busy one; measured so far, that is nowhere (a printout's count lost most,
// up to three times as slow), so today every comparison runs on the caller's thread.
unsigned ComparisonThreads();

// What a comparison gives besides the count. Each part holds memory in proportion to
// the texts (the alignment one byte per code on each side, the marks more), so a caller
// that shows the count alone asks for none of them.
struct TCompareOptions {
  bool alignment = false;  // the alignment behind the count (TComparison::alignment)
  bool figures = false;    // the figures read off it
  bool marks = false;      // the marked characters of both texts (Compare only)
  std::string decimalSeparator = ".";  // of the rates in the summary line
  // Threads the comparison may take: 0 is ComparisonThreads(), 1 the caller's alone (a
  // caller that runs comparisons side by side, or that is a worker thread already).
  unsigned threads = 0;
};

// The count of one comparison and its rates: what the summary line shows.
struct TScore {
  std::size_t chars = 0;    // expected characters (codes): the summary line's Chars
  std::int32_t errors = 0;  // expected characters missed or garbled: Errs
  TRates rates;             // CER and BER of errors / chars
  std::size_t unknown = 0;  // received characters without a code (kept as NoCode)
};

struct TComparison {
  TScore score;
  std::string summary;  // "Chars: ...     Errs: ...     CER: ...     BER: ..." (SummaryLine)
  // Present when asked for. The alignment's errors are the count's (garbled + missed).
  std::optional<TAlignment> alignment;
  std::optional<TAlignmentFigures> figures;
  std::optional<TComparisonMarks> marks;
};

// Compares the received text with the expected one: the error count (character cost set)
// on up to options.threads threads, its rates and summary line, and the parts asked for.
// Throws std::length_error when `expected` is too long for a 32-bit count, and
// std::invalid_argument when its codes hold NoCode.
TComparison Compare(const TText& expected, const TText& received, const TCompareOptions& options = {});

// The same for bare codes. Without the texts there are no marks (asking for them throws
// std::invalid_argument) and the figures count no characters in the wrong shift.
TComparison CompareCodes(const TByteArray& expected, const TByteArray& received,
                         const TCompareOptions& options = {});

}  // namespace varnock
