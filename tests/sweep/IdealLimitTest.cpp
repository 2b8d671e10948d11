// The closed forms of the ideal detector's error rates, at values worked out by hand or
// by independent numerical integration.

#include <gtest/gtest.h>

#include <cmath>

#include "ideal/ClosedForms.h"

namespace varnock::sweep::ideal {
namespace {

constexpr double kBaud = 500.0 / 11;  // the 22 ms bit

TEST(IdealLimit, ClosedFormsAtKnownValues) {
  struct Case {
    const char* what;
    double got, want, tolerance;
  };
  const Case cases[] = {
      // 10 log10(3000 / 45.4545) = 18.1954 dB.
      {"Eb/N0 of -15 dB in 3000 Hz at 45.45 baud", EbN0Db(-15, 3000, kBaud), 3.1954394, 1e-6},
      {"Eb/N0 of 0 dB in 2500 Hz at 50 baud", EbN0Db(0, 2500, 50), 16.9897000, 1e-6},
      {"SNR back from Eb/N0", SnrDbForEbN0(EbN0Db(-7.25, 3000, kBaud), 3000, kBaud), -7.25, 1e-12},
      {"non-coherent at Eb/N0 10: exp(-5)/2", NoncoherentBer(10), 0.0033689735, 1e-10},
      {"non-coherent at Eb/N0 0: a coin", NoncoherentBer(0), 0.5, 0},
      {"coherent at Eb/N0 9: Q(3)", CoherentBer(9), 0.0013498980, 1e-10},
      {"coherent at Eb/N0 0", CoherentBer(0), 0.5, 1e-15},
      {"Rayleigh at mean Eb/N0 98", RayleighNoncoherentBer(98), 0.01, 1e-15},
      {"five bits at BER 0.1", CerFromBer(0.1), 1 - std::pow(0.9, 5), 1e-15},
      {"five bits at BER 1e-12 keep their digits", CerFromBer(1e-12), 5e-12, 1e-22},
      // With no signal every bit is a coin: 1 - 2^-5.
      {"slow Rayleigh at mean Eb/N0 0", SlowRayleighNoncoherentCer(0), 0.96875, 1e-15},
      // Trapezoidal integration of the mean over the exponential, 200000 steps to 40 means.
      {"slow Rayleigh at mean Eb/N0 100", SlowRayleighNoncoherentCer(100), 0.0311150832, 1e-7},
      // The crossings of the AWGN limit at 45.45 baud, noise in 3000 Hz.
      {"1 % CER", NoncoherentSnrDbForCer(0.01, 3000, kBaud), -7.7677594, 1e-6},
      {"5 % CER", NoncoherentSnrDbForCer(0.05, 3000, kBaud), -9.2838453, 1e-6},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;

  // The inverse is the inverse, and out of its range there is no SNR.
  for (const double snr : {-12.0, -8.0, 0.0}) {
    const double cer = CerFromBer(NoncoherentBer(std::pow(10, EbN0Db(snr, 3000, kBaud) / 10)));
    EXPECT_NEAR(NoncoherentSnrDbForCer(cer, 3000, kBaud), snr, 1e-9) << snr;
  }
  EXPECT_TRUE(std::isnan(NoncoherentSnrDbForCer(0.97, 3000, kBaud)));
  EXPECT_TRUE(std::isnan(NoncoherentSnrDbForCer(0, 3000, kBaud)));
  // Errors that come together per character spoil fewer characters than the same bit
  // errors spread out.
  EXPECT_LT(SlowRayleighNoncoherentCer(100), CerFromBer(RayleighNoncoherentBer(100)));
}

TEST(IdealLimit, SlowFadingFitsTheSlowChannelsNotFlutter) {
  struct Case {
    const char* channel;
    double delayMs, spreadHz;
    double correlation, delayShare;
    bool holds;
  };
  // exp(-2 pi^2 (spread/2)^2 (7.5 bits of 22 ms)^2); delay over 22 ms.
  const Case cases[] = {
      {"good", 0.5, 0.1, 0.99865740, 0.02272727, true},
      {"moderate", 1, 0.5, 0.96697030, 0.04545455, true},
      {"poor", 2, 1, 0.87428402, 0.09090909, true},
      {"flutter", 0.5, 10, 1.46303e-6, 0.02272727, false},
      {"slow but late", 5, 0.1, 0.99865740, 0.22727273, false},
  };
  for (const Case& c : cases) {
    const TFadingFit fit = SlowFadingFit(c.delayMs, c.spreadHz, kBaud, 7.5);
    EXPECT_NEAR(fit.characterCorrelation, c.correlation, 1e-8) << c.channel;
    EXPECT_NEAR(fit.delayShareOfBit, c.delayShare, 1e-8) << c.channel;
    EXPECT_EQ(fit.holds, c.holds) << c.channel;
  }
}

}  // namespace
}  // namespace varnock::sweep::ideal
