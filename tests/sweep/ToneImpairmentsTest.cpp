// The impairments that act on the tones, measured on the recordings: the carrier's
// frequency and level (the recording minus the plain one of the seed, liquid-dsp's
// strongest line), each tone's power under imbalance (averaged periodogram), and
// selective fading's per-tone envelopes (one DFT bin per tone over blocks that each hold
// a whole RY pair); the kinds' presets, their manifest fields, and their checks.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LiquidMeasures.h"
#include "SweepTestSupport.h"
#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

using test::MeanSquare;

// A kind's form with these numbers, as make's --channel gives it.
TChannel Form(const std::string& form, const std::vector<double>& numbers) {
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (kind.form == form) return {form, {kind.make(numbers)}};
  throw std::logic_error("no kind has the form " + form);
}

TChannel Then(TChannel first, const TChannel& second) {
  first.impairments.insert(first.impairments.end(), second.impairments.begin(), second.impairments.end());
  return first;
}

// RY repeated for about `seconds`, after `signal`'s idle.
std::vector<double> Record(const TSignalSettings& signal, const TChannel& channel, double seconds,
                           std::uint64_t seed = 7, const TNoise& noise = {}) {
  std::vector<std::uint8_t> text;
  while (text.size() * 0.165 < seconds) text.insert(text.end(), {10, 21});
  TRecordingGenerator generator(CodesOnAir(text, signal), signal, channel, noise, seed);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  return x;
}

double Db(double ratio) { return 10 * std::log10(ratio); }

// The carrier alone is the recording minus the plain one of the seed: its strongest line
// within 0.05 Hz of where it belongs (a pure tone over 8192-point Hann segments, the
// peak refined by a parabola, is good to a hundredth of a bin), its power within 0.02 dB
// of the setting relative to the signal's (a whole number of cycles is not needed over
// some 60000 of them).
TEST(ToneImpairments, CarrierSitsWhereItIsSetAtItsLevel) {
  struct Case {
    const char* name;
    TChannel channel;
    double offsetHz;
    bool reverse;
    double hz, levelDb;
  };
  const Case cases[] = {
      {"carrier-mark", *StandardChannel("carrier-mark"), 0, false, 2125, 0},
      {"carrier-space", *StandardChannel("carrier-space"), 0, false, 2295, 0},
      {"carrier-centre", *StandardChannel("carrier-centre"), 0, false, 2210, 0},
      {"carrier-250", *StandardChannel("carrier-250"), 0, false, 2460, 0},
      {"carrier-mark, reversed", *StandardChannel("carrier-mark"), 0, true, 2295, 0},
      {"carrier-space, tuned 50 Hz off", *StandardChannel("carrier-space"), 50, false, 2345, 0},
      {"carrier:-400:-10", Form("carrier", {-400, -10}), 0, false, 1810, -10},
      {"carrier:100:6, tuned 50 Hz off", Form("carrier", {100, 6}), 50, false, 2360, 6},
      {"carrier:1000:-40", Form("carrier", {1000, -40}), 0, false, 3210, -40},
  };
  for (const Case& c : cases) {
    TSignalSettings signal;
    signal.offsetHz = c.offsetHz;
    signal.reverse = c.reverse;
    signal.idleSeconds = 1;
    const std::vector<double> plain = Record(signal, {}, 6);
    std::vector<double> carrier = Record(signal, c.channel, 6);
    ASSERT_EQ(carrier.size(), plain.size());
    for (std::size_t i = 0; i < carrier.size(); ++i) carrier[i] -= plain[i];
    EXPECT_NEAR(test::StrongestTone(carrier, signal.keying.sampleRate), c.hz, 0.05) << c.name;
    EXPECT_NEAR(Db(MeanSquare(carrier) / MeanSquare(plain)), c.levelDb, 0.02) << c.name;
  }
}

// Power in a band of +-3 Hz around each tone, from an averaged periodogram (8192-point
// Hann segments, half overlapping).
struct TTonePowers {
  double mark = 0, space = 0;
};
TTonePowers TonePowers(const std::vector<double>& x, const TSignalSettings& signal) {
  TTonePowers powers;
  for (const std::vector<double>& row : test::SegmentBandPowers(x, signal.keying.sampleRate,
                                                                {signal.SentMarkHz(), signal.SentSpaceHz()}, 8192, 4096, 3)) {
    powers.mark += row[0];
    powers.space += row[1];
  }
  return powers;
}

// Each tone's power against the plain recording's of the seed: the tone named weaker is
// that much down, the other as it was. The band around one tone also holds the other's
// keying sidebands, some 33 dB below its line, which lifts a tone 20 dB down by up to
// 0.2 dB; 0.1 dB otherwise. A missing tone's band keeps only the other's sidebands.
// After poor's two paths the split follows the direct path's edges, which the late one
// meets 2 ms later: 0.3 dB there.
TEST(ToneImpairments, ImbalanceSetsEachTonesLevel) {
  struct Case {
    const char* name;
    TChannel before, channel;
    bool reverse;
    double markDb, spaceDb, tolerance;
  };
  const TChannel poor = *StandardChannel("poor");
  const Case cases[] = {
      {"imbalance:-6", {}, Form("imbalance", {-6}), false, 0, -6, 0.1},
      {"imbalance:-20", {}, Form("imbalance", {-20}), false, 0, -20, 0.2},
      {"imbalance:3", {}, Form("imbalance", {3}), false, -3, 0, 0.1},
      {"imbalance:-6, reversed", {}, Form("imbalance", {-6}), true, 0, -6, 0.1},
      {"imbalance:-6 after poor", poor, Then(poor, Form("imbalance", {-6})), false, 0, -6, 0.3},
      {"mark-only", {}, *StandardChannel("mark-only"), false, 0, -300, 0},
      {"space-only", {}, *StandardChannel("space-only"), false, -300, 0, 0},
  };
  for (const Case& c : cases) {
    TSignalSettings signal;
    signal.reverse = c.reverse;
    const TTonePowers plain = TonePowers(Record(signal, c.before, 60), signal);
    const TTonePowers x = TonePowers(Record(signal, c.channel, 60), signal);
    const double mark = Db(x.mark / plain.mark), space = Db(x.space / plain.space);
    if (c.tolerance > 0) {
      EXPECT_NEAR(mark, c.markDb, c.tolerance) << c.name;
      EXPECT_NEAR(space, c.spaceDb, c.tolerance) << c.name;
    } else {
      EXPECT_NEAR(std::max(mark, space), 0, 0.1) << c.name;
      EXPECT_LT(std::min(mark, space), -25) << c.name;
    }
  }
  // No imbalance: the very samples of the plain recording.
  TSignalSettings signal;
  EXPECT_EQ(Record(signal, Form("imbalance", {0}), 3), Record(signal, {}, 3));
}

// Each tone's power over blocks of one RY pair (330 ms, 2640 samples; the text from the
// first sample, so each block keys the same): one DFT bin under a Hann window, which
// spans the block, so the keying's lines, one bin apart, leave the tone's own alone.
struct TToneEnvelopes {
  std::vector<double> mark, space;
};
TToneEnvelopes ToneEnvelopes(const TChannel& channel, double seconds, std::uint64_t seed) {
  TSignalSettings signal;
  signal.idleSeconds = 0;
  const std::vector<double> x = Record(signal, channel, seconds, seed);
  constexpr std::size_t kBlock = 2640;
  std::vector<std::complex<double>> mark(kBlock), space(kBlock);
  for (std::size_t n = 0; n < kBlock; ++n) {
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(n) / kBlock);
    mark[n] = std::polar(w, -2 * M_PI * 2125 * static_cast<double>(n) / 8000);
    space[n] = std::polar(w, -2 * M_PI * 2295 * static_cast<double>(n) / 8000);
  }
  TToneEnvelopes envelopes;
  for (std::size_t start = 0; start + kBlock <= x.size(); start += kBlock) {
    std::complex<double> m = 0, s = 0;
    for (std::size_t n = 0; n < kBlock; ++n) {
      m += x[start + n] * mark[n];
      s += x[start + n] * space[n];
    }
    envelopes.mark.push_back(std::norm(m));
    envelopes.space.push_back(std::norm(s));
  }
  return envelopes;
}

double Mean(const std::vector<double>& x) {
  double sum = 0;
  for (const double v : x) sum += v;
  return sum / static_cast<double>(x.size());
}

// Correlation of a with b shifted by `lag` blocks.
double Correlation(const std::vector<double>& a, const std::vector<double>& b, std::size_t lag = 0) {
  const double ma = Mean(a), mb = Mean(b);
  double cov = 0, va = 0, vb = 0;
  for (std::size_t i = 0; i + lag < a.size(); ++i) {
    cov += (a[i] - ma) * (b[i + lag] - mb);
    va += (a[i] - ma) * (a[i] - ma);
    vb += (b[i + lag] - mb) * (b[i + lag] - mb);
  }
  return cov / std::sqrt(va * vb);
}

// Selective fading: the two tones' powers uncorrelated, where Watterson's good, whose
// paths are 0.5 ms apart, fades them together (cos^2(pi 170 Hz 0.5 ms) = 0.93) at the
// same spread. Each tone's power Rayleigh-like: half the blocks below ln 2 times the
// mean (the exponential's median) and a second moment twice the squared mean (less by
// a few hundredths, as a block averages some 0.96 of a correlation time); and fading at
// the spread asked for, its power correlated exp(-4 pi^2 sigma^2 tau^2) = 0.51 four
// blocks (1.32 s) on. Over 2000 s at 0.2 Hz, some 1500 independent looks: the
// correlations' spread is about 0.03, the median's 0.015, the moment's 0.1; the
// tolerances are some three times that.
TEST(ToneImpairments, SelectiveFadingFadesEachToneApart) {
  const double spread = 0.2, seconds = 2000;
  const TToneEnvelopes selective = ToneEnvelopes(Form("selective", {spread}), seconds, 11);
  const TToneEnvelopes good = ToneEnvelopes(test::WattersonChannel(0.5, spread), seconds, 11);
  EXPECT_NEAR(Correlation(selective.mark, selective.space), 0, 0.1);
  EXPECT_NEAR(Correlation(good.mark, good.space), std::pow(std::cos(M_PI * 170 * 0.0005), 2), 0.1);
  const double sigma = spread / 2, tau = 4 * 0.33;
  for (const std::vector<double>* tone : {&selective.mark, &selective.space}) {
    const double mean = Mean(*tone);
    std::size_t below = 0;
    double second = 0;
    for (const double p : *tone) {
      below += p < std::log(2.0) * mean;
      second += p * p;
    }
    EXPECT_NEAR(static_cast<double>(below) / static_cast<double>(tone->size()), 0.5, 0.05);
    EXPECT_NEAR(second / static_cast<double>(tone->size()) / (mean * mean), 2, 0.3);
    EXPECT_NEAR(Correlation(*tone, *tone, 4), std::exp(-4 * M_PI * M_PI * sigma * sigma * tau * tau), 0.1);
  }
  // Each tone's mean power the signal's: the same as the unfaded tone's, within 10 %
  // (the mean of some 1500 exponential looks).
  const TToneEnvelopes plain = ToneEnvelopes({}, 10, 11);
  EXPECT_NEAR(Mean(selective.mark) / Mean(plain.mark), 1, 0.1);
  EXPECT_NEAR(Mean(selective.space) / Mean(plain.space), 1, 0.1);
}

// The manifest's fields, as a map.
class TFields final : public TFieldWriter, public TFieldReader {
 public:
  void Number(const char* key, double value) override { numbers[key] = value; }
  void Text(const char* key, const std::string& value) override { texts[key] = value; }
  std::optional<double> Number(const char* key) const override {
    const auto it = numbers.find(key);
    return it == numbers.end() ? std::nullopt : std::optional<double>(it->second);
  }
  std::optional<std::string> Text(const char* key) const override {
    const auto it = texts.find(key);
    return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> texts;
};

// How far the named Watterson channels fade the two tones (170 Hz apart) together. Two
// equal paths tau apart correlate the tones' powers cos^2(pi 170 Hz tau) at every lag,
// so in block means too, while the gains change slowly against a bit: good, moderate and
// poor. ITU-R F.1487's high- and low-latitude channels (10 and 30 Hz) change them within
// a bit, so mark and space, which take turns, meet different gains and what each block
// holds of one tone is all but uncorrelated with the other, whatever the delay (6 ms
// would give 0.996). Over 600 s each; the estimate's spread is below 0.05 but for good's
// (0.1 Hz, some 200 looks), whose correlation near 1 keeps it tight too.
TEST(ToneImpairments, NamedWattersonChannelsFadeTheTonesTogetherAsTheirDelaySays) {
  struct Case {
    const char* name;
    bool slow;
  };
  for (const Case& c : {Case{"good", true}, Case{"moderate", true}, Case{"poor", true}, Case{"hl-moderate", false},
                        Case{"hl-disturbed", false}, Case{"ll-disturbed", false}}) {
    const TChannel channel = *StandardChannel(c.name);
    TFields fields;
    channel.impairments.front()->Describe(fields);
    const double delayMs = fields.numbers.at("delay_ms");
    const TToneEnvelopes tones = ToneEnvelopes(channel, 600, 13);
    const double expected = c.slow ? std::pow(std::cos(M_PI * 170 * delayMs / 1000), 2) : 0;
    EXPECT_NEAR(Correlation(tones.mark, tones.space), expected, 0.1) << c.name;
  }
}

// The named channels of these kinds, and ITU-R F.1487's that Watterson's kind names: what
// the manifest says of each, and that it reads back the same.
TEST(ToneImpairments, NamedChannelsAndTheirFields) {
  struct Case {
    const char* name;
    const char* model;
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
  };
  const std::string twoSigma = "2 sigma of a Gaussian Doppler power spectrum";
  const Case cases[] = {
      {"hl-moderate", "watterson", {{"delay_ms", 3}, {"doppler_spread_hz", 10}}, {{"doppler_spread_is", twoSigma}}},
      {"hl-disturbed", "watterson", {{"delay_ms", 7}, {"doppler_spread_hz", 30}}, {{"doppler_spread_is", twoSigma}}},
      {"ll-disturbed", "watterson", {{"delay_ms", 6}, {"doppler_spread_hz", 10}}, {{"doppler_spread_is", twoSigma}}},
      {"selective", "selective", {{"doppler_spread_hz", 1}}, {{"doppler_spread_is", twoSigma}}},
      {"carrier-mark", "carrier", {{"offset_hz", 0}, {"level_db", 0}}, {{"from", "mark"}}},
      {"carrier-space", "carrier", {{"offset_hz", 0}, {"level_db", 0}}, {{"from", "space"}}},
      {"carrier-centre", "carrier", {{"offset_hz", 0}, {"level_db", 0}}, {{"from", "centre"}}},
      {"carrier-250", "carrier", {{"offset_hz", 250}, {"level_db", 0}}, {{"from", "centre"}}},
      {"qrn", "clicks", {{"rate_hz", 5}, {"width_ms", 1}, {"level_db", 20}},
       {{"level_is", "RMS over the click's width relative to the white noise's RMS"}}},
      {"mark-only", "imbalance", {}, {{"missing_tone", "space"}}},
      {"space-only", "imbalance", {}, {{"missing_tone", "mark"}}},
  };
  for (const Case& c : cases) {
    const auto channel = StandardChannel(c.name);
    ASSERT_TRUE(channel) << c.name;
    EXPECT_EQ(channel->Model(), c.model) << c.name;
    TFields fields;
    channel->impairments.front()->Describe(fields);
    EXPECT_EQ(fields.numbers, c.numbers) << c.name;
    EXPECT_EQ(fields.texts, c.texts) << c.name;
    const TChannel back = ChannelOfModel(c.name, c.model, fields);
    TFields again;
    back.impairments.front()->Describe(again);
    EXPECT_EQ(again.numbers, c.numbers) << c.name;
    EXPECT_EQ(again.texts, c.texts) << c.name;
    // None of them leaves a closed form; the paths are the Watterson kind's alone.
    EXPECT_EQ(channel->ClosedForm()->kind, std::string(c.model) == "watterson" ? TClosedForm::TKind::SlowRayleigh
                                                                               : TClosedForm::TKind::None)
        << c.name;
    EXPECT_NO_THROW(channel->Check(TSignalSettings{})) << c.name;
  }
}

TEST(ToneImpairments, ChecksRefuseWhatGivesNoRecording) {
  struct Case {
    TChannel channel;
    const char* message;  // a piece of it
  };
  const Case cases[] = {
      {Form("carrier", {0, 41}), "carrier's level must be -60 to 40 dB"},
      {Form("carrier", {0, -61}), "carrier's level must be -60 to 40 dB"},
      {Form("carrier", {1800, 0}), "the carrier (at 4010 Hz) must lie between 0 Hz and half the sample rate"},
      {Form("carrier", {-2210, 0}), "the carrier (at 0 Hz)"},
      {Form("imbalance", {-41}), "must be -40 to 40 dB"},
      {Form("imbalance", {NAN}), "must be -40 to 40 dB"},
      {Form("selective", {0}), "Doppler spread must be above 0"},
      {Form("selective", {101}), "Doppler spread must be above 0"},
  };
  for (const Case& c : cases) {
    try {
      c.channel.Check(TSignalSettings{});
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(Form("carrier", {1789, 40}).Check(TSignalSettings{}));
  EXPECT_NO_THROW(Form("imbalance", {40}).Check(TSignalSettings{}));
}

// A seed gives the same samples every time, and another seed other fading.
TEST(ToneImpairments, SameSeedSameSamples) {
  TSignalSettings signal;
  signal.idleSeconds = 0.5;
  for (const char* name : {"selective", "carrier-250", "mark-only"}) {
    const TChannel channel = *StandardChannel(name);
    EXPECT_EQ(Record(signal, channel, 2, 3), Record(signal, channel, 2, 3)) << name;
  }
  EXPECT_NE(Record(signal, *StandardChannel("selective"), 2, 3), Record(signal, *StandardChannel("selective"), 2, 4));
}

}  // namespace
}  // namespace varnock::sweep
