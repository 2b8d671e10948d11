#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "varnock/AlignmentFigures.h"
#include "varnock/BaudotTable.h"
#include "varnock/ErrorCount.h"
#include "varnock/Marks.h"
#include "varnock/TextToBaudot.h"

namespace varnock {
namespace {

TText Encode(std::string text) { return EncodeText(std::move(text)); }

TAlignmentFigures Figures(const TText& e, const TText& r) {
  return ComputeAlignmentFigures(AlignCodes(e.codes, r.codes), e, r);
}

TEST(AlignmentFigures, CountsBitsConfusionAndBursts) {
  // R Y R Y _ T H E _ Q U I C K against R Y T Y _ T H E _ Q U Z Z:
  // R->T garbled (10 ^ 16 = 26, 3 bits), I->Z and C->Z garbled (6 ^ 17 = 23, 4 bits;
  // 14 ^ 17 = 31, 5 bits), K missed.
  const TText e = Encode("RYRY THE QUICK"), r = Encode("RYTY THE QUZZ");
  const TAlignmentFigures f = Figures(e, r);
  EXPECT_EQ(f.expected, 12u);
  EXPECT_EQ(f.received, 11u);
  EXPECT_EQ(f.matched, 8u);
  EXPECT_EQ(f.garbled, 3u);
  EXPECT_EQ(f.missed, 1u);
  EXPECT_EQ(f.extra, 0u);
  EXPECT_EQ(f.errors, CountErrors(e.codes, r.codes, 0));
  EXPECT_EQ(f.garbledByBits, (std::array<std::size_t, 6>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(f.garbledBits, 12u);
  EXPECT_DOUBLE_EQ(f.garbledBitErrorRate, 12.0 / 15.0);
  EXPECT_EQ(f.confusion[10][16], 1u);  // R as T
  EXPECT_EQ(f.confusion[6][17], 1u);   // I as Z
  EXPECT_EQ(f.confusion[14][17], 1u);  // C as Z
  EXPECT_EQ(f.confusion[21][21], 2u);  // both Y matched
  EXPECT_EQ(f.missedByCode[15], 1u);   // K
  EXPECT_EQ(f.bursts, 2u);
  EXPECT_EQ(f.longestBurst, 3u);
  EXPECT_EQ(f.burstLengths, (std::vector<std::size_t>{0, 1, 0, 1}));
  EXPECT_EQ(f.wrongShift, 0u);
  // Codes alone give the same figures, without shifts to compare.
  const TAlignmentFigures codesOnly =
      ComputeAlignmentFigures(AlignCodes(e.codes, r.codes), e.codes, r.codes);
  EXPECT_EQ(codesOnly.confusion, f.confusion);
  EXPECT_EQ(codesOnly.burstLengths, f.burstLengths);
}

TEST(AlignmentFigures, BurstsRunOnAcrossExtrasAndStopAtMatches) {
  const struct {
    const char* expected;
    const char* received;
    std::vector<std::size_t> burstLengths;
  } cases[] = {
      {"ABCDEF", "ABCDEF", {0}},
      {"ABCDEF", "AXXDEF", {0, 0, 1}},          // B and C garbled in a row
      {"ABCDEF", "AXQQQXDEF", {0, 0, 1}},       // extras between them do not end the run
      {"ABCDEF", "AXCXEF", {0, 2}},             // a match between ends it
      {"ABCDEF", "", {0, 0, 0, 0, 0, 0, 1}},    // everything missed: one run of six
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " / " + c.received);
    EXPECT_EQ(Figures(Encode(c.expected), Encode(c.received)).burstLengths, c.burstLengths);
  }
}

TEST(AlignmentFigures, NoErrorsGiveEmptyFigures) {
  for (const char* text : {"", "RYRY"}) {
    const TAlignmentFigures f = Figures(Encode(text), Encode(text));
    EXPECT_EQ(f.errors, 0);
    EXPECT_EQ(f.garbledBitErrorRate, 0.0);
    EXPECT_EQ(f.bursts, 0u);
    EXPECT_EQ(f.longestBurst, 0u);
    EXPECT_EQ(f.burstLengths, std::vector<std::size_t>{0});
    EXPECT_EQ(f.cer95.low, 0.0);
  }
}

TEST(AlignmentFigures, AddUpToTheAlignmentOnRandomCodes) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    const unsigned alphabet = round % 2 ? 4 : 32;
    TByteArray e(rng() % 400), r(rng() % 400);
    for (auto& c : e) c = static_cast<std::uint8_t>(rng() % alphabet);
    for (auto& c : r) c = static_cast<std::uint8_t>(rng() % alphabet);
    const TAlignmentFigures f = ComputeAlignmentFigures(AlignCodes(e, r), e, r);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(f.errors, CountErrors(e, r, 0));
    std::size_t diagonal = 0, offDiagonal = 0;
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) (x == y ? diagonal : offDiagonal) += f.confusion[x][y];
    EXPECT_EQ(diagonal, f.matched);
    EXPECT_EQ(offDiagonal, f.garbled);
    EXPECT_EQ(std::accumulate(f.missedByCode.begin(), f.missedByCode.end(), std::size_t{0}), f.missed);
    EXPECT_EQ(f.garbledByBits[0], 0u);
    EXPECT_EQ(std::accumulate(f.garbledByBits.begin(), f.garbledByBits.end(), std::size_t{0}), f.garbled);
    std::size_t inBursts = 0, bursts = 0;
    for (std::size_t len = 0; len < f.burstLengths.size(); ++len)
      inBursts += len * f.burstLengths[len], bursts += f.burstLengths[len];
    EXPECT_EQ(inBursts, static_cast<std::size_t>(f.errors));
    EXPECT_EQ(bursts, f.bursts);
    if (!e.empty()) {
      const double cer = static_cast<double>(f.errors) / static_cast<double>(e.size());
      EXPECT_LE(f.cer95.low, cer);
      EXPECT_GE(f.cer95.high, cer);
    }
  }
}

TEST(AlignmentFigures, CountsCharactersReceivedInTheWrongShift) {
  const struct {
    const char* expected;
    const char* received;
    std::size_t wrongShift;
  } cases[] = {
      {"QWERTY", "123456", 6},
      {"QWERTY", "qwe456", 3},
      {"123", "123", 0},
      {"JS'", "'''", 2},       // typed J and S are letters, the apostrophe a figure
      {"JS", "sj", 0},         // both letters, though J and S share code 5
      {"P0", "0P", 2},         // P and 0 share code 22
      {"P", "0", 1},           // the digit zero is the figure of P
      {"P", "\xD8", 1},        // and so is its stand-in
      {"Z=", "\";", 1},        // " counts as +, the figure of Z; ; is = in both texts
      {"\xB0" "A", "\xB0-", 1},  // the null glyph has no shift
      {"R", "5", 0},           // a garble is never counted as a wrong shift
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " / " + c.received);
    const TText e = Encode(c.expected), r = Encode(c.received);
    const TAlignmentFigures f = Figures(e, r);
    EXPECT_EQ(f.wrongShift, c.wrongShift);
    EXPECT_EQ(f.errors, CountErrors(e.codes, r.codes, 0));
  }

  // The received characters themselves, for marking them.
  const TText e = Encode("THE FOX"), r = Encode("TH3 F9X");
  std::vector<std::size_t> marked;
  for (const TCharacterMark& m : MarkCharacters(AlignCodes(e.codes, r.codes), e, r).received)
    if (m.kind == TMarkKind::WrongShift) marked.push_back(m.character);
  EXPECT_EQ(marked, (std::vector<std::size_t>{2, 5}));
}

TEST(AlignmentFigures, RejectListsOfTheWrongLength) {
  const TByteArray e = {1, 2}, r = {1};
  const TAlignment a = AlignCodes(e, r);
  EXPECT_THROW(ComputeAlignmentFigures(a, TByteArray{1}, r), std::invalid_argument);
  EXPECT_THROW(ComputeAlignmentFigures(a, e, TByteArray{}), std::invalid_argument);
  EXPECT_THROW(ComputeAlignmentFigures(a, Encode("E"), Encode("E")), std::invalid_argument);
  EXPECT_NO_THROW(ComputeAlignmentFigures(a, Encode("EX"), Encode("E")));
}

TEST(BaudotGlyphs, ShiftOfCharacter) {
  const struct {
    unsigned char byte;
    TShift shift;
  } cases[] = {
      {'A', TShift::Letters}, {'z', TShift::Letters}, {'J', TShift::Letters},
      {'s', TShift::Letters}, {'\'', TShift::Figures}, {'3', TShift::Figures},
      {'0', TShift::Figures}, {0xD8, TShift::Figures}, {'"', TShift::Figures},
      {';', TShift::Figures}, {'.', TShift::Figures},  {'=', TShift::Figures},
      {0xB0, TShift::None},   {'|', TShift::None},     {'_', TShift::None},
      {' ', TShift::None},    {0xAB, TShift::None},    {'@', TShift::None},
      {0xE9, TShift::None},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftOfCharacter(c.byte), c.shift) << int(c.byte);
}

TEST(BaudotGlyphs, GlyphsLabelsAndBits) {
  EXPECT_EQ(GlyphOfCode(10, TShift::Letters), 'R');
  EXPECT_EQ(GlyphOfCode(10, TShift::Figures), '4');
  EXPECT_EQ(GlyphOfCode(10, TShift::None), 'R');
  EXPECT_EQ(static_cast<unsigned char>(GlyphOfCode(22, TShift::Figures)), 0xD8);
  EXPECT_EQ(CodeLabel(0), "NUL");
  EXPECT_EQ(CodeLabel(4), "SP");
  EXPECT_EQ(CodeLabel(16), "T/5");
  EXPECT_EQ(CodeLabel(22), "P/0");
  EXPECT_EQ(CodeLabel(31), "LTRS");

  // Every label distinct, printable ASCII, and led by the code's letters glyph
  // wherever the code prints one.
  std::set<std::string_view> labels;
  for (std::uint8_t code = 0; code < 32; ++code) {
    const std::string_view label = CodeLabel(code);
    labels.insert(label);
    for (const char ch : label) EXPECT_TRUE(ch > ' ' && ch < 127) << int(code);
    if (label.size() == 3 && label[1] == '/') {
      EXPECT_EQ(label[0], GlyphOfCode(code, TShift::Letters));
    }
  }
  EXPECT_EQ(labels.size(), 32u);

  EXPECT_EQ(DifferingBits(10, 16), 3);
  EXPECT_EQ(DifferingBits(0, 31), 5);
  EXPECT_EQ(DifferingBits(7, 7), 0);
}

TEST(WilsonInterval, MatchesPublishedValues) {
  const struct {
    std::size_t errors, trials;
    double low, high;
  } cases[] = {
      {0, 10, 0.0, 0.277533},      {5, 10, 0.236593, 0.763407}, {10, 10, 0.722467, 1.0},
      {1, 904, 0.000195, 0.006239}, {10, 904, 0.006020, 0.020242}, {3, 4, 0.300642, 0.954413},
      {0, 0, 0.0, 1.0},
  };
  for (const auto& c : cases) {
    const TInterval i = WilsonInterval(c.errors, c.trials);
    EXPECT_NEAR(i.low, c.low, 1e-6) << c.errors << "/" << c.trials;
    EXPECT_NEAR(i.high, c.high, 1e-6) << c.errors << "/" << c.trials;
  }
  // The ends are exact, not merely close.
  EXPECT_EQ(WilsonInterval(0, 7).low, 0.0);
  EXPECT_EQ(WilsonInterval(7, 7).high, 1.0);
}

}  // namespace
}  // namespace varnock
