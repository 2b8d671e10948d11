#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "varnock/Alignment.h"
#include "varnock/BaudotTable.h"
#include "varnock/DefaultText.h"
#include "varnock/ErrorCount.h"
#include "lcs/Lcs.h"
#include "varnock/TextToBaudot.h"

namespace varnock {
namespace {

TByteArray Codes(std::string_view text) {
  TBaudotLookup lookup;
  InitBaudotLookup(lookup);
  return TextToBaudot(text, lookup);
}

// Everything an alignment promises, checked from its parts: every code classified
// once, the k-th paired code of each side paired with each other and the fates true to
// the codes, the matches a longest common subsequence, and no stretch between matches
// left with both a miss and an extra (those must have been paired as a garble).
void ExpectConsistent(const TByteArray& e, const TByteArray& r, const TAlignment& a,
                      const std::string& label) {
  SCOPED_TRACE(label);
  ASSERT_EQ(a.expectedFate.size(), e.size());
  ASSERT_EQ(a.receivedFate.size(), r.size());

  // The pairs, as the order rule makes them: the k-th unmissed with the k-th non-extra.
  std::vector<std::size_t> pairedE, pairedR;
  for (std::size_t i = 0; i < e.size(); ++i)
    if (a.expectedFate[i] != TExpectedFate::Missed) pairedE.push_back(i);
  for (std::size_t j = 0; j < r.size(); ++j)
    if (a.receivedFate[j] != TReceivedFate::Extra) pairedR.push_back(j);
  ASSERT_EQ(pairedE.size(), pairedR.size());
  std::size_t matched = 0, garbled = 0;
  for (std::size_t k = 0; k < pairedE.size(); ++k) {
    const std::size_t i = pairedE[k], j = pairedR[k];
    const bool same = ((e[i] ^ r[j]) & 31) == 0;
    ASSERT_EQ(a.expectedFate[i], same ? TExpectedFate::Matched : TExpectedFate::Garbled) << i;
    ASSERT_EQ(a.receivedFate[j], same ? TReceivedFate::Matched : TReceivedFate::Garbled) << j;
    (same ? matched : garbled)++;
  }
  EXPECT_EQ(a.matched, matched);
  EXPECT_EQ(a.garbled, garbled);
  EXPECT_EQ(a.missed, e.size() - pairedE.size());
  EXPECT_EQ(a.extra, r.size() - pairedR.size());
  EXPECT_EQ(matched, lcs::Length(r, e));

  // Walk the stretches between matches.
  std::size_t i = 0, j = 0;
  while (i < e.size() || j < r.size()) {
    bool miss = false, surplus = false;
    while (i < e.size() && a.expectedFate[i] != TExpectedFate::Matched)
      miss |= a.expectedFate[i++] == TExpectedFate::Missed;
    while (j < r.size() && a.receivedFate[j] != TReceivedFate::Matched)
      surplus |= a.receivedFate[j++] == TReceivedFate::Extra;
    EXPECT_FALSE(miss && surplus) << "unpaired miss and extra in the stretch before " << i;
    ++i, ++j;
  }

  // The steps read both sides once each, in order, pairing as above.
  std::size_t nextE = 0, nextR = 0, pair = 0;
  for (const TAlignmentStep& s : AlignmentSteps(a)) {
    using K = TAlignmentStep::TKind;
    const bool hasExpected = s.kind != K::Extra, hasReceived = s.kind != K::Miss;
    ASSERT_EQ(s.expected, hasExpected ? nextE++ : NoPartner);
    ASSERT_EQ(s.received, hasReceived ? nextR++ : NoPartner);
    if (hasExpected && hasReceived) {
      ASSERT_EQ(s.expected, pairedE[pair]);
      ASSERT_EQ(s.received, pairedR[pair++]);
      ASSERT_EQ(s.kind == K::Match, ((e[s.expected] ^ r[s.received]) & 31) == 0);
    }
  }
  EXPECT_EQ(nextE, e.size());
  EXPECT_EQ(nextR, r.size());
}

TEST(AlignCodes, AgreesWithTheCountOnRandomCodes) {
  std::mt19937 rng(2024);
  // Lengths from tiny (the direct table) to a few thousand (several levels of
  // splitting), lopsided both ways, over alphabets from two codes to all 32.
  const std::size_t sizes[][2] = {{0, 5},    {5, 0},     {1, 40},    {40, 1},   {7, 9},
                                  {60, 70},  {150, 130}, {500, 40},  {40, 500}, {700, 700},
                                  {3000, 2500}, {1200, 3100}};
  int round = 0;
  for (const unsigned alphabet : {2u, 3u, 4u, 32u}) {
    for (const auto& size : sizes) {
      for (int rep = 0; rep < 3; ++rep, ++round) {
        TByteArray e(size[0]), r(size[1]);
        for (auto& c : e) c = static_cast<std::uint8_t>(rng() % alphabet);
        for (auto& c : r) c = static_cast<std::uint8_t>(rng() % alphabet);
        const TAlignment a = AlignCodes(e, r);
        const std::string label = "round " + std::to_string(round) + " alphabet " +
                                  std::to_string(alphabet) + " sizes " + std::to_string(e.size()) +
                                  "x" + std::to_string(r.size());
        ASSERT_EQ(a.errors(), CountErrors(e, r, 0)) << label;
        ExpectConsistent(e, r, a, label);
      }
    }
  }
}

// The count compares codes by their five bits; the alignment must pair by the same rule
// (bytes above 31 are what a caller's own table may leave in the upper bits).
TEST(AlignCodes, ComparesCodesByTheirFiveBitsAsTheCountDoes) {
  std::mt19937 rng(7);
  for (const std::size_t n : {10u, 300u, 2000u}) {
    TByteArray e(n);
    for (auto& c : e) c = static_cast<std::uint8_t>(rng() % 6);
    TByteArray r;
    for (const std::uint8_t c : e) {
      if (rng() % 10 == 0) continue;                                   // dropped
      const std::uint8_t code = rng() % 10 == 0 ? rng() % 6 : c;       // garbled
      r.push_back(static_cast<std::uint8_t>(code | (rng() % 7) << 5));  // upper bits, never NoCode
    }
    for (const bool unknowns : {false, true}) {
      if (unknowns) r.insert(r.begin() + static_cast<std::ptrdiff_t>(r.size() / 2), NoCode);
      const std::string label = std::to_string(n) + (unknowns ? " codes, with NoCode" : " codes");
      const TAlignment a = AlignCodes(e, r);
      ASSERT_EQ(a.errors(), CountErrors(e, r, 0)) << label;
      ExpectConsistent(e, r, a, label);
    }
  }
}

// A copy of the codes with the errors of a noisy link: garbled, dropped and inserted
// codes at the given per-mille rates.
TByteArray Mutate(const TByteArray& sent, std::mt19937& rng, unsigned garblePm, unsigned dropPm,
                  unsigned insertPm) {
  TByteArray out;
  const auto randomCode = [&] { return static_cast<std::uint8_t>(rng() % 32); };
  for (const std::uint8_t c : sent) {
    while (rng() % 1000 < insertPm) out.push_back(randomCode());
    const unsigned roll = rng() % 1000;
    if (roll < dropPm) continue;
    out.push_back(roll < dropPm + garblePm ? static_cast<std::uint8_t>(c ^ (1u << (rng() % 5))) : c);
  }
  return out;
}

TEST(AlignCodes, AgreesWithTheCountOnMutatedTexts) {
  const TByteArray message = Codes(
      "CQ CQ DE DL1ABC DL1ABC PSE K\n"
      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890 RYRYRYRY\n"
      "WX HR SUNNY 22 DEG WIND 270/15 QRU? 73 ES GL SK\n");
  TByteArray text;
  const TByteArray defaultText = Codes(DefaultExpectedText);
  for (int k = 0; k < 3; ++k) {
    text.insert(text.end(), message.begin(), message.end());
    text.insert(text.end(), defaultText.begin(), defaultText.end());
  }
  std::mt19937 rng(99);
  const unsigned rates[][3] = {{0, 0, 0}, {20, 10, 30}, {100, 50, 50}, {0, 300, 0}, {0, 0, 500},
                               {400, 200, 200}};
  for (const auto& rate : rates) {
    const TByteArray received = Mutate(text, rng, rate[0], rate[1], rate[2]);
    const TAlignment a = AlignCodes(text, received);
    const std::string label = "rates " + std::to_string(rate[0]) + "/" + std::to_string(rate[1]) +
                              "/" + std::to_string(rate[2]);
    ASSERT_EQ(a.errors(), CountErrors(text, received, 0)) << label;
    ExpectConsistent(text, received, a, label);
  }
}

// Fates written one character per code: expected = matched, ~ garbled, - missed;
// received = matched, ~ garbled, + extra.
std::string ExpectedFates(const TAlignment& a) {
  std::string s;
  for (const TExpectedFate f : a.expectedFate)
    s += f == TExpectedFate::Matched ? '=' : f == TExpectedFate::Garbled ? '~' : '-';
  return s;
}

std::string ReceivedFates(const TAlignment& a) {
  std::string s;
  for (const TReceivedFate f : a.receivedFate)
    s += f == TReceivedFate::Matched ? '=' : f == TReceivedFate::Garbled ? '~' : '+';
  return s;
}

TEST(AlignCodes, ClassifiesHandMadeCases) {
  const struct {
    const char* name;
    const char* expected;
    const char* received;
    const char* expectedFates;
    const char* receivedFates;
  } cases[] = {
      {"identical", "RYRY", "ryry", "====", "===="},
      {"garble", "RYRY", "RYTY", "==~=", "==~="},
      {"miss", "ABC", "AC", "=-=", "=="},
      {"extra run", "ABC", "AXXXBC", "===", "=+++=="},
      {"lost shift is no error", "QWERTY", "123456", "======", "======"},
      {"burst of three", "THE QUICK BROWN", "THE QUZZ BROWN", "=====~~-=====", "=====~~====="},
      {"more misses than extras", "ABCDE", "AXE", "=~--=", "=~="},
      {"more extras than misses", "ABE", "AXYZE", "=~=", "=~++="},
      {"noise before the message", "ABC", "XYZQBC", "~==", "+++~=="},
      {"noise after the message", "ABC", "ABXYZ", "==~", "==~++"},
      {"nothing in common", "ABC", "XY", "~~-", "~~"},
      {"expected empty", "", "ABC", "", "+++"},
      {"received empty", "ABC", "", "---", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TByteArray e = Codes(c.expected), r = Codes(c.received);
    const TAlignment a = AlignCodes(e, r);
    EXPECT_EQ(ExpectedFates(a), c.expectedFates);
    EXPECT_EQ(ReceivedFates(a), c.receivedFates);
    EXPECT_EQ(a.errors(), CountErrors(e, r, 0));
    ExpectConsistent(e, r, a, c.name);
  }
}

TEST(AlignCodes, GarblesPairWithTheirCopiesInOrder) {
  using K = TAlignmentStep::TKind;
  const auto kinds = [](const char* e, const char* r) {
    std::vector<K> out;
    for (const auto& s : AlignmentSteps(AlignCodes(Codes(e), Codes(r)))) out.push_back(s.kind);
    return out;
  };
  // ABCDE against AXE: B is carried by X, C and D are missed.
  EXPECT_EQ(kinds("ABCDE", "AXE"), (std::vector<K>{K::Match, K::Garble, K::Miss, K::Miss, K::Match}));
  EXPECT_EQ(kinds("ABCE", "AXYE"), (std::vector<K>{K::Match, K::Garble, K::Garble, K::Match}));
  EXPECT_EQ(kinds("AB", "XYB"), (std::vector<K>{K::Extra, K::Garble, K::Match}));
}

TEST(AlignCodes, StepsRejectFatesOutOfStep) {
  // A hand-broken alignment: the first expected code claims a match, its partner a garble.
  TAlignment a = AlignCodes(TByteArray{1, 3}, TByteArray{1, 3});
  a.receivedFate[0] = TReceivedFate::Garbled;
  EXPECT_THROW(AlignmentSteps(a), std::invalid_argument);
  a = AlignCodes(TByteArray{1, 3}, TByteArray{1, 3});
  a.receivedFate[1] = TReceivedFate::Extra;  // one pair too few on the received side
  EXPECT_THROW(AlignmentSteps(a), std::invalid_argument);
}

}  // namespace
}  // namespace varnock
