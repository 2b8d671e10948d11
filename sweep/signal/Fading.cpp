#include "signal/Fading.h"

#include <cmath>

#include "signal/DeterministicMath.h"

namespace varnock::sweep {

TFadingPath::TFadingPath(double spreadHz, int sampleRate, double power, TXoshiro256 generator)
    : noise_(generator) {
  const double sigmaHz = spreadHz / 2.0;
  factor_ = static_cast<std::size_t>(std::floor(sampleRate / (32.0 * spreadHz)));
  if (factor_ < 1) factor_ = 1;
  invFactor_ = 1.0 / static_cast<double>(factor_);
  const double lowRate = static_cast<double>(sampleRate) / static_cast<double>(factor_);
  // A Gaussian impulse response exp(-t^2 / (2 s^2)) has the power spectrum
  // exp(-4 pi^2 s^2 f^2); that is exp(-f^2 / (2 sigma^2)) for s = 1 / (2 sqrt2 pi sigma).
  const double s = lowRate / (2.0 * std::sqrt(2.0) * kPi * sigmaHz);  // in low-rate samples
  const auto half = static_cast<int>(std::ceil(5.0 * s));
  double sumSquares = 0;
  for (int k = -half; k <= half; ++k) {
    const double t = static_cast<double>(k) / s;
    taps_.push_back(DetExp(-0.5 * t * t));
    sumSquares += taps_.back() * taps_.back();
  }
  // The noise has E|w|^2 = 2 (unit variance in each part).
  const double scale = std::sqrt(power / (2.0 * sumSquares));
  for (double& tap : taps_) tap *= scale;

  // Fill the filter first, so the gain is stationary from the first sample.
  const std::size_t n = taps_.size();
  history_.resize(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    history_[i].re = history_[i + n].re = noise_.Next();
    history_[i].im = history_[i + n].im = noise_.Next();
  }
  Step();
  from_ = to_;
  Step();
}

void TFadingPath::Step() {
  const std::size_t n = taps_.size();
  // The oldest value makes way for the newest.
  history_[head_].re = history_[head_ + n].re = noise_.Next();
  history_[head_].im = history_[head_ + n].im = noise_.Next();
  head_ = head_ + 1 == n ? 0 : head_ + 1;
  const TComplex* w = history_.data() + head_;
  TComplex sum;
  for (std::size_t k = 0; k < n; ++k) {
    sum.re += taps_[k] * w[k].re;
    sum.im += taps_[k] * w[k].im;
  }
  to_ = sum;
}

void TFadingPath::Generate(TComplex* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const double a = static_cast<double>(phase_) * invFactor_;
    out[i].re = from_.re + (to_.re - from_.re) * a;
    out[i].im = from_.im + (to_.im - from_.im) * a;
    if (++phase_ == factor_) {
      phase_ = 0;
      from_ = to_;
      Step();
    }
  }
}

}  // namespace varnock::sweep
