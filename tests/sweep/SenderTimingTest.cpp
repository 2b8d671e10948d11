// The sender's timing faults, measured from the recordings: tone changes found in the
// instantaneous frequency (liquid-dsp Hilbert transform) give the character period, the
// stop elements, the edges' spread and the codes sent, against each setting. Edges are
// found to about a sample (an eighth of a millisecond at 8000 Hz): the tolerances below
// are a few samples, or the statistical spread of the quantity where it is random.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LiquidMeasures.h"
#include "signal/Channel.h"
#include "signal/Recording.h"
#include "signal/SenderTiming.h"

namespace varnock::sweep {
namespace {

using test::ToneChanges;
using test::TToneChange;

// A channel of one impairment, by its form's name and number.
TChannel Form(const std::string& form, double value) {
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (kind.form == form) return {form + ":" + std::to_string(value), {kind.make({value})}};
  ADD_FAILURE() << "no form " << form;
  return {};
}

TChannel Chain(std::vector<TChannel> links) {
  TChannel chain{"chain", {}};
  for (const TChannel& link : links) chain.impairments.push_back(link.impairments.front());
  return chain;
}

// 45.45 baud at 8000 Hz: 176 samples a bit, 1.5 stop bits; no idle, so the first start
// bit's edge is sample 0 and the codes are the text's.
TSignalSettings Signal() {
  TSignalSettings signal;
  signal.idleSeconds = 0;
  return signal;
}
constexpr double kBit = 176;
constexpr double kMiddleHz = 2210;
constexpr std::size_t kWindow = 11;  // an eighth of a bit, half either side

std::vector<double> Samples(const std::vector<std::uint8_t>& codes, const TChannel& channel, std::uint64_t seed = 1,
                            const TSignalSettings& signal = Signal()) {
  TRecordingGenerator generator(codes, signal, channel, {}, seed);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  return x;
}

std::vector<TToneChange> Changes(const std::vector<double>& x) { return ToneChanges(x, 8000, kMiddleHz, kWindow); }

// Code 15: start (space), four data bits of mark, the fifth of space, then the stop's
// mark, so each character has four tone changes at 0, 1, 5 and 6 bits from its start
// (space is the higher tone: upward into space). The first, at sample 0, is not seen.
constexpr std::uint8_t kCode = 15;
constexpr double kCodeEdges[] = {0, 1, 5, 6};

// Stop elements as sent: from the fifth data bit's end to the next start bit's edge.
std::vector<double> StopLengths(const std::vector<TToneChange>& changes) {
  std::vector<double> stops;
  for (std::size_t i = 2; i + 1 < changes.size(); i += 4) {
    EXPECT_FALSE(changes[i].up);
    EXPECT_TRUE(changes[i + 1].up);
    stops.push_back(changes[i + 1].sample - changes[i].sample);
  }
  return stops;
}

// The codes as a receiver with the sender's timing reads them: after each upward change
// that starts a character, the level at the middle of each data bit.
std::vector<std::uint8_t> Read(const std::vector<double>& x, std::size_t firstBitStart = 0) {
  const std::vector<double> hz = test::InstantaneousHz(x, 8000, kWindow);
  std::vector<std::uint8_t> codes;
  std::vector<double> starts{static_cast<double>(firstBitStart)};
  for (const TToneChange& c : Changes(x)) if (c.up) starts.push_back(c.sample);
  double busyUntil = -1;
  for (const double start : starts) {
    if (start < busyUntil) continue;
    std::uint8_t code = 0;
    for (int bit = 0; bit < 5; ++bit)
      if (hz[static_cast<std::size_t>(start + (bit + 1.5) * kBit)] < kMiddleHz) code |= 1 << bit;
    codes.push_back(code);
    busyUntil = start + 6.5 * kBit;  // past the fifth data bit: the next start is beyond
  }
  return codes;
}

// A period of characters from the start edges' least-squares line.
double CharacterPeriod(const std::vector<TToneChange>& changes) {
  std::vector<double> starts;
  for (std::size_t i = 3; i < changes.size(); i += 4) starts.push_back(changes[i].sample);
  double mk = 0, mt = 0;
  const double n = static_cast<double>(starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) mk += static_cast<double>(k) / n, mt += starts[k] / n;
  double skt = 0, skk = 0;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    skt += (static_cast<double>(k) - mk) * (starts[k] - mt);
    skk += (static_cast<double>(k) - mk) * (static_cast<double>(k) - mk);
  }
  return skt / skk;
}

// Each bit is 1 + e/100 times shorter: over 200 characters the period is found to a few
// samples in 264,000, so 2e-5 of it, well below the 0.5 % steps that matter.
TEST(SenderTiming, BaudErrorScalesEveryBit) {
  const std::vector<std::uint8_t> codes(200, kCode);
  for (const double percent : {-1.5, -0.5, 0.0, 0.5, 1.5}) {
    const std::vector<TToneChange> changes = Changes(Samples(codes, Form("baud-error", percent)));
    ASSERT_EQ(changes.size(), 4 * codes.size() - 1) << percent;
    EXPECT_NEAR(CharacterPeriod(changes) / (7.5 * kBit), 1 / (1 + percent / 100), 2e-5) << percent;
    EXPECT_EQ(Read(Samples(codes, Form("baud-error", percent)))[150], kCode) << percent;
  }
  // With the error keyed, the signal's length follows.
  EXPECT_NEAR(static_cast<double>(Samples(codes, Form("baud-error", 1.5)).size()),
              200 * 7.5 * kBit / 1.015, 1.0);
}

// Fixed stop lengths and a pause of mark: every stop element within two samples of the
// setting (33 ms is the keying's own 1.5 stop bits).
TEST(SenderTiming, StopElementsAndGaps) {
  struct Case {
    const char* form;
    double ms, stopMs;
  };
  const Case cases[] = {{"stop", 22, 22}, {"stop", 60, 60}, {"stop", 45.3, 45.3}, {"gap", 0, 33},
                        {"gap", 100, 133}, {"gap", 7.77, 40.77}};
  const std::vector<std::uint8_t> codes(40, kCode);
  for (const Case& c : cases) {
    const std::vector<double> x = Samples(codes, Form(c.form, c.ms));
    const std::vector<TToneChange> changes = Changes(x);
    ASSERT_EQ(changes.size(), 4 * codes.size() - 1) << c.form << c.ms;
    for (const double stop : StopLengths(changes)) EXPECT_NEAR(stop, c.stopMs * 8, 2) << c.form << ":" << c.ms;
    // The data bits keep their length.
    for (std::size_t i = 0; i + 1 < changes.size(); i += 4) EXPECT_NEAR(changes[i + 1].sample - changes[i].sample, 4 * kBit, 2);
    EXPECT_EQ(Read(x), codes) << c.form << c.ms;
  }
}

// Random stops: each between the keying's 33 ms and the longest, two samples of
// measurement either side; over 300 their mean within 4 standard errors of the middle,
// and the extremes near the ends of the range.
TEST(SenderTiming, RandomStopsSpreadUniformly) {
  const std::vector<std::uint8_t> codes(301, kCode);
  for (const double longest : {40.0, 60.0, 200.0}) {
    const std::vector<double> stops = StopLengths(Changes(Samples(codes, Form("stop-random", longest), 9)));
    ASSERT_EQ(stops.size(), 300u);
    const double low = 33 * 8, high = longest * 8;
    double mean = 0;
    for (const double s : stops) {
      EXPECT_GE(s, low - 2);
      EXPECT_LE(s, high + 2);
      mean += s / 300;
    }
    EXPECT_NEAR(mean, (low + high) / 2, 4 * (high - low) / std::sqrt(12.0 * 300)) << longest;
    EXPECT_LT(*std::min_element(stops.begin(), stops.end()), low + 0.05 * (high - low));
    EXPECT_GT(*std::max_element(stops.begin(), stops.end()), high - 0.05 * (high - low));
  }
}

// Jitter: each edge's distance from its keyed time stays within the jitter and a sample,
// and spreads as a uniform distribution's (J / sqrt 3) within 10 %, about 4 standard errors
// of that estimate over 800 edges; edges keep their order and the codes read back.
TEST(SenderTiming, JitterMovesEachEdgeUniformly) {
  const std::vector<std::uint8_t> codes(200, kCode);
  for (const double ms : {0.5, 2.0, 5.5}) {
    const std::vector<double> x = Samples(codes, Form("jitter", ms), 4);
    const std::vector<TToneChange> changes = Changes(x);
    ASSERT_EQ(changes.size(), 4 * codes.size() - 1) << ms;
    double sumSquares = 0, worst = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const std::size_t edge = i + 1;  // the first, at sample 0, is not measured
      const double keyed = (static_cast<double>(edge / 4) * 7.5 + kCodeEdges[edge % 4]) * kBit;
      const double d = changes[i].sample - keyed;
      sumSquares += d * d;
      worst = std::max(worst, std::fabs(d));
      EXPECT_EQ(changes[i].up, edge % 2 == 0);
    }
    const double j = ms * 8;
    EXPECT_LE(worst, j + 1) << ms;
    EXPECT_GT(worst, 0.9 * j) << ms;
    EXPECT_NEAR(std::sqrt(sumSquares / static_cast<double>(changes.size())), j / std::sqrt(3.0), 0.1 * j / std::sqrt(3.0)) << ms;
    // Edges of one bit may come closer by twice the jitter: read only where the middle
    // of each bit stays well clear of them.
    if (ms < 3) {
      EXPECT_EQ(Read(x), codes) << ms;
    }
  }
}

// LTRS in the gaps: the codes read back are the text's, each followed by as many LTRS as
// fill the gap (163.5 ms a character), rounded, at least one, with no pause between; in
// figures shift FIGS, so the figures stay figures.
TEST(SenderTiming, GapOfLettersKeysWholeCharacters) {
  const std::vector<std::uint8_t> codes{kCode, kCodeFigures, 3, kCodeSpace, kCodeLetters, 24};
  for (const auto& [ms, letters] : std::vector<std::pair<double, std::size_t>>{{10, 1}, {163.5, 1}, {300, 2}, {500, 3}}) {
    const std::vector<double> x = Samples(codes, Form("gap-ltrs", ms));
    std::vector<std::uint8_t> expected;
    bool inFigures = false;
    for (const std::uint8_t code : codes) {
      expected.push_back(code);
      if (code == kCodeFigures || code == kCodeLetters) inFigures = code == kCodeFigures;
      expected.insert(expected.end(), letters, inFigures ? kCodeFigures : kCodeLetters);
    }
    EXPECT_EQ(Read(x), expected) << ms;
    EXPECT_EQ(static_cast<double>(x.size()), static_cast<double>(expected.size()) * 7.5 * kBit) << ms;
  }
  EXPECT_EQ(Samples(codes, Form("gap-ltrs", 0)), Samples(codes, {}));
}

// The seeded faults: a seed gives the same samples, another seed others; every fault in a
// chain with Watterson's channel reaches its late path too (its delayed copy, alone with a
// path gain of zero, is not testable here, so: the chain runs and keeps its length).
TEST(SenderTiming, SameSeedSameSamples) {
  const std::vector<std::uint8_t> codes(30, kCode);
  for (const TChannel& channel : {Form("stop-random", 80), Form("jitter", 3),
                                  Chain({Form("baud-error", 1), Form("stop-random", 50), Form("jitter", 2),
                                         Form("gap-ltrs", 200), *StandardChannel("poor")})}) {
    EXPECT_EQ(Samples(codes, channel, 7), Samples(codes, channel, 7)) << channel.name;
    EXPECT_NE(Samples(codes, channel, 7), Samples(codes, channel, 8)) << channel.name;
  }
  // Two of a kind draw from streams of their own: drawn from one, two moves of 2 ms
  // would be one of 4 ms, each end to a unit or two.
  const TSending twice = Sending(codes, Signal(), Chain({Form("jitter", 2), Form("jitter", 2)}), 7);
  const TSending once = Sending(codes, Signal(), Form("jitter", 4), 7);
  ASSERT_EQ(twice.halfBitEnds.size(), once.halfBitEnds.size());
  std::uint64_t apart = 0;
  for (std::size_t i = 0; i < once.halfBitEnds.size(); ++i)
    apart = std::max(apart, twice.halfBitEnds[i] > once.halfBitEnds[i] ? twice.halfBitEnds[i] - once.halfBitEnds[i]
                                                                        : once.halfBitEnds[i] - twice.halfBitEnds[i]);
  EXPECT_GT(apart, TimeUnits(0.5, 8000));
}

// Ends given explicitly as the keying puts them key the same samples as the half-bit
// path, delayed or not, at every rate the keying cases use.
TEST(SenderTiming, ExplicitEndsKeyTheKeyingsEdgesExactly) {
  for (const TRational baud : {TRational{500, 11}, TRational{50, 1}, TRational{75, 1}, TRational{100, 1}})
    for (const int rate : {8000, 11025, 48000}) {
      TKeying keying;
      keying.baud = baud;
      keying.sampleRate = rate;
      TSending plain;
      plain.halfBitLevels = HalfBitLevels({kCode, 3, 24, 31, 0}, keying.stopHalfBits);
      plain.keying = keying;
      plain.markHz = 2125;
      plain.spaceHz = 2295;
      TSending timed = plain;
      SetHalfBitLengths(timed, HalfBitLengths(plain));
      for (const std::uint64_t delay : {std::uint64_t{0}, std::uint64_t{12345678901}}) {
        TFskModulator a = plain.Modulator(delay), b = timed.Modulator(delay);
        ASSERT_EQ(a.SampleCount(), b.SampleCount());
        std::vector<TCosSin> x(a.SampleCount() + 50), y(x.size());
        a.Generate(x.data(), x.size());
        b.Generate(y.data(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i)
          ASSERT_TRUE(x[i].cos == y[i].cos && x[i].sin == y[i].sin) << baud.num << "/" << baud.den << " at " << rate << ", sample " << i;
      }
    }
}

TEST(SenderTiming, ChecksRefuseBadValues) {
  struct Case {
    const char* form;
    double value;
    const char* message;
  };
  const Case cases[] = {
      {"baud-error", 10.5, "-10 to 10 %"},       {"baud-error", 0.123, "0.01 %"},
      {"baud-error", -11, "-10 to 10 %"},        {"stop", 10, "half a bit to 2000 ms"},
      {"stop", 2001, "half a bit to 2000 ms"},   {"stop-random", 30, "the keying's stop element to 2000 ms"},
      {"jitter", 5.6, "a quarter of a bit"},     {"jitter", -1, "a quarter of a bit"},
      {"gap", -1, "0 to 10000 ms"},              {"gap-ltrs", 10001, "0 to 10000 ms"},
      {"drift", 601, "-600 to 600 Hz per minute"}, {"shift", 0, "above 0"},
      {"shift", 4500, "at most 2000 Hz"},        {"jitter", NAN, "a quarter of a bit"},
  };
  for (const Case& c : cases) {
    try {
      Form(c.form, c.value).Check(Signal());
      ADD_FAILURE() << c.form << ":" << c.value << " passed";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.form << ":" << c.value << ": " << e.what();
    }
  }
  // Tones pushed past half the sample rate, and a bit rate past a quarter of it.
  TSignalSettings low = Signal();
  low.markHz = 300;
  low.spaceHz = 470;
  EXPECT_NO_THROW(Form("shift", 700).Check(low));
  EXPECT_THROW(Form("shift", 800).Check(low), std::invalid_argument);
  EXPECT_NO_THROW(Form("stop-random", 33).Check(Signal()));  // the keying's own, as typed
  EXPECT_NO_THROW(Form("stop", 11).Check(Signal()));
  TSignalSettings fast = Signal();
  fast.keying.baud = {2000, 1};
  EXPECT_THROW(Form("baud-error", 1).Check(fast), std::invalid_argument);
  for (const char* form : {"baud-error", "stop", "stop-random", "jitter", "gap", "gap-ltrs", "drift", "shift"})
    EXPECT_NO_THROW(Form(form, std::string(form) == "shift" ? 200.0 : std::string(form).find("stop") == 0 ? 40.0 : 1.0).Check(Signal())) << form;
}

}  // namespace
}  // namespace varnock::sweep
