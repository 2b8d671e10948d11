#pragma once
// Figures beyond the error count, read off an alignment.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "varnock/Alignment.h"
#include "varnock/BaudotGlyphs.h"
#include "varnock/WilsonInterval.h"

namespace varnock {

// A run of consecutive erroneous (garbled or missed) expected codes.
struct TBurst {
  std::size_t first;   // index of its first expected code
  std::size_t length;  // codes in the run, at least 1
};

struct TAlignmentFigures {
  std::size_t expected = 0;  // expected codes (the summary line's Chars)
  std::size_t received = 0;  // received codes
  std::size_t matched = 0;
  std::size_t garbled = 0;
  std::size_t missed = 0;
  std::size_t extra = 0;
  std::int32_t errors = 0;  // garbled + missed: the summary line's Errs

  // garbledByBits[k]: garbled characters whose codes differ in k bits (k = 1..5; [0] is 0).
  std::array<std::size_t, 6> garbledByBits{};
  std::size_t garbledBits = 0;      // differing bits summed over the garbled characters
  double garbledBitErrorRate = 0;   // garbledBits / (5 x garbled); 0 without garbled ones

  // confusion[e][r]: expected code e carried by received code r. The diagonal holds the
  // matched characters, the rest the garbled ones; missed ones are in missedByCode.
  std::array<std::array<std::size_t, 32>, 32> confusion{};
  std::array<std::size_t, 32> missedByCode{};

  std::size_t bursts = 0;        // runs of consecutive errors
  std::size_t longestBurst = 0;  // length of the longest run, 0 without errors
  // burstLengths[L]: runs of exactly L errors; longestBurst + 1 elements ([0] is 0).
  std::vector<std::size_t> burstLengths;

  // Matched characters printed in the other shift (a figure for a letter or the reverse):
  // no error in the count, but the trace of a lost shift. 0 without shifts given.
  std::size_t wrongShift = 0;

  TInterval cer95;  // 95 % Wilson score interval of the character error rate
};

// Runs of consecutive garbled or missed expected codes, in text order.
std::vector<TBurst> ErrorBursts(const TAlignment& alignment);

// Received indices of matched characters whose shift differs from that of the expected
// character they match; characters without a shift (TShift::None) never count. The
// shift lists come from ShiftsOfCodes, one per code.
// Throws std::invalid_argument when a list's length differs from the alignment's.
std::vector<std::size_t> WrongShiftReceived(const TAlignment& alignment,
                                            std::span<const TShift> expectedShifts,
                                            std::span<const TShift> receivedShifts);

// All the figures of one comparison: `alignment` is AlignCodes(expected, received).
// With empty shift lists wrongShift stays 0; otherwise they must match the code counts.
// Throws std::invalid_argument when a sequence's length differs from the alignment's.
TAlignmentFigures ComputeAlignmentFigures(const TAlignment& alignment,
                                          std::span<const std::uint8_t> expected,
                                          std::span<const std::uint8_t> received,
                                          std::span<const TShift> expectedShifts = {},
                                          std::span<const TShift> receivedShifts = {});

}  // namespace varnock
