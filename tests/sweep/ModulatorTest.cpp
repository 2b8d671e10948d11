// The FSK modulator and keying, measured from the samples: bit edges against exact
// times over an hour, tones from the spectrum, bit and character lengths from the
// demodulated levels of real recordings, and the delayed copy of the second path.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "LiquidMeasures.h"
#include "SweepTestSupport.h"
#include "signal/FskModulator.h"
#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

using test::AnalyticSignal;
using test::StrongestTone;

// Frequency of each sample interval in cycles per sample, from the phase advance.
double CyclesPerSample(const TCosSin& a, const TCosSin& b) {
  const std::complex<double> step = std::complex<double>(b.cos, b.sin) * std::conj(std::complex<double>(a.cos, a.sin));
  return std::arg(step) / (2 * M_PI);
}

// An hour of R and Y: every level change must fall where exact arithmetic puts it,
// h * rate * den / (2 num) samples for half bit h, to a millionth of a sample.
TEST(FskModulator, BitEdgesDoNotDriftOverAnHour) {
  struct Case {
    TRational baud;
    int rate;
  };
  for (const Case c : {Case{{500, 11}, 11025}, Case{{75, 1}, 8000}}) {
    const TKeying keying{c.baud, 3, c.rate};
    std::vector<std::uint8_t> codes;
    const double charSeconds = 7.5 * c.baud.den / static_cast<double>(c.baud.num);
    while (codes.size() * charSeconds < 3600) codes.insert(codes.end(), {10, 21});  // R, Y
    const std::vector<std::uint8_t> levels = HalfBitLevels(codes, 3);
    const double mark = 2125.0 / c.rate, space = 2295.0 / c.rate;
    TFskModulator modulator(levels, keying, 2125, 2295);

    // The expected edges, from the level list alone.
    std::vector<long double> expected;
    std::uint8_t previous = 1;
    const long double halfBit = static_cast<long double>(c.rate) * c.baud.den / (2.0L * c.baud.num);
    for (std::size_t h = 0; h < levels.size(); ++h) {
      if (levels[h] != previous) expected.push_back(h * halfBit);
      previous = levels[h];
    }

    std::vector<TCosSin> block(1 << 16);
    TCosSin last{};
    std::uint64_t n = 0;
    std::size_t found = 0;
    double worst = 0;
    double before = mark;  // frequency of the previous interval
    bool first = true;
    while (n < modulator.SampleCount()) {
      modulator.Generate(block.data(), block.size());
      for (const TCosSin& s : block) {
        if (!first) {
          const double f = CyclesPerSample(last, s);  // interval [n-1, n)
          const double after = before == mark ? space : mark;
          if (std::fabs(f - before) > 1e-9) {
            // An edge in this interval (or at its start, when f is already the new tone).
            const double x = (f - after) / (before - after);  // share of the old tone
            const double edge = static_cast<double>(n - 1) + x;
            ASSERT_LT(found, expected.size());
            worst = std::max(worst, std::fabs(edge - static_cast<double>(expected[found])));
            ++found;
            before = after;
          }
        }
        first = false;
        last = s;
        ++n;
      }
    }
    EXPECT_EQ(found, expected.size());
    EXPECT_LT(worst, 1e-6) << c.baud.num << "/" << c.baud.den << " baud at " << c.rate;
  }
}

TEST(FskModulator, DelayedCopyIsTheSameSignalLater) {
  const std::vector<std::uint8_t> levels = HalfBitLevels({10, 21, 31, 27, 1}, 3);
  const TKeying keying{{500, 11}, 3, 8000};
  TFskModulator direct(levels, keying, 2125, 2295);
  std::vector<TCosSin> a(direct.SampleCount() + 100);
  direct.Generate(a.data(), a.size());

  // Sixteen whole samples later: the same samples, shifted.
  TFskModulator late(levels, keying, 2125, 2295, std::uint64_t{16} << 32);
  std::vector<TCosSin> b(a.size());
  late.Generate(b.data(), b.size());
  for (std::size_t n = 16; n < b.size(); ++n) {
    ASSERT_NEAR(b[n].cos, a[n - 16].cos, 1e-9) << n;
    ASSERT_NEAR(b[n].sin, a[n - 16].sin, 1e-9) << n;
  }
  // Half a sample later: within the first start bit (space) the phase lags by half a
  // sample's step of the space tone.
  TFskModulator half(levels, keying, 2125, 2295, std::uint64_t{1} << 31);
  half.Generate(b.data(), b.size());
  for (std::size_t n = 1; n < 170; ++n) {  // the start bit covers samples 0 to 176
    const double lag = CyclesPerSample(b[n], a[n]);
    EXPECT_NEAR(lag, 0.5 * 2295.0 / 8000, 1e-9) << n;
  }
}

struct TKeyingCase {
  const char* baud;  // as for --baud
  TRational rational;
  int stopHalfBits;
  int rate;
  double mark, space;
  bool reverse;
  double offset;
};

std::vector<double> CleanRecording(const TKeyingCase& c, const std::vector<std::uint8_t>& text,
                                   double idleSeconds) {
  TSignalSettings signal;
  signal.keying = {c.rational, c.stopHalfBits, c.rate};
  signal.markHz = c.mark;
  signal.spaceHz = c.space;
  signal.reverse = c.reverse;
  signal.offsetHz = c.offset;
  signal.idleSeconds = idleSeconds;
  TRecordingGenerator generator(CodesOnAir(text, signal), signal, *StandardChannel("awgn"), {}, 1);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  return x;
}

const TKeyingCase kKeyingCases[] = {
    {"45.45", {500, 11}, 3, 8000, 2125, 2295, false, 0},
    {"50", {50, 1}, 2, 11025, 2125, 2295, false, 0},
    {"75", {75, 1}, 4, 12000, 1000, 1425, false, 0},
    {"100", {100, 1}, 3, 48000, 2125, 2975, false, 0},
    {"45.45", {500, 11}, 3, 8000, 2125, 2295, true, 0},
    {"45.45", {500, 11}, 3, 8000, 2125, 2295, false, -150},
};

// Idle alone is LTRS: one bit of space (the start bit) and 6.5 of mark per character,
// so the strongest line is the mark tone; with reversed polarity it is the space tone.
TEST(FskModulator, TonesFromTheSpectrum) {
  for (const TKeyingCase& c : kKeyingCases) {
    const double expectedMark = (c.reverse ? c.space : c.mark) + c.offset;
    const double tone = StrongestTone(CleanRecording(c, {}, 20), c.rate);
    EXPECT_NEAR(tone, expectedMark, 0.01 * expectedMark) << c.baud << " baud, " << c.rate << " Hz";
    // All spaces: the other tone.
    const double expectedSpace = (c.reverse ? c.mark : c.space) + c.offset;
    TSignalSettings s;
    s.keying = {c.rational, c.stopHalfBits, c.rate};
    std::vector<std::uint8_t> levels(2000, 0);
    TFskModulator spaceOnly(levels, s.keying, expectedMark, expectedSpace);
    std::vector<TCosSin> z(spaceOnly.SampleCount());
    spaceOnly.Generate(z.data(), z.size());
    std::vector<double> re;
    for (std::size_t i = z.size() / 10; i < z.size() * 9 / 10; ++i) re.push_back(z[i].cos);
    EXPECT_NEAR(StrongestTone(re, c.rate), expectedSpace, 0.01 * expectedSpace);
  }
}

// Bit and character lengths from the levels demodulated (liquid-dsp Hilbert transform,
// instantaneous frequency) out of the idle of a real recording: each LTRS character
// starts with the only mark-to-space change it has.
TEST(FskModulator, BitAndCharacterLengthsFromTheDemodulatedLevels) {
  for (const TKeyingCase& c : kKeyingCases) {
    const std::vector<double> x = CleanRecording(c, {}, 20);
    const std::vector<std::complex<float>> z = AnalyticSignal(x);
    const double markHz = (c.reverse ? c.space : c.mark) + c.offset;
    const double spaceHz = (c.reverse ? c.mark : c.space) + c.offset;
    const double middle = (markHz + spaceHz) / 2;
    // Instantaneous frequency, averaged over an eighth of a bit against the ringing of
    // the transform at each change of tone.
    const double bitSamples = c.rate / c.rational.Value();
    const auto w = static_cast<std::size_t>(bitSamples / 16);
    std::vector<double> sum(z.size(), 0.0);
    for (std::size_t n = 1; n < z.size(); ++n)
      sum[n] = sum[n - 1] + std::arg(z[n] * std::conj(z[n - 1])) / (2 * M_PI) * c.rate;
    std::vector<double> starts, spaceLengths;
    bool isMark = true;
    double spaceStart = 0;
    for (std::size_t n = 100 + w; n + 100 + w < z.size(); ++n) {
      const double hz = (sum[n + w] - sum[n - w]) / static_cast<double>(2 * w);
      const bool nowMark = (hz > middle) == (markHz > middle);
      if (nowMark == isMark) continue;
      if (!nowMark) {
        spaceStart = static_cast<double>(n);
        starts.push_back(spaceStart);
      } else if (spaceStart > 0) {
        spaceLengths.push_back(static_cast<double>(n) - spaceStart);
      }
      isMark = nowMark;
    }
    ASSERT_GT(starts.size(), 50u);
    const double charSamples = (starts.back() - starts.front()) / static_cast<double>(starts.size() - 1);
    EXPECT_NEAR(charSamples / bitSamples, (12 + c.stopHalfBits) / 2.0, 0.01 * 7) << c.baud << " baud";
    double spaceMean = 0;
    for (const double l : spaceLengths) spaceMean += l;
    spaceMean /= static_cast<double>(spaceLengths.size());
    EXPECT_NEAR(spaceMean / bitSamples, 1.0, 0.01) << c.baud << " baud, " << c.rate << " Hz";
  }
}

}  // namespace
}  // namespace varnock::sweep
