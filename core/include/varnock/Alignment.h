#pragma once
// Where the errors are: one optimal alignment of the received codes against the
// expected ones, the alignment behind the error count.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "varnock/ErrorCount.h"

namespace varnock {

// What became of one expected code.
enum class TExpectedFate : std::uint8_t {
  Matched,  // carried by an equal received code
  Garbled,  // carried by a different received code
  Missed,   // no received code carries it
};

// What one received code stands for.
enum class TReceivedFate : std::uint8_t {
  Matched,  // an equal copy of an expected code
  Garbled,  // a garbled copy of an expected code
  Extra,    // printed in excess; costs nothing
};

// The pairs keep their order on both sides, so the fates alone say who pairs with whom:
// the k-th expected code that is not missed is carried by the k-th received code that is
// not extra. One byte per code on each side, whatever the lengths.
struct TAlignment {
  std::vector<TExpectedFate> expectedFate;  // one per expected code
  std::vector<TReceivedFate> receivedFate;  // one per received code
  std::size_t matched = 0;
  std::size_t garbled = 0;
  std::size_t missed = 0;
  std::size_t extra = 0;

  // garbled + missed, which always equals CountErrors(expected, received, 0).
  std::int32_t errors() const noexcept { return static_cast<std::int32_t>(garbled + missed); }

  bool operator==(const TAlignment&) const = default;
};

// Aligns the codes: a longest common subsequence gives the matched pairs; between two
// matched pairs the remaining expected and received codes are paired in order as
// garbled characters, the surplus on one side left missed or extra. In the stretch
// before the first match the pairs are taken next to that match instead, so noise
// received before the message stays extra. A received NoCode (a character without a code)
// never matches, so it is garbled or extra by the same rule. Throws std::length_error when
// `expected` is too long for a 32-bit count.
TAlignment AlignCodes(std::span<const std::uint8_t> expected,
                      std::span<const std::uint8_t> received, const TCountOptions& options = {});

// Marks an index that has no partner on the other side.
inline constexpr std::size_t NoPartner = std::numeric_limits<std::size_t>::max();

// One step of the alignment read in text order, as a side-by-side view shows it.
struct TAlignmentStep {
  enum class TKind : std::uint8_t { Match, Garble, Miss, Extra };
  TKind kind = TKind::Match;
  std::size_t expected = NoPartner;  // expected index, NoPartner for Extra
  std::size_t received = NoPartner;  // received index, NoPartner for Miss
};

// Reads the steps in order, one at a time: every expected and received code once, in
// order on both sides; where a miss and an extra are both due, the miss comes first.
class TAlignmentWalker {
 public:
  explicit TAlignmentWalker(const TAlignment& alignment) : a_(alignment) {}
  // The next step; false after the last one.
  bool Next(TAlignmentStep& step);

 private:
  const TAlignment& a_;
  std::size_t i_ = 0, j_ = 0;
};

// Every step at once (for small texts and tests; long ones are better walked).
std::vector<TAlignmentStep> AlignmentSteps(const TAlignment& alignment);

}  // namespace varnock
