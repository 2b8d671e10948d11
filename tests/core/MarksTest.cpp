// The marks model: where each code's character stands, what it shows, how views split
// marked runs and word what happened.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "varnock/Alignment.h"
#include "varnock/Marks.h"
#include "varnock/Text.h"
#include "varnock/TextToBaudot.h"

namespace varnock {
namespace {

using Positions = std::vector<std::size_t>;

// The character index of every code of each text, as the walker finds them.
void CharactersOfCodes(const TText& e, const TText& r, Positions& eChars, Positions& rChars) {
  const TAlignment a = AlignCodes(e.codes, r.codes);
  TMarkWalker walker(a, e, r);
  for (TMarkedStep s; walker.Next(s);) {
    if (s.expectedChar != NoPartner) eChars.push_back(s.expectedChar);
    if (s.receivedChar != NoPartner) rChars.push_back(s.receivedChar);
  }
}

TEST(MarkWalker, FindsEachCodesCharacterThroughEveryReplacement) {
  const struct {
    const char* name;
    std::string text;
    Positions positions;
  } cases[] = {
      {"empty", "", {}},
      {"lower case and a space", "a b", {0, 2}},
      {"line breaks", "\r\nA\nB\r\n\r\nC", {2, 4, 9}},
      {"removed glyphs", "J|S_'\xA6" "A", {0, 2, 4, 6}},
      {"shift glyphs around a figure", "\xAB" "1\xBB", {1}},
      {"stand-ins", "0\";\xB0\xD8", {0, 1, 2, 3, 4}},
      {"only dropped", " \r\n|_\xAB\xBB\xA6", {}},
  };
  const TText other = EncodeText("QWERTY");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Positions asExpected, asReceived, ignored;
    CharactersOfCodes(EncodeText(c.text), other, asExpected, ignored);
    ignored.clear();
    CharactersOfCodes(other, EncodeText(c.text), ignored, asReceived);
    EXPECT_EQ(asExpected, c.positions);
    EXPECT_EQ(asReceived, c.positions);
  }
}

TEST(MarkWalker, EachCharacterHoldsItsCodeInRandomTexts) {
  // Bytes that encode, bytes that are dropped, and the replaced ones.
  const std::string pool = "ABCJSjsryz0123'\";=.?\xB0\xD8 \r\n|_\xA6\xAB\xBB";
  TBaudotLookup lookup;
  InitBaudotLookup(lookup);
  std::mt19937 rng(17);
  for (int round = 0; round < 200; ++round) {
    std::string a(rng() % 80, ' '), b(rng() % 80, ' ');
    for (char& ch : a) ch = pool[rng() % pool.size()];
    for (char& ch : b) ch = pool[rng() % pool.size()];
    const TText e = EncodeText(a), r = EncodeText(b);
    Positions eChars, rChars;
    CharactersOfCodes(e, r, eChars, rChars);
    ASSERT_EQ(eChars.size(), e.codes.size());
    ASSERT_EQ(rChars.size(), r.codes.size());
    for (std::size_t k = 0; k < eChars.size(); ++k)
      ASSERT_EQ(TextToBaudot(a.substr(eChars[k], 1), lookup), TByteArray{e.codes[k]})
          << "round " << round << " code " << k;
    for (std::size_t k = 0; k < rChars.size(); ++k)
      ASSERT_EQ(TextToBaudot(b.substr(rChars[k], 1), lookup), TByteArray{r.codes[k]})
          << "round " << round << " code " << k;
  }
}

TEST(MarkWalker, RefusesTextsThatAreNotThoseAligned) {
  const TText e = EncodeText("ABC"), r = EncodeText("ABD");
  const TAlignment a = AlignCodes(e.codes, r.codes);
  EXPECT_THROW(TMarkWalker(a, EncodeText("AB"), r), std::invalid_argument);
  // Same number of codes is all the walker can check up front; the rest shows as it walks.
  TText shorter{"AB", e.codes};
  TMarkWalker walker(a, shorter, r);
  TMarkedStep s;
  EXPECT_THROW(while (walker.Next(s)) {}, std::logic_error);
}

TEST(MarkCharacters, MarkWhatBecameOfEachCharacterOnBothSides) {
  // What the window does after Compare: the garbled n of the sent text is at index 15,
  // the M printed for it at 14; the noise X before the message is extra, the final W
  // went missing.
  const TText e = EncodeText("the quick\r\nbrown fow"), r = EncodeText("X THE QUICK BROWM FO");
  const TAlignment a = AlignCodes(e.codes, r.codes);
  const TComparisonMarks m = MarkCharacters(a, e, r);
  ASSERT_EQ(m.expected.size(), 2u);
  EXPECT_EQ(m.expected[0].character, 15u);
  EXPECT_EQ(MarkDescription(m.expected[0]), "sent N, received M, 1 bit");
  EXPECT_EQ(m.expected[1].character, 19u);
  EXPECT_EQ(MarkDescription(m.expected[1]), "missed W");
  ASSERT_EQ(m.received.size(), 2u);
  EXPECT_EQ(m.received[0].character, 0u);
  EXPECT_EQ(MarkDescription(m.received[0]), "extra X");
  EXPECT_EQ(m.received[1].character, 16u);
  EXPECT_EQ(m.received[1].kind, TMarkKind::Garbled);
  for (const TCharacterMark& mark : m.expected)
    EXPECT_EQ(static_cast<unsigned char>(e.chars[mark.character]), mark.sent);
  for (const TCharacterMark& mark : m.received)
    EXPECT_EQ(static_cast<unsigned char>(r.chars[mark.character]), mark.received);
}

TEST(MarkCharacters, FlagMatchesPrintedInTheOtherShiftOnBothSides) {
  // Lost shifts: QWERTY arrives as 123456 (same codes), 14083 as QRPIE; the spaces and the
  // stand-in glyph ° have no shift and never count as wrong.
  const TText e = EncodeText("QWE 14083 \xB0"), r = EncodeText("123 QRPIE \xB0");
  const TComparisonMarks m = MarkCharacters(AlignCodes(e.codes, r.codes), e, r);
  ASSERT_EQ(m.expected.size(), 8u);
  ASSERT_EQ(m.received.size(), 8u);
  for (const auto* side : {&m.expected, &m.received})
    for (const TCharacterMark& mark : *side) EXPECT_EQ(mark.kind, TMarkKind::WrongShift);
  EXPECT_EQ(MarkDescription(m.received[3]), "sent 1, received Q (wrong shift)");
}

TEST(MarkDescription, WordsEachKindAndQuotesPunctuation) {
  const struct {
    TCharacterMark mark;
    const char* text;
  } cases[] = {
      {{0, TMarkKind::Garbled, 'R', 'T', 3}, "sent R, received T, 3 bits"},
      {{0, TMarkKind::Garbled, 'o', 'i', 1}, "sent O, received I, 1 bit"},
      {{0, TMarkKind::Garbled, '.', 'M', 4}, "sent \".\", received M, 4 bits"},
      {{0, TMarkKind::Missed, 'b', 0, 0}, "missed B"},
      {{0, TMarkKind::Missed, 0xB0, 0, 0}, "missed \"\xC2\xB0\""},
      {{0, TMarkKind::Extra, 0, 0xD8, 0}, "extra \xC3\x98"},
      {{0, TMarkKind::WrongShift, 'R', '4', 0}, "sent R, received 4 (wrong shift)"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkDescription(c.mark), c.text);
}

TEST(RunGoesOn, AcrossSpacesNotLineEndsNeverForGarbles) {
  const struct {
    TMarkKind kind;
    const char* gap;
    bool goesOn;
  } cases[] = {
      {TMarkKind::Missed, "", true},          {TMarkKind::Missed, "  _", true},
      {TMarkKind::Missed, "\n", false},       {TMarkKind::Missed, " \r ", false},
      {TMarkKind::Extra, " ", true},          {TMarkKind::WrongShift, "\xAB", true},
      {TMarkKind::WrongShift, "\r\n", false}, {TMarkKind::Garbled, "", false},
      {TMarkKind::None, "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunGoesOn(c.kind, c.gap), c.goesOn)
        << static_cast<int>(c.kind) << " over \"" << c.gap << "\"";
}

}  // namespace
}  // namespace varnock
