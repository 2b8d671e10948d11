/*
 * Turns an alignment into the marks of both boxes, in one pass over the expected characters and
 * one over the received. Matched pairs get no mark, except on the received side when the shift was
 * wrong. Both passes go up by index, so marks keep the order of the positions, which TBoxMarker's
 * binary search needs.
 */
#include "CharacterMarks.h"

#include <varnock/AlignmentStats.h>
#include <varnock/BaudotGlyphs.h>

TComparisonMarks MarkCharacters(const varnock::TAlignment& alignment,
                                std::span<const std::uint8_t> expectedCodes,
                                const TBoxCharacters& expected,
                                std::span<const std::uint8_t> receivedCodes,
                                const TBoxCharacters& received) {
  using varnock::TExpectedFate;
  using varnock::TReceivedFate;
  TComparisonMarks marks;

  marks.expected.reserve(alignment.garbled + alignment.missed);
  for (std::size_t i = 0; i < alignment.expectedFate.size(); ++i) {
    const TExpectedFate fate = alignment.expectedFate[i];
    if (fate == TExpectedFate::Matched) continue;
    // Starts as Missed, with received and bits at 0; only a garbled character has a partner to
    // fill them from.
    TCharacterMark mark{expected.positions[i], TMarkKind::Missed, expected.characters[i], 0, 0};
    if (fate == TExpectedFate::Garbled) {
      const std::size_t j = alignment.expectedPartner[i];
      mark.kind = TMarkKind::Garbled;
      mark.received = received.characters[j];
      mark.bits = static_cast<std::uint8_t>(varnock::DifferingBits(expectedCodes[i], receivedCodes[j]));
    }
    marks.expected.push_back(mark);
  }

  // Wrong shifts come in received order, so they merge with the walk below.
  const std::vector<std::size_t> wrongShift =
      varnock::WrongShiftReceived(alignment, expected.shifts, received.shifts);
  auto nextWrong = wrongShift.begin();
  marks.received.reserve(alignment.garbled + alignment.extra + wrongShift.size());
  for (std::size_t j = 0; j < alignment.receivedFate.size(); ++j) {
    const TReceivedFate fate = alignment.receivedFate[j];
    // Used only in the Garbled and Matched branches, as an extra character pairs with nothing.
    const std::size_t i = alignment.receivedPartner[j];
    TCharacterMark mark{received.positions[j], TMarkKind::Extra, 0, received.characters[j], 0};
    if (fate == TReceivedFate::Garbled) {
      mark.kind = TMarkKind::Garbled;
      mark.sent = expected.characters[i];
      mark.bits = static_cast<std::uint8_t>(varnock::DifferingBits(expectedCodes[i], receivedCodes[j]));
    } else if (fate == TReceivedFate::Matched) {
      // With wrongShift {2, 5}, j = 2 is marked and nextWrong moves to 5, so matched 3 and 4 are
      // skipped. The iterator advances only here, so every index listed must be a matched one.
      if (nextWrong == wrongShift.end() || *nextWrong != j) continue;
      ++nextWrong;
      mark.kind = TMarkKind::WrongShift;
      mark.sent = expected.characters[i];
    }
    marks.received.push_back(mark);
  }
  return marks;
}
