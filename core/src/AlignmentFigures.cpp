/*
 * Turns an alignment into error figures: which codes were taken for which, how many bits differ,
 * how long the runs of errors are, and an interval for the error rate. Both overloads pass a
 * walker's steps in text order to one counter, which takes the alignment's totals at the start,
 * adds up each step and derives the rates at the end. Only the overload with the texts supplies
 * marks.
 */
#include "varnock/AlignmentFigures.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "varnock/Marks.h"

namespace varnock {
namespace {

void CheckLength(std::size_t got, std::size_t want, const char* what) {
  if (got != want)
    throw std::invalid_argument(std::string(what) + " has " + std::to_string(got) +
                                " elements, the alignment " + std::to_string(want));
}

// Adds up the figures step by step, in text order.
class TFigureCounter {
 public:
  TFigureCounter(const TAlignment& a, std::span<const std::uint8_t> expected,
                 std::span<const std::uint8_t> received)
      : expected_(expected), received_(received) {
    // Add indexes both spans by the steps' positions without a check, so the lengths have to agree
    // with the alignment first.
    CheckLength(expected.size(), a.expectedFate.size(), "Expected code list");
    CheckLength(received.size(), a.receivedFate.size(), "Received code list");
    f_.expected = expected.size();
    f_.received = received.size();
    f_.matched = a.matched;
    f_.garbled = a.garbled;
    f_.missed = a.missed;
    f_.extra = a.extra;
    f_.errors = a.errors();
  }

  void Add(const TAlignmentStep& step, TMarkKind mark) {
    using K = TAlignmentStep::TKind;
    if (step.kind == K::Extra) {  // bursts run on across extras
      f_.unknown += received_[step.received] == NoCode;
      return;
    }
    const std::uint8_t e = expected_[step.expected] & 31;
    if (step.kind == K::Miss) {
      ++f_.missedByCode[e];
      ++burst_;
      return;
    }
    if (received_[step.received] == NoCode) {  // garbled into a character without a code
      ++f_.unknown;
      ++f_.unknownGarbled;
      ++burst_;
      return;
    }
    const std::uint8_t r = received_[step.received] & 31;
    // Matches are entered here as well as garbled pairs, so the table covers each pair whose
    // received side has a code.
    ++f_.confusion[e][r];
    if (step.kind == K::Garble) {
      const int bits = DifferingBits(e, r);
      ++f_.garbledByBits[bits];
      f_.garbledBits += static_cast<std::size_t>(bits);
      ++burst_;
      return;
    }
    // Only a match closes a run: miss, extra, garble, match makes one burst of length 2.
    EndBurst();
    f_.wrongShift += mark == TMarkKind::WrongShift;
  }

  TAlignmentFigures Finish() {
    // Errors at the very end have no match after them to close their run.
    EndBurst();
    // Pairs garbled into NoCode have no bits to compare, so they leave the divisor, and with no
    // others the division is skipped. Two pairs differing in 3 bits together give 3 / (5 * 2) =
    // 0.3.
    if (const std::size_t withBits = f_.garbled - f_.unknownGarbled; withBits > 0)
      f_.garbledBitErrorRate =
          static_cast<double>(f_.garbledBits) / (5.0 * static_cast<double>(withBits));
    f_.burstLengths.resize(f_.longestBurst + 1, 0);
    f_.cer95 = WilsonInterval(static_cast<std::size_t>(f_.errors), f_.expected);
    // Moves the figures out, so a counter can be finished only once.
    return std::move(f_);
  }

 private:
  void EndBurst() {
    if (burst_ == 0) return;
    ++f_.bursts;
    f_.longestBurst = std::max(f_.longestBurst, burst_);
    // The index is the burst length itself, so length n needs n + 1 elements.
    if (f_.burstLengths.size() <= burst_) f_.burstLengths.resize(burst_ + 1, 0);
    ++f_.burstLengths[burst_];
    burst_ = 0;
  }

  std::span<const std::uint8_t> expected_, received_;
  TAlignmentFigures f_;
  std::size_t burst_ = 0;  // errors in the run going on
};

}  // namespace

TAlignmentFigures ComputeAlignmentFigures(const TAlignment& alignment,
                                          std::span<const std::uint8_t> expected,
                                          std::span<const std::uint8_t> received) {
  TFigureCounter counter(alignment, expected, received);
  TAlignmentWalker walker(alignment);
  for (TAlignmentStep step; walker.Next(step);) counter.Add(step, TMarkKind::None);
  return counter.Finish();
}

TAlignmentFigures ComputeAlignmentFigures(const TAlignment& alignment, const TText& expected,
                                          const TText& received) {
  TFigureCounter counter(alignment, expected.codes, received.codes);
  TMarkWalker walker(alignment, expected, received);
  for (TMarkedStep s; walker.Next(s);) counter.Add(s.step, s.mark);
  return counter.Finish();
}

}  // namespace varnock
