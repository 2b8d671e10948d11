// Impulse noise, found in the samples by a threshold on their power over a click's
// width: how many bursts, how far apart, how strong and how wide, against the Poisson
// process and the level set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

TChannel Clicks(double rateHz, double widthMs, double levelDb) {
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (kind.model == "clicks") return {"clicks", {kind.make({rateHz, widthMs, levelDb})}};
  throw std::logic_error("no clicks in the table of kinds");
}

std::vector<double> Idle(const TChannel& channel, double seconds, std::optional<double> snrDb, std::uint64_t seed) {
  TSignalSettings signal;
  signal.idleSeconds = seconds / 2;
  TRecordingGenerator generator(CodesOnAir({}, signal), signal, channel, {snrDb, 3000}, seed);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  return x;
}

// The bursts in x: runs where the mean square over `width` samples passes `threshold`,
// those closer than a width apart taken as one.
struct TBurst {
  std::size_t first, last;  // windows above the threshold, by their first sample
};
std::vector<TBurst> Bursts(const std::vector<double>& x, std::size_t width, double threshold) {
  std::vector<TBurst> bursts;
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sum += x[i] * x[i];
    if (i >= width) sum -= x[i - width] * x[i - width];
    if (i + 1 < width || sum / static_cast<double>(width) < threshold) continue;
    const std::size_t start = i + 1 - width;
    if (!bursts.empty() && start <= bursts.back().last + 2 * width)
      bursts.back().last = start;
    else
      bursts.push_back({start, start});
  }
  return bursts;
}

// The largest sum of squares over n samples starting from..to.
double MostEnergy(const std::vector<double>& x, std::size_t from, std::size_t to, std::size_t n) {
  double best = 0;
  for (std::size_t s = from; s <= to && s + n <= x.size(); ++s) {
    double e = 0;
    for (std::size_t k = 0; k < n; ++k) e += x[s + k] * x[s + k];
    best = std::max(best, e);
  }
  return best;
}

// Ten per second of 2 ms clicks 20 dB over noise at an SNR of -20 dB (the signal some
// 21 dB below the noise, so it adds 0.03 dB to it), over 120 s. Count: a click passes the threshold (20 times the noise) in windows that hold
// a fifth of it or more, so from 0.8 widths before its start to 0.8 after; two whose
// runs come within 2 widths are one burst: clicks within 3.6 widths (7.2 ms) merge, and
// 1200 exp(-10 x 0.0072) = 1117 are expected. The Poisson spread is 35: within 3 of it.
// Gaps longer than the mean gap of 100 ms: of an exponential, the share over 100 ms of
// those over 7.2 ms (the shorter merged), e^-(10 x 0.0928) = 0.395; the spread 0.015,
// within 0.04. Level: each burst's strongest 2 ms, less the noise in it, averaged over the
// bursts, within 0.3 dB of 20 dB (a burst of 16 Gaussian samples varies by 35 % in power,
// over 1000 that is 0.05 dB; the strongest of a few windows lifts it a little). Width:
// the strongest 2 ms hold nearly all of a burst's energy over some 6 ms (a click twice as
// wide, some 60 %), the strongest 1 ms less than 80 % (a click half as wide, all of it;
// 2 ms of Gaussian noise has 70 % of its energy in its strongest half, on average).
TEST(Clicks, PoissonBurstsOfTheWidthAndLevelSet) {
  const double rate = 10, seconds = 120;
  const std::size_t width = 16;  // 2 ms at 8000 Hz
  const std::vector<double> x = Idle(Clicks(rate, 2, 20), seconds, -20, 5);
  // The noise's power: the median square over that of a standard normal deviate
  // (0.4549), which the clicks on 2 % of the samples barely move; then the mean square of
  // the samples outside the bursts found with it.
  std::vector<double> squares;
  for (const double v : x) squares.push_back(v * v);
  std::nth_element(squares.begin(), squares.begin() + squares.size() / 2, squares.end());
  double noise = squares[squares.size() / 2] / 0.4549;
  std::vector<TBurst> bursts = Bursts(x, width, 20 * noise);
  {
    std::vector<bool> in(x.size(), false);
    for (const TBurst& b : bursts)
      for (std::size_t i = b.first; i < std::min(x.size(), b.last + width); ++i) in[i] = true;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!in[i]) {
        sum += x[i] * x[i];
        ++count;
      }
    noise = sum / static_cast<double>(count);
  }
  const double expected = rate * seconds * std::exp(-rate * 0.0072);
  EXPECT_NEAR(static_cast<double>(bursts.size()), expected, 3 * std::sqrt(rate * seconds));

  std::size_t longGaps = 0;
  for (std::size_t i = 1; i < bursts.size(); ++i) longGaps += bursts[i].first - bursts[i - 1].first > 8000 / rate;
  EXPECT_NEAR(static_cast<double>(longGaps) / static_cast<double>(bursts.size() - 1), std::exp(-rate * (1 / rate - 0.0072)), 0.04);

  double power = 0, widthShare = 0, halfShare = 0;
  std::size_t single = 0;
  for (const TBurst& b : bursts) {
    // Clicks that overlap; a single one's run is some 1.6 widths, a stronger one's longer:
    // one too strict a cut here would keep only the weak.
    if (b.last - b.first > 2.2 * width) continue;
    const std::size_t from = b.first >= width ? b.first - width : 0;
    const double whole = MostEnergy(x, from, from, b.last + 2 * width - from) - (b.last + 2 * width - from) * noise;
    const double full = MostEnergy(x, from, b.last + width, width);
    const double half = MostEnergy(x, from, b.last + width, width / 2);
    power += full / width - noise;
    widthShare += (full - width * noise) / whole;
    halfShare += (half - width / 2 * noise) / whole;
    ++single;
  }
  ASSERT_GT(single, 900u);
  EXPECT_NEAR(10 * std::log10(power / static_cast<double>(single) / noise), 20, 0.3);
  EXPECT_GT(widthShare / static_cast<double>(single), 0.95);
  EXPECT_LT(halfShare / static_cast<double>(single), 0.8);
}

// The clicks are part of the noise: without noise there are none, and on top of the
// noise they add to it and change nothing else (their own streams). A seed gives the
// same clicks every time.
TEST(Clicks, PartOfTheNoiseOnStreamsOfTheirOwn) {
  const TChannel qrn = *StandardChannel("qrn");
  EXPECT_EQ(Idle(qrn, 4, std::nullopt, 2), Idle({}, 4, std::nullopt, 2));
  const std::vector<double> noisy = Idle({}, 20, 0, 2);
  const std::vector<double> clicks = Idle(qrn, 20, 0, 2);
  ASSERT_EQ(clicks.size(), noisy.size());
  EXPECT_EQ(clicks, Idle(qrn, 20, 0, 2));
  EXPECT_NE(clicks, Idle(qrn, 20, 0, 3));
  // Outside the clicks, the very samples of the noisy recording.
  std::size_t same = 0;
  for (std::size_t i = 0; i < clicks.size(); ++i) same += clicks[i] == noisy[i];
  const double share = static_cast<double>(same) / static_cast<double>(clicks.size());
  // 5 clicks of 1 ms a second: 0.5 % of the samples, give or take 0.05 % (100 clicks).
  EXPECT_NEAR(share, 0.995, 0.0015);
}

TEST(Clicks, CheckRefusesWhatGivesNoRecording) {
  struct Case {
    double rate, width, level;
    const char* message;
  };
  const Case cases[] = {
      {0, 1, 20, "rate must be above 0 and at most 1000"},     {1001, 1, 20, "rate must be above 0"},
      {5, 0, 20, "width must be above 0 and at most 1000 ms"}, {5, 1001, 20, "width must be above 0"},
      {5, 1, 61, "level must be -40 to 60 dB"},                 {5, 1, -41, "level must be -40 to 60 dB"},
  };
  for (const Case& c : cases) {
    try {
      Clicks(c.rate, c.width, c.level).Check(TSignalSettings{});
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace varnock::sweep
