/*
 * Aligns the codes of two files once, in the constructor, and answers later questions about single
 * codes from the stored result. A mark comes first from the code's fate in the alignment; the
 * shift flags count only for matched codes.
 */
#include "Comparison.h"

#include "varnock/BaudotGlyphs.h"

namespace varnock::cli {

Comparison::Comparison(const FileText& expected, const FileText& received)
    : expected_(expected),
      received_(received),
      alignment_(AlignCodes(expected.codes, received.codes)),
      wrongShift_(received.codes.size(), false) {
  const std::vector<TShift> expectedShifts = ShiftsOfCodes(expected.text, expected.positions);
  const std::vector<TShift> receivedShifts = ShiftsOfCodes(received.text, received.positions);
  // The indexes are those of received codes, which is how wrongShift_ is sized.
  for (const std::size_t j : WrongShiftReceived(alignment_, expectedShifts, receivedShifts))
    wrongShift_[j] = true;
  figures_ = ComputeAlignmentFigures(alignment_, expected.codes, received.codes, expectedShifts,
                                     receivedShifts);
}

Mark Comparison::ExpectedMark(std::size_t code) const {
  switch (alignment_.expectedFate[code]) {
    case TExpectedFate::Missed: return Mark::Missed;
    case TExpectedFate::Garbled: return Mark::Garbled;
    case TExpectedFate::Matched: break;
  }
  // Flags are kept per received code, so a matched expected code goes through its partner:
  // expected code 5 matched with received code 7 reads wrongShift_[7].
  return wrongShift_[alignment_.expectedPartner[code]] ? Mark::WrongShift : Mark::None;
}

Mark Comparison::ReceivedMark(std::size_t code) const {
  switch (alignment_.receivedFate[code]) {
    case TReceivedFate::Extra: return Mark::Extra;
    case TReceivedFate::Garbled: return Mark::Garbled;
    case TReceivedFate::Matched: break;
  }
  return wrongShift_[code] ? Mark::WrongShift : Mark::None;
}

unsigned char Comparison::ExpectedChar(std::size_t code) const {
  // A code's index is not its index in the text; positions translates it.
  return static_cast<unsigned char>(expected_.text[expected_.positions[code]]);
}

unsigned char Comparison::ReceivedChar(std::size_t code) const {
  return static_cast<unsigned char>(received_.text[received_.positions[code]]);
}

}  // namespace varnock::cli
