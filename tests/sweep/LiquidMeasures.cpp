#include "LiquidMeasures.h"

#include <complex>
// After <complex>, liquid-dsp's complex type is std::complex<float>.
#include <liquid/liquid.h>

#include <cmath>

namespace varnock::sweep::test {

std::vector<std::complex<float>> AnalyticSignal(const std::vector<double>& x) {
  constexpr unsigned kM = 20;  // 4m+1 taps, delay 2m
  firhilbf hilbert = firhilbf_create(kM, 60.0f);
  std::vector<std::complex<float>> y(x.size());
  std::complex<float> out;
  for (std::size_t i = 0; i < x.size() + 2 * kM; ++i) {
    firhilbf_r2c_execute(hilbert, i < x.size() ? static_cast<float>(x[i]) : 0.0f, &out);
    if (i >= 2 * kM) y[i - 2 * kM] = out;
  }
  firhilbf_destroy(hilbert);
  return y;
}

double PowerBelow(const std::vector<double>& x, double cutoffHz, int sampleRate) {
  constexpr unsigned kTaps = 401;
  std::vector<float> taps(kTaps);
  liquid_firdes_kaiser(kTaps, static_cast<float>(cutoffHz / sampleRate), 60.0f, 0.0f, taps.data());
  // Unit gain at DC, so the pass band's power is measured as it is.
  float sumTaps = 0;
  for (const float t : taps) sumTaps += t;
  for (float& t : taps) t /= sumTaps;
  firfilt_rrrf filter = firfilt_rrrf_create(taps.data(), kTaps);
  double sum = 0;
  std::size_t count = 0;
  float y = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    firfilt_rrrf_push(filter, static_cast<float>(x[i]));
    firfilt_rrrf_execute(filter, &y);
    if (i >= kTaps) {
      sum += static_cast<double>(y) * y;
      ++count;
    }
  }
  firfilt_rrrf_destroy(filter);
  return sum / static_cast<double>(count);
}

std::vector<std::vector<double>> SegmentBandPowers(const std::vector<double>& x, int sampleRate,
                                                   const std::vector<double>& hz, unsigned size, unsigned hop,
                                                   int halfBins) {
  std::vector<std::complex<float>> in(size), out(size);
  fftplan plan = fft_create_plan(size, in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
  std::vector<std::vector<double>> rows;
  for (std::size_t start = 0; start + size <= x.size(); start += hop) {
    for (unsigned i = 0; i < size; ++i) in[i] = static_cast<float>(x[start + i] * liquid_hann(i, size));
    fft_execute(plan);
    std::vector<double>& row = rows.emplace_back();
    for (const double f : hz) {
      const long centre = std::lround(f * size / sampleRate);
      double p = 0;
      for (long k = centre - halfBins; k <= centre + halfBins; ++k) p += std::norm(out[static_cast<std::size_t>(k)]);
      row.push_back(p);
    }
  }
  fft_destroy_plan(plan);
  return rows;
}

double StrongestTone(const std::vector<double>& x, int sampleRate) {
  constexpr unsigned kSize = 8192;
  std::vector<std::complex<float>> in(kSize), out(kSize);
  std::vector<double> power(kSize / 2, 0.0);
  fftplan plan = fft_create_plan(kSize, in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
  for (std::size_t start = 0; start + kSize <= x.size(); start += kSize / 2) {
    for (unsigned i = 0; i < kSize; ++i)
      in[i] = static_cast<float>(x[start + i] * liquid_hann(i, kSize));
    fft_execute(plan);
    for (unsigned k = 0; k < kSize / 2; ++k) power[k] += std::norm(out[k]);
  }
  fft_destroy_plan(plan);
  unsigned peak = 1;
  for (unsigned k = 1; k + 1 < kSize / 2; ++k)
    if (power[k] > power[peak]) peak = k;
  // Parabola through the log powers around the peak.
  const double a = std::log(power[peak - 1]), b = std::log(power[peak]), c = std::log(power[peak + 1]);
  const double offset = 0.5 * (a - c) / (a - 2 * b + c);
  return (peak + offset) * sampleRate / kSize;
}

}  // namespace varnock::sweep::test
