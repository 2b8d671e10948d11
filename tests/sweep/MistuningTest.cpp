// Mistuning, measured from the recordings: the drift as the slope of the instantaneous
// frequency against time, taken as the drifting recording's minus the same one's without
// drift (the keying cancels), and a wrong shift as the two tones found in the
// instantaneous frequency (liquid-dsp Hilbert transform).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LiquidMeasures.h"
#include "signal/Channel.h"
#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

TChannel Form(const std::string& form, double value) {
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (kind.form == form) return {form, {kind.make({value})}};
  ADD_FAILURE() << "no form " << form;
  return {};
}

std::vector<double> Samples(const TSignalSettings& signal, const TChannel& channel, std::uint64_t seed = 1) {
  std::vector<std::uint8_t> text;
  for (int i = 0; i < 60; ++i) text.push_back(i % 2 ? 10 : 21);  // R and Y
  TRecordingGenerator generator(CodesOnAir(text, signal), signal, channel, {}, seed);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  return x;
}

// The frequency's line over 20 s of idle (LTRS) and text: its slope within 0.5 % of the
// setting and 0.05 Hz/min, its start within 0.05 Hz of the tuned frequency. The
// difference of two measured frequencies is smooth but for the transform's ringing at
// the edges, which a least-squares line over 160,000 samples averages out.
TEST(Mistuning, DriftIsALinearFrequencyRamp) {
  TSignalSettings signal;
  signal.idleSeconds = 5;
  const std::vector<double> plain = test::InstantaneousHz(Samples(signal, {}), 8000);
  for (const double hzPerMinute : {30.0, -12.0, 3.0, 0.0}) {
    const std::vector<double> drifting = test::InstantaneousHz(Samples(signal, Form("drift", hzPerMinute)), 8000);
    ASSERT_EQ(drifting.size(), plain.size());
    double st = 0, sd = 0, stt = 0, std_ = 0, n = 0;
    for (std::size_t i = 100; i + 100 < plain.size(); ++i) {
      const double t = static_cast<double>(i) / 8000, d = drifting[i] - plain[i];
      st += t, sd += d, stt += t * t, std_ += t * d, n += 1;
    }
    const double slope = (n * std_ - st * sd) / (n * stt - st * st);
    const double intercept = (sd - slope * st) / n;
    EXPECT_NEAR(slope * 60, hzPerMinute, 0.005 * std::fabs(hzPerMinute) + 0.05) << hzPerMinute;
    EXPECT_NEAR(intercept, 0, 0.05) << hzPerMinute;
    EXPECT_GT(static_cast<double>(plain.size()) / 8000, 20.0);
  }
}

// The tones of a sender with another shift: the medians of the instantaneous frequency
// above and below the centre within 0.5 Hz of centre plus and minus half the shift, mark
// on its side (normal and reversed polarity, with an offset), the receiver's centre kept.
TEST(Mistuning, WrongShiftKeepsTheCentre) {
  struct Case {
    const char* channel;
    double shift;
    bool reverse;
    double offset;
  };
  const Case cases[] = {{"shift200", 200, false, 0}, {"shift183", 183, true, 0}, {"shift", 85, false, -500},
                        {"shift", 850, true, 30}};
  for (const Case& c : cases) {
    TSignalSettings signal;
    signal.idleSeconds = 0;
    signal.reverse = c.reverse;
    signal.offsetHz = c.offset;
    const TChannel channel = std::string(c.channel) == "shift" ? Form("shift", c.shift) : *StandardChannel(c.channel);
    const std::vector<double> x = Samples(signal, channel);
    const std::vector<double> hz = test::InstantaneousHz(x, 8000, 11);
    const double centre = (signal.SentMarkHz() + signal.SentSpaceHz()) / 2;
    std::vector<double> above, below;
    for (std::size_t i = 100; i + 100 < hz.size(); ++i) (hz[i] > centre ? above : below).push_back(hz[i]);
    const auto median = [](std::vector<double>& v) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    EXPECT_NEAR(median(above), centre + c.shift / 2, 0.5) << c.channel << " " << c.shift;
    EXPECT_NEAR(median(below), centre - c.shift / 2, 0.5) << c.channel << " " << c.shift;
    // Mark keeps its side of the centre.
    const TSending sending = Sending({kCodeLetters}, signal, channel, 1);
    EXPECT_EQ(sending.markHz < sending.spaceHz, signal.SentMarkHz() < signal.SentSpaceHz()) << c.channel;
  }
}

TEST(Mistuning, DriftSameSamplesForAnySeed) {
  TSignalSettings signal;
  signal.idleSeconds = 1;
  EXPECT_EQ(Samples(signal, Form("drift", 20), 3), Samples(signal, Form("drift", 20), 4));
  EXPECT_NE(Samples(signal, Form("drift", 20), 3), Samples(signal, {}, 3));
}

}  // namespace
}  // namespace varnock::sweep
