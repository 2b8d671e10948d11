/*
 * Derives error statistics from a finished alignment. ComputeAlignmentFigures copies the
 * alignment's counts, walks the expected side once for the per-code tables, then adds what
 * ErrorBursts and WrongShiftReceived find. Codes and shifts are tied to the alignment by index
 * alone, so their lengths are checked against its fate lists before use.
 */
#include "varnock/AlignmentStats.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace varnock {
namespace {

void CheckLength(std::size_t got, std::size_t want, const char* what) {
  if (got != want)
    throw std::invalid_argument(std::string(what) + " has " + std::to_string(got) +
                                " elements, the alignment " + std::to_string(want));
}

bool IsError(TExpectedFate fate) { return fate != TExpectedFate::Matched; }

}  // namespace

// A burst is an unbroken run of missed or garbled expected characters, given as first index and
// length: Matched, Missed, Garbled, Matched yields {1, 2}. Extra received characters have no
// expected index, so they neither form nor split a burst.
std::vector<TBurst> ErrorBursts(const TAlignment& alignment) {
  std::vector<TBurst> bursts;
  const auto& fate = alignment.expectedFate;
  for (std::size_t i = 0; i < fate.size();) {
    if (!IsError(fate[i])) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    while (i < fate.size() && IsError(fate[i])) ++i;
    bursts.push_back({first, i - first});
  }
  return bursts;
}

std::vector<std::size_t> WrongShiftReceived(const TAlignment& alignment,
                                            std::span<const TShift> expectedShifts,
                                            std::span<const TShift> receivedShifts) {
  CheckLength(expectedShifts.size(), alignment.expectedFate.size(), "Expected shift list");
  CheckLength(receivedShifts.size(), alignment.receivedFate.size(), "Received shift list");
  std::vector<std::size_t> wrong;
  for (std::size_t j = 0; j < receivedShifts.size(); ++j) {
    // Must come before the lookup below: an extra character has no partner to index with, and a
    // garbled one is an error already.
    if (alignment.receivedFate[j] != TReceivedFate::Matched) continue;
    const TShift sent = expectedShifts[alignment.receivedPartner[j]];
    const TShift got = receivedShifts[j];
    // A shift of None on either side gives nothing to compare, so it is not counted as wrong.
    if (sent != TShift::None && got != TShift::None && sent != got) wrong.push_back(j);
  }
  return wrong;
}

TAlignmentFigures ComputeAlignmentFigures(const TAlignment& alignment,
                                          std::span<const std::uint8_t> expected,
                                          std::span<const std::uint8_t> received,
                                          std::span<const TShift> expectedShifts,
                                          std::span<const TShift> receivedShifts) {
  CheckLength(expected.size(), alignment.expectedFate.size(), "Expected code list");
  CheckLength(received.size(), alignment.receivedFate.size(), "Received code list");

  TAlignmentFigures f;
  f.expected = expected.size();
  f.received = received.size();
  f.matched = alignment.matched;
  f.garbled = alignment.garbled;
  f.missed = alignment.missed;
  f.extra = alignment.extra;
  f.errors = alignment.errors();

  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Keeps the table index within 0 to 31; a code of 33 would count under 1.
    const std::uint8_t e = expected[i] & 31;
    const std::size_t j = alignment.expectedPartner[i];
    if (j == NoPartner) {
      ++f.missedByCode[e];
      continue;
    }
    const std::uint8_t r = received[j] & 31;
    // Matches are entered too, on the diagonal, so a row's sum plus its missedByCode entry is how
    // often that code was expected.
    ++f.confusion[e][r];
    if (alignment.expectedFate[i] == TExpectedFate::Garbled) {
      const int bits = DifferingBits(e, r);
      ++f.garbledByBits[bits];
      f.garbledBits += static_cast<std::size_t>(bits);
    }
  }
  // Each garbled character carries five bits: 6 wrong bits in 4 garbled characters give 6 / 20 =
  // 0.3. The guard avoids dividing by zero.
  if (f.garbled > 0)
    f.garbledBitErrorRate = static_cast<double>(f.garbledBits) / (5.0 * static_cast<double>(f.garbled));

  const std::vector<TBurst> bursts = ErrorBursts(alignment);
  f.bursts = bursts.size();
  for (const TBurst& b : bursts) f.longestBurst = std::max(f.longestBurst, b.length);
  // One element more than the longest burst, so that the length itself is the index: bursts of 1,
  // 3 and 1 give {0, 2, 0, 1}.
  f.burstLengths.assign(f.longestBurst + 1, 0);
  for (const TBurst& b : bursts) ++f.burstLengths[b.length];

  // Shifts are optional, but as a pair: if just one list is given, the other fails the length
  // check unless its side of the alignment is empty.
  if (!expectedShifts.empty() || !receivedShifts.empty())
    f.wrongShift = WrongShiftReceived(alignment, expectedShifts, receivedShifts).size();

  f.cer95 = WilsonInterval(static_cast<std::size_t>(f.errors), f.expected);
  return f;
}

}  // namespace varnock
