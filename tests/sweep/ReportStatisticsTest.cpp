// The report's statistics against values worked out by hand: pooled Wilson intervals, the
// 1 % and 5 % crossings, and the paired bootstrap, whose few-recording cases can be
// enumerated and whose many-recording case must agree with the normal approximation; and
// printers of random letters, which the verdict must never call better.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Random.h"
#include "report/Statistics.h"
#include "varnock/Comparison.h"
#include "varnock/TextToBaudot.h"

namespace varnock::sweep::report {
namespace {

TEST(ReportStatistics, PoolsSeedsBySummingErrorsAndCharacters) {
  // 3 of 100 and 5 of 200 are 8 of 300, not the mean of 3 % and 2.5 %.
  const std::vector<TCounts> seeds = {{100, 3}, {200, 5}};
  const TPooled pooled = Pool(seeds);
  EXPECT_EQ(pooled.counts.chars, 300u);
  EXPECT_EQ(pooled.counts.errors, 8);
  // Wilson, z = 1.96: (p + z²/2n ± z sqrt(p(1-p)/n + z²/4n²)) / (1 + z²/n) with p = 8/300.
  EXPECT_NEAR(pooled.cer95.low, 0.0135730698, 1e-9);
  EXPECT_NEAR(pooled.cer95.high, 0.0517289430, 1e-9);

  // No errors in 904 characters: the interval starts at 0 and ends at z²/(n + z²).
  const std::vector<TCounts> clean = {{904, 0}};
  EXPECT_EQ(Pool(clean).cer95.low, 0.0);
  EXPECT_NEAR(Pool(clean).cer95.high, 0.0042314203, 1e-9);
}

struct TCrossingCase {
  const char* name;
  std::vector<TCurvePoint> points;  // CER = errors / 1000
  double threshold;
  TCrossing::TKind kind;
  double x;  // for Crossed
  TDirection direction = TDirection::Falling;
};

std::vector<TCurvePoint> Curve(std::initializer_list<std::pair<double, int>> points) {
  std::vector<TCurvePoint> curve;
  for (const auto& [snr, errors] : points) curve.push_back({snr, {1000, errors}});
  return curve;
}

TEST(ReportStatistics, CrossingsInterpolateLogCerBetweenTheBracketingPoints) {
  using K = TCrossing::TKind;
  const TCrossingCase cases[] = {
      // log10 CER goes from -1 to -3 over 10 dB: -2 halfway, log10 0.05 at 0.30103 of the way / 2.
      {"OnePercent", Curve({{-10, 100}, {0, 1}}), 0.01, K::Crossed, -5},
      {"FivePercent", Curve({{-10, 100}, {0, 1}}), 0.05, K::Crossed, -8.494850022},
      // The last fall through the level counts: 0.5 % at -5 dB is followed by 2 % at 0 dB.
      // From log10 0.02 = -1.69897 to -3 over 5 dB: 0.30103 / 1.30103 of the way.
      {"LastFallCounts", Curve({{-10, 200}, {-5, 5}, {0, 20}, {5, 1}}), 0.01, K::Crossed, 1.156891066},
      // A CER of 0 is half an error in 1000: log10 0.0005 = -3.30103.
      {"ZeroIsHalfAnError", Curve({{0, 20}, {5, 0}}), 0.01, K::Crossed, 0.939509124},
      // Exactly at the level counts as fallen to it.
      {"ExactlyAtTheLevel", Curve({{0, 100}, {10, 10}}), 0.01, K::Crossed, 10},
      {"StillAboveAtTheTop", Curve({{-10, 500}, {0, 200}, {10, 11}}), 0.01, K::NotReached, 0},
      {"BelowEverywhere", Curve({{-10, 10}, {0, 0}}), 0.01, K::Everywhere, 0},
      {"NothingMeasured", {}, 0.01, K::NoData, 0},
      // Rising with x (an interferer's level): the easy end is the lowest value, and the
      // crossing the value below which the CER stays at or below the level.
      {"RisingOnePercent", Curve({{-10, 1}, {0, 100}}), 0.01, K::Crossed, -5, TDirection::Rising},
      // The first rise through the level counts: 2 % at -5 is followed by 0.5 % at 0.
      // From log10 0.02 at -5 to -3 at -10: 0.30103 / 1.30103 of the 5 dB below -5.
      {"RisingFirstRiseCounts", Curve({{-10, 1}, {-5, 20}, {0, 5}, {5, 200}}), 0.01, K::Crossed, -6.156891066,
       TDirection::Rising},
      {"RisingAboveAtTheLowest", Curve({{-10, 20}, {0, 300}}), 0.01, K::NotReached, 0, TDirection::Rising},
      {"RisingBelowEverywhere", Curve({{-10, 0}, {0, 10}}), 0.01, K::Everywhere, 0, TDirection::Rising},
      {"RisingNothingMeasured", {}, 0.01, K::NoData, 0, TDirection::Rising},
  };
  for (const TCrossingCase& c : cases) {
    const TCrossing crossing = FindCrossing(c.points, c.threshold, c.direction);
    EXPECT_EQ(crossing.kind, c.kind) << c.name;
    if (c.kind == K::Crossed) {
      EXPECT_NEAR(crossing.x, c.x, 1e-6) << c.name;
    }
  }
}

TEST(ReportStatistics, ACrossingNextToAZeroOverFewCharactersStaysBetweenItsPoints) {
  // Half an error in 20 characters is 2.5 %, above the 1 % level: the crossing cannot be
  // placed beyond the point that is at 0.
  const std::vector<TCurvePoint> points = {{0, {20, 5}}, {5, {20, 0}}};
  const TCrossing crossing = FindCrossing(points, 0.01);
  ASSERT_EQ(crossing.kind, TCrossing::TKind::Crossed);
  EXPECT_DOUBLE_EQ(crossing.x, 5);
}

TEST(ReportStatistics, PairedBootstrapOfTwoRecordingsTakesTheValuesOfItsResamples) {
  // Two recordings give three resamples: {1,1}, {1,2} and {2,2}, a quarter, half and a
  // quarter of the time; far more than 2.5 % each, so the ends are the two extremes.
  // Recording 1: 100 characters, A 20 errors, B 10: difference 10 / 100 = 0.1.
  // Recording 2: 300 characters, A 15, B 0: 15 / 300 = 0.05; both: 25 / 400 = 0.0625.
  const std::vector<TPair> pairs = {{100, 20, 10}, {300, 15, 0}};
  const TPairedResult r = ComparePaired(pairs);
  EXPECT_EQ(r.recordings, 2u);
  EXPECT_DOUBLE_EQ(r.cerA, 35.0 / 400);
  EXPECT_DOUBLE_EQ(r.cerB, 10.0 / 400);
  EXPECT_DOUBLE_EQ(r.difference, 0.0625);
  ASSERT_TRUE(r.interval);
  EXPECT_DOUBLE_EQ(r.interval->low, 0.05);
  EXPECT_DOUBLE_EQ(r.interval->high, 0.1);
  EXPECT_EQ(r.verdict, TVerdict::BBetter);  // B has fewer errors everywhere

  // One recording where A is better and one where they agree: the interval reaches 0.
  const std::vector<TPair> mixed = {{100, 0, 10}, {100, 5, 5}};
  const TPairedResult m = ComparePaired(mixed);
  ASSERT_TRUE(m.interval);
  EXPECT_DOUBLE_EQ(m.interval->low, -0.1);
  EXPECT_DOUBLE_EQ(m.interval->high, 0.0);
  EXPECT_EQ(m.verdict, TVerdict::CannotTell);

  // The same in A's favour everywhere.
  const std::vector<TPair> aBetter = {{100, 0, 10}, {100, 1, 5}};
  EXPECT_EQ(ComparePaired(aBetter).verdict, TVerdict::ABetter);
}

// Extra printed characters are free in the count, but a decoder does not win the
// comparison by printing more: "better" needs the CER and the CER with extra characters
// counted as errors both lower. Two recordings give the extremes as the interval's ends.
TEST(ReportStatistics, AVerdictIsNotWonByPrintingMore) {
  struct Case {
    const char* name;
    std::vector<TPair> pairs;  // chars, errors A, errors B, extra A, extra B
    TVerdict verdict;
    double withExtraLow, withExtraHigh;
  };
  const Case cases[] = {
      // A prints 1000 junk characters around a perfect copy; B misses a quarter and prints none.
      {"junk printer", {{100, 0, 30, 1000, 0}, {100, 0, 20, 1000, 0}}, TVerdict::AFewerErrorsMoreExtra, 9.7, 9.8},
      // A copies better and prints a little more: still better once the extra counts.
      {"a little more", {{100, 0, 30, 2, 0}, {100, 2, 20, 3, 0}}, TVerdict::ABetter, -0.28, -0.15},
      // The same, the other way round.
      {"b prints junk", {{100, 30, 0, 0, 500}, {100, 20, 0, 0, 400}}, TVerdict::BFewerErrorsMoreExtra, -4.7, -3.8},
      // Equal extra printing changes nothing.
      {"same extra", {{100, 0, 30, 7, 7}, {100, 2, 20, 1, 1}}, TVerdict::ABetter, -0.3, -0.18},
  };
  for (const Case& c : cases) {
    const TPairedResult r = ComparePaired(c.pairs);
    EXPECT_EQ(r.verdict, c.verdict) << c.name;
    ASSERT_TRUE(r.withExtraInterval) << c.name;
    EXPECT_NEAR(r.withExtraInterval->low, c.withExtraLow, 1e-12) << c.name;
    EXPECT_NEAR(r.withExtraInterval->high, c.withExtraHigh, 1e-12) << c.name;
  }
  // The pooled figures beside it.
  const TPairedResult junk = ComparePaired(cases[0].pairs);
  EXPECT_DOUBLE_EQ(junk.extraA, 10.0);
  EXPECT_DOUBLE_EQ(junk.extraB, 0.0);
  EXPECT_DOUBLE_EQ(junk.withExtraDifference, (2000.0 - 50) / 200);
}

TEST(ReportStatistics, OneRecordingHasNoIntervalAndCannotTell) {
  const std::vector<TPair> one = {{900, 0, 400}};
  const TPairedResult r = ComparePaired(one);
  EXPECT_DOUBLE_EQ(r.difference, -400.0 / 900);
  EXPECT_FALSE(r.interval);
  EXPECT_EQ(r.verdict, TVerdict::CannotTell);
}

TEST(ReportStatistics, PairedBootstrapOfManyRecordingsMatchesTheNormalApproximation) {
  // 60 recordings of 1000 characters whose differences are -3, 0, 3, 6 and 9 errors in
  // turn: mean 3 / 1000, population standard deviation sqrt(18) / 1000. The mean of 60
  // resampled values spreads by sd / sqrt(60); the percentile interval lies within a few
  // per cent of mean ± 1.96 of that.
  std::vector<TPair> pairs;
  for (int k = 0; k < 60; ++k) pairs.push_back({1000, 20 + (k % 5) * 3 - 3, 20});
  const TPairedResult r = ComparePaired(pairs);
  const double mean = 0.003, half = 1.959964 * std::sqrt(18.0) / 1000 / std::sqrt(60.0);
  ASSERT_TRUE(r.interval);
  EXPECT_DOUBLE_EQ(r.difference, mean);
  EXPECT_NEAR(r.interval->low, mean - half, 0.08 * half);
  EXPECT_NEAR(r.interval->high, mean + half, 0.08 * half);
  EXPECT_EQ(r.verdict, TVerdict::BBetter);

  // Reproducible: the generator starts afresh at its seed for every comparison; another
  // seed draws other resamples.
  const TPairedResult again = ComparePaired(pairs);
  EXPECT_EQ(again.interval->low, r.interval->low);
  EXPECT_EQ(again.interval->high, r.interval->high);
  const TPairedResult otherSeed = ComparePaired(pairs, {10000, 2});
  EXPECT_NE(std::pair(otherSeed.interval->low, otherSeed.interval->high),
            std::pair(r.interval->low, r.interval->high));
}

TEST(ReportStatistics, ChanceMatchesAreThoseOfThePrintoutsOwnCharactersInAnyOrder) {
  const TByteArray sent = EncodeText("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG").codes;
  const auto codes = [](const std::string& text) { return EncodeText(text, TUnknownCharacters::Keep).codes; };
  std::string alphabets;
  for (int k = 0; k < 10; ++k) alphabets += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  struct Case {
    const char* name;
    TByteArray printed;
    double low, high;  // the chance matches lie in low..high
  };
  const Case cases[] = {
      {"nothing printed", {}, 0, 0},
      // One letter over and over is the same in every order: its 4 matches are all chance.
      {"one letter", codes("OOOOOOOOOO"), 4, 4},
      // A letter the text does not have matches nothing in any order.
      {"unknown characters", codes("@@@@"), 0, 0},
      // The text itself, shuffled, keeps more than its commonest letter (O, 4 times) of
      // its 35 letters in order by chance, but less than half.
      {"the text", sent, 5, 17.5},
      // Printing more matches more by chance: two alphabets some of the text, ten most of it.
      {"two alphabets", codes(alphabets.substr(0, 52)), 10, 21},
      {"ten alphabets", codes(alphabets), 22, 35},
  };
  for (const Case& c : cases) {
    const double chance = ChanceMatches(sent, c.printed);
    EXPECT_GE(chance, c.low) << c.name;
    EXPECT_LE(chance, c.high) << c.name;
    // The shuffles are seeded, and depend on what was printed, not on its order.
    TByteArray reversed(c.printed.rbegin(), c.printed.rend());
    EXPECT_EQ(ChanceMatches(sent, reversed), chance) << c.name;
  }
  EXPECT_EQ(ChanceMatches({}, codes("THE")), 0);

  // One more printed character adds one match at most to every shuffle, so the mean
  // moves by 0 to 1: two decoders' printouts that differ by a few characters have chance
  // matches that differ by about as few, not by the spread of the shuffles.
  const TChanceSettings meanOnly{20, 0, 1};
  const TByteArray printed = codes("QZTHE QUICK BROWN FOX JUMPS OVER THE LAZY DOGXXJ");
  for (std::size_t k = 1; k < printed.size(); ++k) {
    const double shorter = ChanceMatches(sent, TByteArray(printed.begin(), printed.begin() + k), meanOnly);
    const double longer = ChanceMatches(sent, TByteArray(printed.begin(), printed.begin() + k + 1), meanOnly);
    EXPECT_GE(longer, shorter) << k;
    EXPECT_LE(longer, shorter + 1) << k;
  }
}

// A printer that ignores the audio and prints random letters, sparse or heavy, is never
// called better than a decoder that prints nothing, nor than one that copies part of the
// text; a decoder that copies part of it is called better than one that prints nothing.
// Printers draw their letters evenly from the alphabet, or from the text's own letters.
namespace chance {

constexpr const char* kSent =
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n"
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n"
    "RTTY TEST DE DL1ABC: 599/001, 45.45 BD (170 HZ) QSL? 73\n";

// `count` letters drawn from `letters`.
std::string RandomLetters(TXoshiro256& random, const std::string& letters, std::size_t count) {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) text += letters[random.Next() % letters.size()];
  return text;
}

// Each sent character kept with probability `kept`, else garbled or left out, half and half.
std::string Copy(TXoshiro256& random, const std::string& sent, double kept) {
  std::string text;
  for (const char c : sent) {
    const double u = random.Uniform();
    if (c == ' ' || c == '\n' || u < kept) text += c;
    else if (u < (1 + kept) / 2) text += static_cast<char>('A' + random.Next() % 26);
  }
  return text;
}

struct TScored {
  std::size_t chars = 0;
  std::int64_t errors = 0, extra = 0;
  double chance = 0;
};

TScored Score(const TText& sent, const std::string& printout) {
  TCompareOptions options;
  options.figures = true;
  const TText printed = EncodeText(printout, TUnknownCharacters::Keep);
  const TComparison c = Compare(sent, printed, options);
  return {c.score.chars, c.score.errors, static_cast<std::int64_t>(c.figures->extra),
          ChanceMatches(sent.codes, printed.codes)};
}

TPairedResult CompareOver(const std::vector<TScored>& a, const std::vector<TScored>& b) {
  std::vector<TPair> pairs;
  for (std::size_t k = 0; k < a.size(); ++k)
    pairs.push_back({a[k].chars, a[k].errors, b[k].errors, a[k].extra, b[k].extra, a[k].chance, b[k].chance});
  return ComparePaired(pairs);
}

}  // namespace chance

TEST(ReportStatistics, RandomLettersAreNeverBetterThanNothingNorThanACopy) {
  using namespace chance;
  const TText sent = EncodeText(kSent);
  const std::size_t recordings = 8;
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string ownLetters;
  for (const char c : std::string(kSent))
    if (c != ' ' && c != '\n') ownLetters += c;

  // The opponents: nothing printed, and copies that keep 30 %, 60 % and 90 % of the text
  // (decoders at a low, middling and good SNR).
  std::vector<std::pair<std::string, std::vector<TScored>>> opponents = {{"nothing", {}}};
  TXoshiro256 random(7);
  for (const double kept : {0.3, 0.6, 0.9}) {
    std::vector<TScored> copies;
    for (std::size_t r = 0; r < recordings; ++r) copies.push_back(Score(sent, Copy(random, kSent, kept)));
    opponents.emplace_back("copy keeping " + std::to_string(kept), copies);
  }
  for (std::size_t r = 0; r < recordings; ++r) opponents[0].second.push_back(Score(sent, ""));
  for (std::size_t k = 1; k < opponents.size(); ++k)
    EXPECT_EQ(CompareOver(opponents[k].second, opponents[0].second).verdict, TVerdict::ABetter)
        << opponents[k].first << " against nothing";

  for (const double rate : {0.1, 0.3, 1.0, 10.0})
    for (const std::string* letters : {&alphabet, static_cast<const std::string*>(&ownLetters)}) {
      std::vector<TScored> printer;
      for (std::size_t r = 0; r < recordings; ++r)
        printer.push_back(Score(sent, RandomLetters(random, *letters, static_cast<std::size_t>(
                                                                          rate * static_cast<double>(sent.codes.size())))));
      for (const auto& [name, opponent] : opponents) {
        const std::string what = std::to_string(rate) + " per sent character, " +
                                 (letters == &alphabet ? "any letter" : "the text's letters") + ", against " + name;
        const TPairedResult r = CompareOver(printer, opponent);
        EXPECT_NE(r.verdict, TVerdict::ABetter) << what;
        EXPECT_NE(CompareOver(opponent, printer).verdict, TVerdict::BBetter) << what;
        // Beyond chance it matches no more than nothing: its pooled difference lies at or
        // above 0 against the empty printout.
        if (name == "nothing") {
          EXPECT_GE(r.withChanceDifference, 0.0) << what;
        }
      }
    }
}

}  // namespace
}  // namespace varnock::sweep::report
