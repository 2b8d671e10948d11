#pragma once
// Figures beyond the error count, read off an alignment.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "varnock/Alignment.h"
#include "varnock/TextToBaudot.h"

namespace varnock {

struct TInterval {
  double low = 0;
  double high = 1;

  bool operator==(const TInterval&) const = default;
};

// Wilson score interval of the rate `errors / trials` (errors <= trials) at the
// confidence of the normal quantile z; the default is 95 %. Stays within 0..1 and
// keeps its width at 0 and at `trials` errors. No trials give 0..1.
TInterval WilsonInterval(std::size_t errors, std::size_t trials, double z = 1.959963984540054);

struct TAlignmentFigures {
  std::size_t expected = 0;  // expected codes (the summary line's Chars)
  std::size_t received = 0;  // received codes
  std::size_t matched = 0;
  std::size_t garbled = 0;
  std::size_t missed = 0;
  std::size_t extra = 0;
  std::int32_t errors = 0;  // garbled + missed: the summary line's Errs

  // Received characters without a code (NoCode, when kept), and how many of them are
  // garbled copies of sent characters; the rest are among the extra ones.
  std::size_t unknown = 0;
  std::size_t unknownGarbled = 0;

  // garbledByBits[k]: garbled characters whose codes differ in k bits (k = 1..5; [0] is 0).
  // A character without a code has no bits to compare: it is in unknownGarbled instead.
  std::array<std::size_t, 6> garbledByBits{};
  std::size_t garbledBits = 0;      // differing bits summed over the garbled characters
  double garbledBitErrorRate = 0;   // garbledBits / (5 x the garbled with bits); 0 without

  // confusion[e][r]: expected code e carried by received code r. The diagonal holds the
  // matched characters, the rest the garbled ones (but those without a code); missed ones
  // are in missedByCode.
  std::array<std::array<std::size_t, 32>, 32> confusion{};
  std::array<std::size_t, 32> missedByCode{};

  std::size_t bursts = 0;        // runs of consecutive errors (garbled or missed codes)
  std::size_t longestBurst = 0;  // length of the longest run, 0 without errors
  // burstLengths[L]: runs of exactly L errors; longestBurst + 1 elements ([0] is 0).
  std::vector<std::size_t> burstLengths;

  // Matched characters printed in the other shift (a figure for a letter or the reverse):
  // no error in the count, but the trace of a lost shift. 0 when only codes are given.
  std::size_t wrongShift = 0;

  TInterval cer95;  // 95 % Wilson score interval of the character error rate

  bool operator==(const TAlignmentFigures&) const = default;
};

// All the figures of one comparison of codes: `alignment` is AlignCodes(expected,
// received). Without the texts there are no shifts, so wrongShift stays 0.
// Throws std::invalid_argument when a sequence's length differs from the alignment's.
TAlignmentFigures ComputeAlignmentFigures(const TAlignment& alignment,
                                          std::span<const std::uint8_t> expected,
                                          std::span<const std::uint8_t> received);

// The same for two texts, with the characters printed in the wrong shift counted.
TAlignmentFigures ComputeAlignmentFigures(const TAlignment& alignment, const TText& expected,
                                          const TText& received);

}  // namespace varnock
