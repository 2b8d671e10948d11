#include "varnock/Alignment.h"

#include <algorithm>
#include <stdexcept>

#include "lcs/CommonSubsequence.h"

namespace varnock {
namespace {

// The engine's pairs as matches of the alignment. `at`, when given, holds the received
// index of each code the engine saw (the received codes without NoCode).
class TMatches final : public lcs::TPairSink {
 public:
  TMatches(TAlignment& a, const std::vector<std::size_t>* at) : a_(a), at_(at) {}
  void Pair(std::size_t i, std::size_t j) override {
    a_.expectedFate[i] = TExpectedFate::Matched;
    a_.receivedFate[at_ ? (*at_)[j] : j] = TReceivedFate::Matched;
  }

 private:
  TAlignment& a_;
  const std::vector<std::size_t>* at_;
};

// The next index at or after `from` whose fate is Matched, or the size.
template <class Fate>
std::size_t NextMatch(const std::vector<Fate>& fate, std::size_t from) {
  while (from < fate.size() && fate[from] != Fate::Matched) ++from;
  return from;
}

}  // namespace

TAlignment AlignCodes(std::span<const std::uint8_t> expected,
                      std::span<const std::uint8_t> received, const TCountOptions& options) {
  // The count is 32-bit; the alignment promises to agree with it.
  if (expected.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("Expected text too long: more than 2147483647 characters");

  TAlignment a;
  a.expectedFate.assign(expected.size(), TExpectedFate::Missed);
  a.receivedFate.assign(received.size(), TReceivedFate::Extra);
  const unsigned threads = std::max(options.threads, 1u);
  if (std::find(received.begin(), received.end(), NoCode) == received.end()) {
    TMatches matches(a, nullptr);
    lcs::FindCommonSubsequence(expected, received, matches, threads);
  } else {
    // Characters without a code match nothing: find the common subsequence without them,
    // leaving them in place as extras, until the stretches below pair them up.
    TByteArray known;
    std::vector<std::size_t> at;
    for (std::size_t j = 0; j < received.size(); ++j)
      if (received[j] != NoCode) known.push_back(received[j]), at.push_back(j);
    TMatches matches(a, &at);
    lcs::FindCommonSubsequence(expected, known, matches, threads);
  }

  // The stretches between consecutive matches, the one before the first match and the
  // one after the last included: their codes pair up in order as garbled ones. Pairs
  // inside a stretch never have equal codes: such a pair would lengthen the common
  // subsequence.
  std::size_t i = 0, j = 0;
  for (bool beforeFirstMatch = true;; beforeFirstMatch = false) {
    const std::size_t i1 = NextMatch(a.expectedFate, i);
    const std::size_t j1 = NextMatch(a.receivedFate, j);
    const std::size_t k = std::min(i1 - i, j1 - j);
    // Noise received before the message stays extra: pair next to the first match.
    if (beforeFirstMatch && i1 < expected.size()) i = i1 - k, j = j1 - k;
    for (std::size_t t = 0; t < k; ++t) {
      a.expectedFate[i + t] = TExpectedFate::Garbled;
      a.receivedFate[j + t] = TReceivedFate::Garbled;
    }
    if (i1 == expected.size()) break;  // matches pair up, so j1 is at the end too
    ++a.matched;
    i = i1 + 1, j = j1 + 1;
  }
  for (const TExpectedFate f : a.expectedFate) {
    a.garbled += f == TExpectedFate::Garbled;
    a.missed += f == TExpectedFate::Missed;
  }
  a.extra = received.size() - a.matched - a.garbled;
  return a;
}

bool TAlignmentWalker::Next(TAlignmentStep& step) {
  using K = TAlignmentStep::TKind;
  const std::size_t n = a_.expectedFate.size(), m = a_.receivedFate.size();
  if (i_ < n && a_.expectedFate[i_] == TExpectedFate::Missed) {
    step = {K::Miss, i_++, NoPartner};
  } else if (j_ < m && a_.receivedFate[j_] == TReceivedFate::Extra) {
    step = {K::Extra, NoPartner, j_++};
  } else if (i_ < n && j_ < m) {
    // Both sides stand at a pair: the k-th on each side, so the same pair.
    const bool match = a_.expectedFate[i_] == TExpectedFate::Matched;
    if (match != (a_.receivedFate[j_] == TReceivedFate::Matched))
      throw std::invalid_argument("Alignment pairs are not in step");
    step = {match ? K::Match : K::Garble, i_++, j_++};
  } else if (i_ < n || j_ < m) {
    throw std::invalid_argument("Alignment pairs are not in step");
  } else {
    return false;
  }
  return true;
}

std::vector<TAlignmentStep> AlignmentSteps(const TAlignment& alignment) {
  std::vector<TAlignmentStep> steps;
  steps.reserve(alignment.expectedFate.size() + alignment.extra);
  TAlignmentWalker walker(alignment);
  for (TAlignmentStep step; walker.Next(step);) steps.push_back(step);
  return steps;
}

}  // namespace varnock
