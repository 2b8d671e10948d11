/*
 * Turns an alignment of two texts into marks on their characters. The walker takes the alignment's
 * steps in order and keeps one cursor per text, so that a step about codes also finds the
 * characters behind them; the cursors only move forward, so the steps must be walked from the
 * first to the last. MarkCharacters gathers the steps that carry a mark into one list per text,
 * and the functions after it put a mark into words for display.
 */
#include "varnock/Marks.h"

#include <stdexcept>

#include "CodeTable.h"
#include "varnock/Text.h"

namespace varnock {

TMarkWalker::TMarkWalker(const TAlignment& alignment, const TText& expected,
                         const TText& received)
    : steps_(alignment), expected_(expected), received_(received) {
  // Characters are found by counting codes, so a text with another number of codes than the
  // alignment would put marks on the wrong characters. Only the lengths are compared here.
  if (alignment.expectedFate.size() != expected.codes.size() ||
      alignment.receivedFate.size() != received.codes.size())
    throw std::invalid_argument("Marks: the texts are not those of the alignment");
}

// The character of the next code: the next byte of the text that the encoding keeps.
std::size_t TMarkWalker::NextCharacter(const TText& text, std::size_t& at) {
  // Table values below 32 are codes. A character without a code counts only if the text was
  // encoded with Keep, because only then does it have an entry in codes; this test must stay the
  // same as the one in Encode.
  static const TCodeTable& code = StandardCodeTable();
  const bool keepsUnknown = text.unknown == TUnknownCharacters::Keep;
  const auto counted = [&](unsigned char c) {
    return code[c] < 32 || (keepsUnknown && code[c] == NotInBaudotTable);
  };
  while (at < text.chars.size() && !counted(static_cast<unsigned char>(text.chars[at]))) ++at;
  if (at == text.chars.size()) throw std::logic_error("Marks: a text and its codes are out of step");
  // Returns the index and leaves the cursor one past it. In "A B" the calls give 0 and then 2, as
  // the space has no code.
  return at++;
}

bool TMarkWalker::Next(TMarkedStep& s) {
  using K = TAlignmentStep::TKind;
  if (!steps_.Next(s.step)) return false;
  // An extra code has no expected character and a missed one no received character, so the cursor
  // of that side must stay where it is.
  s.expectedChar = s.step.kind == K::Extra ? NoPartner : NextCharacter(expected_, expectedAt_);
  s.receivedChar = s.step.kind == K::Miss ? NoPartner : NextCharacter(received_, receivedAt_);
  s.bits = 0;
  switch (s.step.kind) {
    case K::Miss:
      s.mark = TMarkKind::Missed;
      break;
    case K::Extra:
      s.mark = TMarkKind::Extra;
      break;
    case K::Garble:
      s.mark = TMarkKind::Garbled;
      // A received character without a code has no bits to compare, so bits stays 0 and
      // MarkDescription says "(no code)" instead.
      if (received_.codes[s.step.received] != NoCode)
        s.bits = static_cast<std::uint8_t>(
            DifferingBits(expected_.codes[s.step.expected], received_.codes[s.step.received]));
      break;
    case K::Match: {
      // Equal codes can still stand for different characters, one in each shift. A character whose
      // shift is None fits both and gives no mark.
      const TShift sent = ShiftOfCharacter(static_cast<unsigned char>(expected_.chars[s.expectedChar]));
      const TShift got = ShiftOfCharacter(static_cast<unsigned char>(received_.chars[s.receivedChar]));
      s.mark = sent != TShift::None && got != TShift::None && sent != got ? TMarkKind::WrongShift
                                                                         : TMarkKind::None;
      break;
    }
  }
  return true;
}

TComparisonMarks MarkCharacters(const TAlignment& alignment, const TText& expected,
                                const TText& received) {
  TComparisonMarks marks;
  // A garbled code is marked in both texts, a missed one only in the expected and an extra one
  // only in the received text. Wrong shifts are not in these sums, so the lists may still grow.
  marks.expected.reserve(alignment.garbled + alignment.missed);
  marks.received.reserve(alignment.garbled + alignment.extra);
  TMarkWalker walker(alignment, expected, received);
  for (TMarkedStep s; walker.Next(s);) {
    if (s.mark == TMarkKind::None) continue;
    TCharacterMark mark;
    mark.kind = s.mark;
    mark.bits = s.bits;
    if (s.expectedChar != NoPartner) mark.sent = static_cast<unsigned char>(expected.chars[s.expectedChar]);
    if (s.receivedChar != NoPartner) mark.received = static_cast<unsigned char>(received.chars[s.receivedChar]);
    if (s.expectedChar != NoPartner) {
      // Both lists get the same mark except for character, which is an index into the list's own
      // text. Sent and received are in both copies, so either can be described alone.
      mark.character = s.expectedChar;
      marks.expected.push_back(mark);
    }
    if (s.receivedChar != NoPartner) {
      mark.character = s.receivedChar;
      marks.received.push_back(mark);
    }
  }
  return marks;
}

namespace {

// Letters and digits of Windows-1252, as Unicode classes them.
bool IsLetterOrNumber(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB2: case 0xB3: case 0xB5: case 0xB9: case 0xBA: case 0xBC: case 0xBD:
    case 0xBE:
      return true;
    default:
      // From 0xC0 up only the multiplication sign 0xD7 and the division sign 0xF7 are not letters.
      return c >= 0xC0 && c != 0xD7 && c != 0xF7;
  }
}

}  // namespace

// Small ASCII letters are shown as capitals, the way the encoding reads them. Anything but a
// letter or digit gets quotes, so that a space or comma stands out in the sentence: 'a' gives A, a
// comma gives ",".
std::string ShownCharacter(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  std::string shown;
  if (!IsLetterOrNumber(c)) shown += '"';
  AppendUtf8(shown, c);
  if (!IsLetterOrNumber(c)) shown += '"';
  return shown;
}

std::string MarkDescription(const TCharacterMark& mark) {
  switch (mark.kind) {
    case TMarkKind::Missed:
      return "missed " + ShownCharacter(mark.sent);
    case TMarkKind::Extra:
      return "extra " + ShownCharacter(mark.received);
    case TMarkKind::Garbled:
      // Must come before the bit count, which is 0 for such a character and would read as "0
      // bits".
      if (StandardCodeTable()[mark.received] == NotInBaudotTable)
        return "sent " + ShownCharacter(mark.sent) + ", received " + ShownCharacter(mark.received) +
               " (no code)";
      return "sent " + ShownCharacter(mark.sent) + ", received " + ShownCharacter(mark.received) +
             ", " + std::to_string(mark.bits) + (mark.bits == 1 ? " bit" : " bits");
    case TMarkKind::WrongShift:
      return "sent " + ShownCharacter(mark.sent) + ", received " + ShownCharacter(mark.received) +
             " (wrong shift)";
    case TMarkKind::None:
      break;
  }
  return {};
}

// A garbled mark never continues a run, and a line end in the gap stops the other kinds too. An
// empty gap, between neighbouring characters, lets them go on.
bool RunGoesOn(TMarkKind kind, std::string_view gap) {
  return (kind == TMarkKind::Missed || kind == TMarkKind::Extra || kind == TMarkKind::WrongShift) &&
         !HasLineEnd(gap);
}

}  // namespace varnock
