// The interfering RTTY signal, measured from the recordings: its tones and power from the
// spectrum (liquid-dsp FFT), its keying from the instantaneous frequency of its band
// (liquid-dsp Hilbert transform and low-pass), its seed, several at once, its fading,
// the check of its settings, and the ideal detector beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "LiquidMeasures.h"
#include "SweepTestSupport.h"
#include "ideal/IdealDetector.h"
#include "make/Lists.h"
#include "signal/Ita2Sender.h"
#include "signal/Recording.h"
#include "signal/SuiteTexts.h"

namespace varnock::sweep {
namespace {

using test::BandFrequency;
using test::Spectrum;

constexpr int kRate = 8000;
constexpr double kHalfBitSamples = 88;  // 11 ms at 8000 Hz: the default 45.45 baud's half bit
// Our tones at the defaults: mark 2125, space 2295.
constexpr double kOurCentreHz = 2210;

std::vector<std::uint8_t> Fox(const TSignalSettings& signal) {
  return CodesOnAir(SendText(SuiteFile("fox.txt").value(), {false}), signal);
}

TChannel Channel(const std::string& forms) {
  TChannel channel{forms, {}};
  for (const TChannel& c : make::ParseChannelList(forms))
    channel.impairments.insert(channel.impairments.end(), c.impairments.begin(), c.impairments.end());
  return channel;
}

// Fox's first `characters` on air (all of it for 0).
std::vector<double> Generate(const TChannel& channel, std::uint64_t seed, std::size_t characters = 0,
                             const TSignalSettings& signal = {}) {
  std::vector<std::uint8_t> codes = Fox(signal);
  if (characters > 0) codes.resize(characters);
  TRecordingGenerator generator(codes, signal, channel, {}, seed);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  return x;
}

// What the channel added to our clean signal of the same seed.
std::vector<double> Added(const std::vector<double>& total, const std::vector<double>& ours) {
  std::vector<double> added(total.size());
  for (std::size_t i = 0; i < total.size(); ++i) added[i] = total[i] - ours[i];
  return added;
}

double Db(double ratio) { return 10 * std::log10(ratio); }

// The times of the keying's edges in a band: where the instantaneous frequency crosses
// from one tone's side to the other's, with hysteresis of a quarter of the shift.
std::vector<double> EdgeTimes(const std::vector<double>& x, double centreHz, double shiftHz) {
  const std::vector<double> hz = BandFrequency(x, kRate, centreHz, shiftHz / 2 + 100);
  std::vector<double> edges;
  int side = 0;
  for (std::size_t i = 1; i < hz.size(); ++i) {
    const int now = hz[i] > shiftHz / 4 ? 1 : hz[i] < -shiftHz / 4 ? -1 : side;
    if (side != 0 && now != side) {
      // Back to where the frequency crossed the centre.
      std::size_t j = i;
      while (j > 0 && (hz[j - 1] > 0) == (hz[i] > 0)) --j;
      edges.push_back(static_cast<double>(j));
    }
    side = now;
  }
  return edges;
}

// Where a grid of half bits lies, in samples from 0 to kHalfBitSamples: the circular mean
// of the edges' times modulo a half bit.
double GridPhase(const std::vector<double>& edges) {
  double c = 0, s = 0;
  for (const double t : edges) {
    const double angle = 2 * std::numbers::pi * std::fmod(t, kHalfBitSamples) / kHalfBitSamples;
    c += std::cos(angle);
    s += std::sin(angle);
  }
  const double phase = std::atan2(s, c) / (2 * std::numbers::pi) * kHalfBitSamples;
  return phase < 0 ? phase + kHalfBitSamples : phase;
}

double GridDistance(double a, double b) {
  const double d = std::fmod(std::abs(a - b), kHalfBitSamples);
  return std::min(d, kHalfBitSamples - d);
}

// Its tones in a band: the medians of the instantaneous frequency on either side of the
// band's centre, where the keyed signal dwells on one tone or the other.
struct TTonesFound {
  double lowHz, highHz;
};
TTonesFound TonesIn(const std::vector<double>& x, double centreHz, double shiftHz) {
  const std::vector<double> hz = BandFrequency(x, kRate, centreHz, shiftHz / 2 + 100);
  std::vector<double> low, high;
  for (std::size_t i = 1000; i + 1000 < hz.size(); ++i) (hz[i] < 0 ? low : high).push_back(hz[i]);
  for (std::vector<double>* side : {&low, &high}) std::nth_element(side->begin(), side->begin() + side->size() / 2, side->end());
  return {centreHz + low[low.size() / 2], centreHz + high[high.size() / 2]};
}

// The interferer alone (what it added to ours): its tones, from the instantaneous
// frequency of its band, are our centre plus the offset, half its shift either side,
// within 0.5 Hz (the filtered tone's frequency is exact; the median skips the edges).
// Its power over ours is LEVEL_DB within 0.05 dB: both are continuous-phase FSK, of
// constant envelope, so only the rounding and the recording's ends move it. Where its band
// lies clear of ours (500 Hz away and more), the power in each band of the whole
// recording's spectrum gives the level too, within 0.3 dB: each band is cut 50 Hz beyond
// its outer tones, and the keying's sidebands outside it and each signal's tail in the
// other's band hold less than that. (The spectrum's peaks are no measure of the tones:
// with a shift that is not a whole number of bit rates, keyed FSK's lines lie up to 11 Hz
// off its tones here.)
TEST(Interferer, ItsTonesAndLevel) {
  struct Case {
    const char* form;
    double offsetHz, levelDb, shiftHz;
  };
  const Case cases[] = {
      {"qrm:250:10", 250, 10, 170},
      {"qrm:-170:0", -170, 0, 170},
      {"qrm:85:30", 85, 30, 170},
      {"qrm:-350:-10", -350, -10, 170},
      {"qrm500", 500, 20, 170},
      {"qrm-full:-500:6:50:200:1:0", -500, 6, 200},
      {"qrm-full:600:3:75:850:2:0", 600, 3, 850},
  };
  const std::vector<double> ours = Generate(TChannel{}, 1);
  for (const Case& c : cases) {
    const std::vector<double> total = Generate(Channel(c.form), 1);
    ASSERT_EQ(total.size(), ours.size()) << c.form;
    const std::vector<double> added = Added(total, ours);
    const double centre = kOurCentreHz + c.offsetHz, mark = centre - c.shiftHz / 2, space = centre + c.shiftHz / 2;
    const TTonesFound tones = TonesIn(added, centre, c.shiftHz);
    EXPECT_NEAR(tones.lowHz, mark, 0.5) << c.form;
    EXPECT_NEAR(tones.highHz, space, 0.5) << c.form;
    EXPECT_NEAR(Db(test::MeanSquare(added) / test::MeanSquare(ours)), c.levelDb, 0.05) << c.form;
    if (std::abs(c.offsetHz) >= 500) {
      const test::TSpectrum whole = Spectrum(total, kRate);
      const double theirs = whole.Power(mark - 50, space + 50), mine = whole.Power(2125 - 50, 2295 + 50);
      EXPECT_NEAR(Db(theirs / mine), c.levelDb, 0.3) << c.form;
    }
  }
}

// Its keying, read from the instantaneous frequency of its band in the whole recording
// (60 characters of ours): it keys from its first character, which starts within the first
// 165 ms, to our last one, on a half-bit grid of its own. Over 32 seeds the grids fall
// anywhere against ours: their mean distance from it is above 14 samples (uniform on the
// 88-sample half bit: 22, with a standard deviation of 2.3 for the mean of 32; a start tied
// to ours: 0, as our own edges are, found 1 sample late), and their first edges differ
// (at least 28 distinct: uniform over 1320 samples, about one pair of 32 would share a
// sample). The same seed gives the same samples; ours stays as it was.
TEST(Interferer, KeysOnItsOwnSeededStart) {
  const TChannel channel = Channel("qrm:500:0");
  constexpr std::size_t kCharacters = 60;
  constexpr std::uint64_t kSeeds = 32;
  const double characterSamples = 7.5 * 2 * kHalfBitSamples;
  const std::vector<double> ours = Generate(TChannel{}, 1, kCharacters);
  double distances = 0;
  std::set<double> firstEdges;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    const std::vector<double> x = Generate(channel, seed, kCharacters);
    const std::vector<double> theirEdges = EdgeTimes(x, kOurCentreHz + 500, 170);
    ASSERT_GT(theirEdges.size(), 100u) << seed;
    EXPECT_LT(theirEdges.front(), characterSamples) << seed;
    EXPECT_GT(theirEdges.back(), static_cast<double>(x.size()) - 2 * characterSamples) << seed;
    const double ourPhase = GridPhase(EdgeTimes(x, kOurCentreHz, 170));
    EXPECT_LT(GridDistance(ourPhase, 1), 0.1) << seed;
    distances += GridDistance(ourPhase, GridPhase(theirEdges));
    firstEdges.insert(theirEdges.front());
    EXPECT_EQ(Generate(channel, seed, kCharacters), x) << seed;
    EXPECT_EQ(Generate(TChannel{}, seed, kCharacters), ours) << seed;
  }
  EXPECT_GT(distances / kSeeds, 14);
  EXPECT_GE(firstEdges.size(), 28u);
}

// Its mark lies on the side of ours, reversed or not: it sends mark until its first start
// bit, so its band's instantaneous frequency leaves the mark side at its first edge.
TEST(Interferer, ItsMarkOnTheSideOfOurs) {
  for (const bool reverse : {false, true}) {
    TSignalSettings signal;
    signal.reverse = reverse;
    const std::vector<double> added =
        Added(Generate(Channel("qrm:-400:0"), 1, 20, signal), Generate(TChannel{}, 1, 20, signal));
    const std::vector<double> hz = BandFrequency(added, kRate, kOurCentreHz - 400, 185);
    const auto first = static_cast<std::size_t>(EdgeTimes(added, kOurCentreHz - 400, 170).front());
    ASSERT_GT(first, 20u);
    const double markSide = reverse ? 1 : -1;
    EXPECT_GT(markSide * hz[first - 20], 40) << reverse;
    EXPECT_LT(markSide * hz[first + 20], -40) << reverse;
  }
}

// Two in one chain: both pairs of tones, each band with its level, and each on its own
// start (their places in the chain give them streams of their own, so two of the same
// settings are not one at twice the amplitude).
TEST(Interferer, TwoAtOnce) {
  const std::vector<double> ours = Generate(TChannel{}, 4);
  const std::vector<double> added = Added(Generate(Channel("qrm:-400:0,qrm:400:6"), 4), ours);
  for (const double centre : {kOurCentreHz - 400, kOurCentreHz + 400}) {
    const TTonesFound tones = TonesIn(added, centre, 170);
    EXPECT_NEAR(tones.lowHz, centre - 85, 0.5) << centre;
    EXPECT_NEAR(tones.highHz, centre + 85, 0.5) << centre;
  }
  const test::TSpectrum spectrum = Spectrum(added, kRate);
  const double low = spectrum.Power(kOurCentreHz - 400 - 135, kOurCentreHz - 400 + 135);
  const double high = spectrum.Power(kOurCentreHz + 400 - 135, kOurCentreHz + 400 + 135);
  EXPECT_NEAR(Db(high / low), 6, 0.3);
  EXPECT_NEAR(Db(test::MeanSquare(added) / test::MeanSquare(ours)), Db(1 + std::pow(10.0, 0.6)), 0.1);

  TChannel two = Channel("qrm:500:0");
  two.impairments.push_back(two.impairments.front());
  const std::vector<double> twice = Added(Generate(two, 4), ours);
  const std::vector<double> once = Added(Generate(Channel("qrm:500:0"), 4), ours);
  EXPECT_LT(test::MeanSquare(twice), 3.5 * test::MeanSquare(once));
  EXPECT_GT(GridDistance(GridPhase(EdgeTimes(once, kOurCentreHz + 500, 170)),
                         GridPhase(EdgeTimes(Added(twice, once), kOurCentreHz + 500, 170))),
            3);
}

// With a Doppler spread its envelope fades (Rayleigh: deep fades and peaks, tens of dB
// apart over a minute at 1 Hz), where unfaded it is constant.
TEST(Interferer, FadesOnItsOwnPathWhenGivenASpread) {
  const std::vector<double> ours = Generate(TChannel{}, 5);
  for (const double spread : {0.0, 1.0}) {
    const std::string form = "qrm-full:500:0:0:0:0:" + std::to_string(spread);
    const std::vector<std::complex<float>> z = test::AnalyticSignal(Added(Generate(Channel(form), 5), ours));
    // The envelope's power in 0.1 s windows, away from the ends.
    double least = 1e9, most = 0;
    for (std::size_t start = 1000; start + 1800 < z.size(); start += 800) {
      double sum = 0;
      for (std::size_t i = start; i < start + 800; ++i) sum += std::norm(z[i]);
      least = std::min(least, sum);
      most = std::max(most, sum);
    }
    if (spread == 0) EXPECT_LT(Db(most / least), 0.1) << form;
    else EXPECT_GT(Db(most / least), 15) << form;
  }
}

TEST(Interferer, CheckRefusesBadSettings) {
  struct Case {
    const char* form;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"qrm:250:30", ""},
      {"qrm:-250:-10", ""},
      {"qrm:0:0", ""},
      {"qrm-full:250:10:0:0:0:0", ""},
      {"qrm-full:250:10:45.45:170:1.5:100", ""},
      {"qrm:250:30.5", "level must be -10 to +30 dB"},
      {"qrm:250:-11", "level must be -10 to +30 dB"},
      {"qrm:1700:0", ""},
      {"qrm:1705:0", "tones (3830 and 4000 Hz with its offset) must lie between 0 Hz and half the sample rate"},
      {"qrm:-2125:0", "tones (0 and 170 Hz"},
      {"qrm-full:0:0:0:4500:0:0", "tones (-40 and 4460 Hz"},
      {"qrm-full:250:0:2001:0:0:0", "bit rate must be at most a quarter of the sample rate"},
      {"qrm-full:250:0:-50:0:0:0", "bit rate must be positive"},
      {"qrm-full:250:0:0.0000001:0:0:0", "bit rate must be positive"},
      {"qrm-full:250:0:1e300:0:0:0", "bit rate must be at most a quarter of the sample rate"},
      {"qrm-full:250:0:0:-170:0:0", "shift must be positive"},
      {"qrm-full:250:0:0:0:3:0", "stop bits must be 1, 1.5 or 2"},
      {"qrm-full:250:0:0:0:0:101", "Doppler spread must be 0 (no fading) to 100 Hz"},
      {"qrm-full:250:0:0:0:0:-1", "Doppler spread must be 0"},
  };
  for (const Case& c : cases) {
    const TChannel channel = Channel(c.form);
    if (std::string(c.message).empty()) {
      EXPECT_NO_THROW(CheckSettings({}, channel, {})) << c.form;
      continue;
    }
    try {
      CheckSettings({}, channel, {});
      ADD_FAILURE() << c.form << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.form << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("interferer"), std::string::npos) << e.what();
    }
  }
}

// The ideal detector's windows are matched to our tones and bits: a neighbour 250 Hz away
// at +10 dB, keyed on its own grid, costs it nothing on a clean recording.
TEST(Interferer, TheIdealDetectorReadsThroughANeighbour) {
  TSignalSettings signal;
  for (const char* form : {"qrm250", "qrm:-250:10"}) {
    TRecordingGenerator generator(Fox(signal), signal, Channel(form), {}, 1);
    std::vector<float> x(generator.SampleCount());
    std::vector<double> block(x.size());
    generator.Generate(block.data(), block.size());
    std::copy(block.begin(), block.end(), x.begin());
    EXPECT_EQ(ideal::DetectCodes(x, {signal.SentMarkHz(), signal.SentSpaceHz(), signal.keying}), Fox(signal)) << form;
  }
}

}  // namespace
}  // namespace varnock::sweep
