// The channel, measured: SNR as noisy minus clean (same seed) in the reference band
// with a liquid-dsp low-pass; the Watterson gains' Rayleigh statistics and Doppler
// spread from plain counting and autocorrelation, on the path itself and on the
// envelope of a real recording.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
// After <complex>, liquid-dsp's complex type is std::complex<float>.
#include <liquid/liquid.h>
#include <vector>

#include "LiquidMeasures.h"
#include "SweepTestSupport.h"
#include "signal/Fading.h"
#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

using test::MeanSquare;
using test::PowerBelow;

std::vector<double> Generate(const TSignalSettings& signal, const TChannel& channel,
                             const TNoise& noise, std::uint64_t seed, std::size_t textCodes) {
  std::vector<std::uint8_t> text;
  for (std::size_t i = 0; i < textCodes; ++i) text.push_back(static_cast<std::uint8_t>((i * 7 + 3) % 32));
  TRecordingGenerator generator(CodesOnAir(text, signal), signal, channel, noise, seed);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  return x;
}

// Noise power in the reference band over the signal's power: within 0.3 dB of the
// setting. Fading cases run long enough that the signal's power is near its average.
TEST(Channel, SnrInTheReferenceBandwidth) {
  struct Case {
    const char* channel;
    double snrDb, bandwidth;
    int rate;
    std::size_t codes;
  };
  const Case cases[] = {
      {"awgn", -10, 3000, 8000, 200},  {"awgn", 5, 2500, 8000, 200},
      {"awgn", 0, 3000, 48000, 100},   {"awgn", -15, 3000, 11025, 200},
      {"flutter", 10, 3000, 8000, 1000}, {"poor", -5, 2500, 8000, 8000},
  };
  for (const Case& c : cases) {
    TSignalSettings signal;
    signal.keying.sampleRate = c.rate;
    const TChannel channel = *StandardChannel(c.channel);
    const std::vector<double> clean = Generate(signal, channel, {std::nullopt, c.bandwidth}, 5, c.codes);
    std::vector<double> noise = Generate(signal, channel, {c.snrDb, c.bandwidth}, 5, c.codes);
    ASSERT_EQ(noise.size(), clean.size());
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] -= clean[i];
    const double measured = 10 * std::log10(MeanSquare(clean) / PowerBelow(noise, c.bandwidth, c.rate));
    EXPECT_NEAR(measured, c.snrDb, 0.3) << c.channel << " at " << c.snrDb << " dB, " << c.bandwidth
                                         << " Hz, " << c.rate << " Hz";
    // The fading runs' signal power is the setting's average power.
    EXPECT_NEAR(10 * std::log10(MeanSquare(clean)), signal.levelDbfs, channel.Paths() > 1 ? 0.5 : 0.01) << c.channel;
  }
}

// The same on the files the program writes: 16-bit WAV, quantisation included.
TEST(Channel, SnrOfTheWrittenFiles) {
  test::TTempDir dir;
  std::string text;
  for (int line = 0; line < 6; ++line) text += "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n";
  test::WriteBytes(dir / "fox.txt", text);
  const test::TRun run = test::RunSweep({"make", "--text", (dir / "fox.txt").string(), "--snr", "none,-12,3",
                                         "--snr-bandwidth", "2500", "--channel", "awgn", "--seeds", "2",
                                         "--out", (dir / "out").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<double> clean = test::ReadAudio(dir / "out/audio/fox_awgn_clean_seed2.wav").samples;
  for (const double snr : {-12.0, 3.0}) {
    const std::string name = snr < 0 ? "fox_awgn_snr-12_seed2.wav" : "fox_awgn_snr3_seed2.wav";
    std::vector<double> noise = test::ReadAudio(dir / "out/audio" / name).samples;
    ASSERT_EQ(noise.size(), clean.size());
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] -= clean[i];
    const double measured = 10 * std::log10(MeanSquare(clean) / PowerBelow(noise, 2500, 8000));
    EXPECT_NEAR(measured, snr, 0.3) << name;
  }
}

// The measured Doppler spread, 2 sigma: the lag where the autocorrelation
// exp(-2 pi^2 sigma^2 tau^2) of the complex gain falls to exp(-1/2) is 1 / (2 pi sigma).
double SpreadFromAutocorrelation(const std::vector<std::complex<double>>& g, double rate) {
  double power = 0;
  for (const auto& v : g) power += std::norm(v);
  double previous = 1.0;
  for (std::size_t lag = 1; lag < g.size() / 10; ++lag) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i + lag < g.size(); i += 1) sum += g[i + lag] * std::conj(g[i]);
    const double r = sum.real() / power * static_cast<double>(g.size()) / static_cast<double>(g.size() - lag);
    if (r < std::exp(-0.5)) {
      const double crossing = static_cast<double>(lag) - (std::exp(-0.5) - r) / (previous - r);
      return 1.0 / (M_PI * crossing / rate);
    }
    previous = r;
  }
  return 0;
}

// Largest distance between the distribution of |g|^2 / mean and 1 - exp(-x).
double RayleighDistance(std::vector<double> power) {
  double mean = 0;
  for (const double p : power) mean += p;
  mean /= static_cast<double>(power.size());
  std::sort(power.begin(), power.end());
  double worst = 0;
  for (std::size_t i = 0; i < power.size(); i += 97) {
    const double empirical = static_cast<double>(i) / static_cast<double>(power.size());
    worst = std::max(worst, std::fabs(empirical - (1 - std::exp(-power[i] / mean))));
  }
  return worst;
}

// Each path: mean power one half, Rayleigh magnitude, and the spread asked for, over
// about 2000 / spread seconds (some 2000 correlation times). Tolerances: 5 % for
// power and spread, 0.02 for the distribution function.
TEST(Channel, FadingPathIsRayleighWithTheGaussianDopplerSpread) {
  std::uint64_t seed = 9;
  for (const double spread : {0.1, 0.5, 1.0, 10.0}) {
    ++seed;  // each spread its own realisation (one seed scales to the same one)
    const int rate = spread < 5 ? 1000 : 8000;
    const auto samples = static_cast<std::size_t>(2000.0 / spread * rate);
    // Decimated for the autocorrelation: some 100 points per correlation time.
    const auto every = std::max<std::size_t>(1, static_cast<std::size_t>(rate / (100 * spread)));
    TFadingPath path(spread, rate, 0.5, StreamGenerator(seed, StreamTag("path1")));
    std::vector<TComplex> block(1 << 16);
    std::vector<std::complex<double>> decimated;
    std::vector<double> power;
    double sum = 0;
    for (std::size_t done = 0; done < samples; done += block.size()) {
      path.Generate(block.data(), block.size());
      for (std::size_t i = 0; i < block.size(); ++i) {
        const double p = block[i].re * block[i].re + block[i].im * block[i].im;
        sum += p;
        if ((done + i) % every == 0) {
          decimated.emplace_back(block[i].re, block[i].im);
          power.push_back(p);
        }
      }
    }
    const double total = static_cast<double>((samples + block.size() - 1) / block.size() * block.size());
    EXPECT_NEAR(sum / total, 0.5, 0.025) << spread << " Hz";
    EXPECT_LT(RayleighDistance(power), 0.02) << spread << " Hz";
    EXPECT_NEAR(SpreadFromAutocorrelation(decimated, static_cast<double>(rate) / every) / spread, 1.0, 0.05)
        << spread << " Hz";
  }
}

// The same through a whole recording: one path delay of zero makes the channel flat,
// so the envelope of the received FSK (liquid-dsp Hilbert transform) is |g1 + g2|
// times the amplitude: Rayleigh, with the spread's autocorrelation in its power,
// exp(-4 pi^2 sigma^2 tau^2).
TEST(Channel, RecordingEnvelopeIsRayleighWithTheDopplerSpread) {
  TSignalSettings signal;
  signal.idleSeconds = 300;
  const double spread = 10;
  const TChannel channel = test::WattersonChannel(0, spread);
  const std::vector<double> x = Generate(signal, channel, {}, 3, 0);
  const std::vector<std::complex<float>> z = test::AnalyticSignal(x);
  // Mean power over blocks of 1 ms.
  const std::size_t block = 8;
  std::vector<double> power;
  for (std::size_t i = 100; i + block < z.size() - 100; i += block) {
    double p = 0;
    for (std::size_t k = 0; k < block; ++k) p += std::norm(z[i + k]);
    power.push_back(p / block);
  }
  EXPECT_LT(RayleighDistance(power), 0.03);
  // Power autocovariance: exp(-1) at tau = 1 / (2 pi sigma) = 1 / (pi spread).
  double mean = 0, var = 0;
  for (const double p : power) mean += p;
  mean /= static_cast<double>(power.size());
  for (const double p : power) var += (p - mean) * (p - mean);
  double previous = 1, crossing = 0;
  for (std::size_t lag = 1; lag < 1000 && crossing == 0; ++lag) {
    double c = 0;
    for (std::size_t i = 0; i + lag < power.size(); ++i) c += (power[i] - mean) * (power[i + lag] - mean);
    c /= var;
    if (c < std::exp(-1.0)) crossing = static_cast<double>(lag) - (std::exp(-1.0) - c) / (previous - c);
    previous = c;
  }
  const double measured = 1.0 / (M_PI * crossing * 1e-3);
  EXPECT_NEAR(measured / spread, 1.0, 0.1);
}

// The second path's delay makes the channel frequency-selective: with two equal paths
// tau apart, the powers at mark and space (delta f apart) fade with correlation
// cos^2(pi delta f tau). Measured from band powers of a long RYRY recording (liquid-dsp
// FFT per quarter second): 1 without delay, about 0.23 for poor's 2 ms, and about 0
// at 1 / (2 delta f) = 2.94 ms, where mark and space fade independently.
TEST(Channel, SecondPathDelayDecorrelatesMarkAndSpace) {
  constexpr unsigned kSize = 2048;
  const int rate = 8000;
  std::vector<std::uint8_t> text;
  while (text.size() * 0.165 < 1000) text.insert(text.end(), {10, 21});  // R, Y
  for (const double delayMs : {0.0, 2.0, 1000.0 / (2 * 170)}) {
    TSignalSettings signal;
    const TChannel channel = test::WattersonChannel(delayMs, 0.5);
    TRecordingGenerator generator(CodesOnAir(text, signal), signal, channel, {}, 4);
    std::vector<double> x(generator.SampleCount());
    generator.Generate(x.data(), x.size());

    std::vector<double> mark, space;
    for (const std::vector<double>& row : test::SegmentBandPowers(x, rate, {2125, 2295}, kSize, kSize, 10)) {
      mark.push_back(row[0]);
      space.push_back(row[1]);
    }

    double mm = 0, ms = 0;
    for (std::size_t i = 0; i < mark.size(); ++i) {
      mm += mark[i];
      ms += space[i];
    }
    mm /= static_cast<double>(mark.size());
    ms /= static_cast<double>(mark.size());
    double cov = 0, vm = 0, vs = 0;
    for (std::size_t i = 0; i < mark.size(); ++i) {
      cov += (mark[i] - mm) * (space[i] - ms);
      vm += (mark[i] - mm) * (mark[i] - mm);
      vs += (space[i] - ms) * (space[i] - ms);
    }
    const double correlation = cov / std::sqrt(vm * vs);
    const double expected = std::pow(std::cos(M_PI * 170 * delayMs / 1000), 2);
    // Some of each tone's power spills into the other's band, which pulls the
    // measurement towards 1 by a few hundredths.
    EXPECT_NEAR(correlation, expected, 0.12) << delayMs << " ms";
  }
}

}  // namespace
}  // namespace varnock::sweep
