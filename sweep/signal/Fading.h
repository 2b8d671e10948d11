#pragma once
// One path of the Watterson model: a complex gain, circular Gaussian (so its
// magnitude is Rayleigh), whose Doppler power spectrum is a Gaussian.
//
// Doppler spread convention: the spread is twice the standard deviation of that
// power spectrum (2 sigma), the definition of CCIR 520 / ITU-R F.1487 and of
// Watterson's paper, so "poor" (1 Hz) has sigma = 0.5 Hz and the gain's
// autocorrelation is exp(-2 pi^2 sigma^2 tau^2). We take it because the named
// channels are defined in those terms; a different convention would make "poor"
// fade faster or slower than the channel it is named after.

#include <cstddef>
#include <vector>

#include "signal/Gaussian.h"

namespace varnock::sweep {

struct TComplex {
  double re = 0;
  double im = 0;
};

class TFadingPath {
 public:
  // Mean power E|g|^2 = `power`. The process is made at a low rate (at least 32 times
  // the spread) by a Gaussian FIR on complex white noise and interpolated linearly to
  // the sample rate; so little of its spectrum lies near the low rate that the
  // interpolation changes the power by less than 0.01 dB.
  TFadingPath(double spreadHz, int sampleRate, double power, TXoshiro256 generator);

  // The next `count` gains at the sample rate.
  void Generate(TComplex* out, std::size_t count);

 private:
  void Step();  // the next low-rate gain

  TGaussian noise_;
  std::vector<double> taps_;
  // White noise, oldest first: each value is stored twice, taps_.size() apart, so the
  // newest taps_.size() values are always one contiguous run from head_.
  std::vector<TComplex> history_;
  std::size_t head_ = 0;
  std::size_t factor_;  // samples per low-rate step
  double invFactor_;
  std::size_t phase_ = 0;  // sample within the current low-rate step
  TComplex from_, to_;     // low-rate gains around the current sample
};

}  // namespace varnock::sweep
