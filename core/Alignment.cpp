#include "varnock/Alignment.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace varnock {
namespace {

// Pairs the unmatched codes of one stretch between matches, expected [e0, e1) against
// received [r0, r1), as garbled characters: from the front of the stretch, or from its
// back when `fromBack`.
void PairStretch(TAlignment& a, std::size_t e0, std::size_t e1, std::size_t r0, std::size_t r1,
                 bool fromBack) {
  const std::size_t k = std::min(e1 - e0, r1 - r0);
  if (fromBack) e0 = e1 - k, r0 = r1 - k;
  for (std::size_t t = 0; t < k; ++t) {
    a.expectedPartner[e0 + t] = r0 + t;
    a.receivedPartner[r0 + t] = e0 + t;
  }
}

}  // namespace

TAlignment AlignCodes(std::span<const std::uint8_t> expected,
                      std::span<const std::uint8_t> received) {
  // The count is 32-bit; the alignment promises to agree with it.
  if (expected.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("Expected text too long: more than 2147483647 characters");

  TAlignment a;
  a.expectedPartner = LongestCommonSubsequence(expected, received);
  a.receivedPartner.assign(received.size(), NoPartner);
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (a.expectedPartner[i] != NoPartner) a.receivedPartner[a.expectedPartner[i]] = i;

  // The stretches between consecutive matches, the one before the first match and
  // the one after the last included. Pairs inside a stretch never have equal codes:
  // such a pair would lengthen the common subsequence.
  std::size_t e0 = 0, r0 = 0;
  bool beforeFirstMatch = true;
  for (std::size_t i = 0; i <= expected.size(); ++i) {
    const bool end = i == expected.size();
    if (!end && a.expectedPartner[i] == NoPartner) continue;
    const std::size_t j = end ? received.size() : a.expectedPartner[i];
    PairStretch(a, e0, i, r0, j, beforeFirstMatch && !end);
    beforeFirstMatch = false;
    e0 = i + 1, r0 = j + 1;
  }

  a.expectedFate.resize(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::size_t j = a.expectedPartner[i];
    const TExpectedFate fate = j == NoPartner            ? TExpectedFate::Missed
                               : expected[i] == received[j] ? TExpectedFate::Matched
                                                            : TExpectedFate::Garbled;
    a.expectedFate[i] = fate;
    a.matched += fate == TExpectedFate::Matched;
    a.garbled += fate == TExpectedFate::Garbled;
    a.missed += fate == TExpectedFate::Missed;
  }
  a.receivedFate.resize(received.size());
  for (std::size_t j = 0; j < received.size(); ++j) {
    const std::size_t i = a.receivedPartner[j];
    a.receivedFate[j] = i == NoPartner                 ? TReceivedFate::Extra
                        : expected[i] == received[j] ? TReceivedFate::Matched
                                                     : TReceivedFate::Garbled;
  }
  a.extra = received.size() - a.matched - a.garbled;
  return a;
}

std::vector<TAlignmentStep> AlignmentSteps(const TAlignment& alignment) {
  using K = TAlignmentStep::TKind;
  const std::size_t n = alignment.expectedPartner.size();
  const std::size_t m = alignment.receivedPartner.size();
  std::vector<TAlignmentStep> steps;
  steps.reserve(n + alignment.extra);
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && alignment.expectedPartner[i] == NoPartner) {
      steps.push_back({K::Miss, i++, NoPartner});
    } else if (j < m && alignment.receivedPartner[j] == NoPartner) {
      steps.push_back({K::Extra, NoPartner, j++});
    } else {
      // Both sides stand at a pair; partners increase, so it is the same pair.
      if (i == n || j == m || alignment.expectedPartner[i] != j)
        throw std::invalid_argument("Alignment pairs are not in order");
      const bool match = alignment.expectedFate[i] == TExpectedFate::Matched;
      steps.push_back({match ? K::Match : K::Garble, i++, j++});
    }
  }
  return steps;
}

}  // namespace varnock
