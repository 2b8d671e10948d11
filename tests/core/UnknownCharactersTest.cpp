// Printed characters without a Baudot code, kept as NoCode: garbled where they stand for a
// sent character, extra otherwise, never a match; the count agrees with the plain program.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "reference/TwoRowCount.h"
#include "varnock/AlignmentFigures.h"
#include "varnock/ErrorCount.h"
#include "varnock/Marks.h"
#include "varnock/TextToBaudot.h"

namespace varnock {
namespace {

TEST(UnknownCharacters, EncodingKeepsThemOnlyWhenAsked) {
  EXPECT_THROW(EncodeText("RY^Y"), TBaudotError);
  const TText kept = EncodeText("RY^Y @", TUnknownCharacters::Keep);
  EXPECT_EQ(kept.codes, (TByteArray{10, 21, NoCode, 21, NoCode}));
  EXPECT_EQ(TextToBaudotKeepingUnknown("RY^Y @"), kept.codes);
  EXPECT_TRUE(IsCountedCharacter('^', TUnknownCharacters::Keep));
  EXPECT_FALSE(IsCountedCharacter('^'));
  EXPECT_FALSE(IsCountedCharacter(' ', TUnknownCharacters::Keep));
}

TEST(UnknownCharacters, GarbledWhereTheyStandForASentCharacterExtraOtherwise) {
  const struct {
    const char* expected;
    const char* received;
    std::size_t garbled, extra, unknownGarbled;
  } cases[] = {
      {"RYRY", "RYR^", 1, 0, 1},        // ^ printed for the last Y
      {"RYRY", "RY^RY", 0, 1, 0},       // printed in excess
      {"RYRY", "^RYRY", 0, 1, 0},       // noise before the text stays extra
      {"RYRY", "RY^^", 2, 0, 2},        // two stand-ins for R and Y
      {"RYRY", "RYTY^", 1, 1, 0},       // a real garble, then an extra stand-in
      {"", "^^", 0, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " / " + c.received);
    const TText e = EncodeText(c.expected), r = EncodeText(c.received, TUnknownCharacters::Keep);
    const TAlignment a = AlignCodes(e.codes, r.codes);
    EXPECT_EQ(a.errors(), CountErrors(e.codes, r.codes, 0));
    const TAlignmentFigures f = ComputeAlignmentFigures(a, e, r);
    EXPECT_EQ(f.garbled, c.garbled);
    EXPECT_EQ(f.extra, c.extra);
    EXPECT_EQ(f.unknownGarbled, c.unknownGarbled);
    std::size_t unknown = 0;
    for (const char ch : std::string(c.received)) unknown += ch == '^';
    EXPECT_EQ(f.unknown, unknown);
    std::size_t byBits = 0;
    for (const std::size_t n : f.garbledByBits) byBits += n;
    EXPECT_EQ(byBits + f.unknownGarbled, f.garbled);
  }
  // What the marks say of one.
  const TText e = EncodeText("RYRY"), r = EncodeText("RYR^", TUnknownCharacters::Keep);
  const TComparisonMarks m = MarkCharacters(AlignCodes(e.codes, r.codes), e, r);
  ASSERT_EQ(m.received.size(), 1u);
  EXPECT_EQ(m.received[0].character, 3u);
  EXPECT_EQ(MarkDescription(m.received[0]), "sent Y, received \"^\" (no code)");
}

TEST(UnknownCharacters, CountAgreesWithTheTwoRowProgramOnRandomCodes) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    TByteArray e(rng() % 120), r(rng() % 140);
    const unsigned alphabet = round % 3 ? 32 : 3;
    for (auto& c : e) c = static_cast<std::uint8_t>(rng() % alphabet);
    for (auto& c : r) c = rng() % 5 == 0 ? NoCode : static_cast<std::uint8_t>(rng() % alphabet);
    for (std::uint8_t set : {0, 1})
      ASSERT_EQ(CountErrors(e, r, set), reference::CountErrorsTwoRow(e, r, set)) << "round " << round;
    ASSERT_EQ(AlignCodes(e, r).errors(), CountErrors(e, r, 0)) << "round " << round;
  }
  EXPECT_THROW(CountErrors(TByteArray{NoCode}, TByteArray{}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace varnock
