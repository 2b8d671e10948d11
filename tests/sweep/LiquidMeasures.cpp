/*
 * Turns sample vectors into frequencies, tone changes and band powers through liquid-dsp filters
 * and FFTs. AnalyticSignal is the base of the phase measurements: InstantaneousHz and
 * BandFrequency take the phase step between neighbouring samples of its output, and ToneChanges
 * looks for crossings in InstantaneousHz's result. The spectral path runs from Spectrum's summed
 * bins to PeakHz and Power, with StrongestTone as a shortcut. The functions share no state: a
 * function that creates a liquid object destroys it before returning.
 */
#include "LiquidMeasures.h"

#include <complex>
// After <complex>, liquid-dsp's complex type is std::complex<float>.
#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>

namespace varnock::sweep::test {

std::vector<std::complex<float>> AnalyticSignal(const std::vector<double>& x) {
  constexpr unsigned kM = 20;  // 4m+1 taps, delay 2m
  firhilbf hilbert = firhilbf_create(kM, 60.0f);
  std::vector<std::complex<float>> y(x.size());
  std::complex<float> out;
  // The loop runs 40 steps past the input and feeds zeros, which pushes the last samples out of
  // the filter. The output at step i belongs to input i - 40.
  for (std::size_t i = 0; i < x.size() + 2 * kM; ++i) {
    firhilbf_r2c_execute(hilbert, i < x.size() ? static_cast<float>(x[i]) : 0.0f, &out);
    if (i >= 2 * kM) y[i - 2 * kM] = out;
  }
  firhilbf_destroy(hilbert);
  return y;
}

std::vector<double> InstantaneousHz(const std::vector<double>& x, int sampleRate, std::size_t halfWindow) {
  const std::vector<std::complex<float>> z = AnalyticSignal(x);
  // Running sum of the phase advance, in cycles, so any window's mean is one difference.
  std::vector<double> sum(z.size() + 1, 0.0);
  // The product with the conjugate gives the phase step within half a cycle either way, so no
  // unwrapping is needed. sum[n + 1] includes the step from sample n - 1 to n; sum[1] stays 0
  // because sample 0 has no predecessor.
  for (std::size_t n = 1; n < z.size(); ++n)
    sum[n + 1] = sum[n] + std::arg(std::complex<double>(z[n]) * std::conj(std::complex<double>(z[n - 1]))) / (2 * M_PI);
  std::vector<double> hz(z.size(), 0.0);
  if (halfWindow == 0) {
    for (std::size_t n = 1; n < z.size(); ++n) hz[n] = (sum[n + 1] - sum[n]) * sampleRate;
    return hz;
  }
  // With halfWindow 2 and n = 10 this is sum[13] - sum[9], the four steps from sample 8 to sample
  // 12. Samples too near either end for a full window keep 0.
  for (std::size_t n = halfWindow + 1; n + halfWindow < z.size(); ++n)
    hz[n] = (sum[n + halfWindow + 1] - sum[n - halfWindow + 1]) / static_cast<double>(2 * halfWindow) * sampleRate;
  return hz;
}

std::vector<TToneChange> ToneChanges(const std::vector<double>& x, int sampleRate, double middleHz,
                                     std::size_t halfWindow, std::size_t margin) {
  const std::vector<double> hz = InstantaneousHz(x, sampleRate, halfWindow);
  std::vector<TToneChange> changes;
  // The first averaged value is at halfWindow + 1 and the loop also reads hz[n - 1], hence the 2.
  // Starting earlier could take the step from the unfilled zeros for a tone change.
  const std::size_t from = std::max(margin, halfWindow + 2);
  for (std::size_t n = from; n + std::max(margin, halfWindow + 1) < hz.size(); ++n) {
    const double a = hz[n - 1] - middleHz, b = hz[n] - middleHz;
    // A value exactly on middleHz counts as above it. Past this test one of a and b is negative
    // and the other is not, so a - b cannot be 0. With a = -30 and b = 10 the crossing lies 0.75
    // of the way from n - 1 to n, upward.
    if ((a < 0) == (b < 0)) continue;
    changes.push_back({static_cast<double>(n - 1) + a / (a - b), b > a});
  }
  return changes;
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
    // x must hold more than 401 samples; with fewer, count stays 0 and the result is not a number.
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
  // The plan keeps pointers to both buffers, so they must not be resized while it exists.
  std::vector<std::complex<float>> in(size), out(size);
  fftplan plan = fft_create_plan(size, in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
  std::vector<std::vector<double>> rows;
  // Samples after the last whole segment are ignored, and an x shorter than size gives no rows.
  // hop must be above 0 for the loop to advance.
  for (std::size_t start = 0; start + size <= x.size(); start += hop) {
    for (unsigned i = 0; i < size; ++i) in[i] = static_cast<float>(x[start + i] * liquid_hann(i, size));
    fft_execute(plan);
    std::vector<double>& row = rows.emplace_back();
    for (const double f : hz) {
      // The nearest bin: 1000 Hz with 1024 points at 8000 samples per second is bin 128. The bins
      // from centre - halfBins to centre + halfBins must lie within 0 to size - 1, as they index
      // out directly.
      const long centre = std::lround(f * size / sampleRate);
      double p = 0;
      for (long k = centre - halfBins; k <= centre + halfBins; ++k) p += std::norm(out[static_cast<std::size_t>(k)]);
      row.push_back(p);
    }
  }
  fft_destroy_plan(plan);
  return rows;
}

TSpectrum Spectrum(const std::vector<double>& x, int sampleRate) {
  constexpr unsigned kSize = 8192;
  std::vector<std::complex<float>> in(kSize), out(kSize);
  TSpectrum spectrum{std::vector<double>(kSize / 2, 0.0), sampleRate};
  fftplan plan = fft_create_plan(kSize, in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
  for (std::size_t start = 0; start + kSize <= x.size(); start += kSize / 2) {
    for (unsigned i = 0; i < kSize; ++i)
      in[i] = static_cast<float>(x[start + i] * liquid_hann(i, kSize));
    fft_execute(plan);
    // Powers add up over the segments without a division, so their size grows with the length of
    // x. Ratios within one spectrum do not depend on that.
    for (unsigned k = 0; k < kSize / 2; ++k) spectrum.power[k] += std::norm(out[k]);
  }
  fft_destroy_plan(plan);
  return spectrum;
}

double TSpectrum::PeakHz(double fromHz, double toHz) const {
  // The search leaves out bin 0 and the last bin because the parabola below needs a neighbour on
  // both sides.
  const auto first = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(fromHz / BinHz())));
  const auto last = std::min(power.size() - 2, static_cast<std::size_t>(toHz / BinHz()));
  std::size_t peak = first;
  for (std::size_t k = first; k <= last; ++k)
    if (power[k] > power[peak]) peak = k;
  const double a = std::log(power[peak - 1]), b = std::log(power[peak]), c = std::log(power[peak + 1]);
  // The vertex of the parabola in bins from the peak: log powers 1, 3, 2 give 0.5 * -1 / -3, about
  // 0.17 towards the stronger neighbour. The three powers must be above 0 for the logarithms to be
  // finite.
  const double offset = 0.5 * (a - c) / (a - 2 * b + c);
  return (static_cast<double>(peak) + offset) * BinHz();
}

double TSpectrum::Power(double fromHz, double toHz) const {
  double sum = 0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * BinHz();
    // Both limits are inclusive, so two ranges that meet exactly on a bin's frequency both count
    // that bin.
    if (hz >= fromHz && hz <= toHz) sum += power[k];
  }
  return sum;
}

double StrongestTone(const std::vector<double>& x, int sampleRate) {
  return Spectrum(x, sampleRate).PeakHz(0, sampleRate / 2.0);
}

std::vector<double> BandFrequency(const std::vector<double>& x, int sampleRate, double centreHz, double halfWidthHz) {
  constexpr unsigned kTaps = 401;  // delay 200
  std::vector<float> taps(kTaps);
  // The taps are not scaled to unit gain as in PowerBelow, since a constant positive gain does not
  // alter the phase that is measured here.
  liquid_firdes_kaiser(kTaps, static_cast<float>(halfWidthHz / sampleRate), 60.0f, 0.0f, taps.data());
  firfilt_crcf filter = firfilt_crcf_create(taps.data(), kTaps);
  const std::vector<std::complex<float>> z = AnalyticSignal(x);
  std::vector<double> hz(x.size(), 0.0);
  std::complex<float> previous{1, 0}, y;
  for (std::size_t i = 0; i < z.size() + kTaps / 2; ++i) {
    // Dropping whole turns keeps the angle small, so it stays precise late in a long signal.
    const double turns = std::fmod(centreHz * static_cast<double>(i) / sampleRate, 1.0);
    const std::complex<double> down = std::polar(1.0, -2 * M_PI * turns);
    firfilt_crcf_push(filter, i < z.size() ? std::complex<float>(std::complex<double>(z[i]) * down) : 0.0f);
    firfilt_crcf_execute(filter, &y);
    // The 200 steps of filter delay are skipped, so the starting value of previous never reaches
    // the result.
    if (i >= kTaps / 2) hz[i - kTaps / 2] = std::arg(y * std::conj(previous)) * sampleRate / (2 * M_PI);
    previous = y;
  }
  firfilt_crcf_destroy(filter);
  return hz;
}

}  // namespace varnock::sweep::test
