#pragma once
// Measurements with liquid-dsp, code that owes nothing to the generator: the analytic
// signal, power in a band, the spectrum and its strongest tones, the instantaneous
// frequency of one band.

#include <complex>
#include <vector>

namespace varnock::sweep::test {

// The analytic signal of a real one (liquid-dsp's Hilbert transform FIR), aligned to the
// input; the first and last few samples are unreliable.
std::vector<std::complex<float>> AnalyticSignal(const std::vector<double>& x);

// Instantaneous frequency in Hz over each sample interval, from the analytic signal's
// phase advance (the first is 0), averaged over 2 `halfWindow` intervals centred on it
// against the transform's ringing at a change of tone (none averaged with 0).
std::vector<double> InstantaneousHz(const std::vector<double>& x, int sampleRate, std::size_t halfWindow = 0);

// Where a frequency shift keyed signal changes tone: the times (in samples, interpolated
// between two) at which its instantaneous frequency, averaged over `halfWindow` either
// side, crosses `middleHz`, and whether upward. The first and last `margin` samples are
// left out.
struct TToneChange {
  double sample;
  bool up;
};
std::vector<TToneChange> ToneChanges(const std::vector<double>& x, int sampleRate, double middleHz,
                                     std::size_t halfWindow, std::size_t margin = 100);

// Power of x within 0..cutoffHz (liquid-dsp Kaiser low-pass, 60 dB stop band), with
// the filter's start-up discarded.
double PowerBelow(const std::vector<double>& x, double cutoffHz, int sampleRate);

// Power within +-halfBins bins of each of `hz`, segment by segment: one row per segment
// of `size` points (liquid-dsp FFT, Hann window), a new one every `hop` samples.
std::vector<std::vector<double>> SegmentBandPowers(const std::vector<double>& x, int sampleRate,
                                                   const std::vector<double>& hz, unsigned size, unsigned hop,
                                                   int halfBins);

// Frequency in Hz of the strongest line in the spectrum (liquid-dsp FFT, Hann window,
// averaged over segments, peak refined by parabolic interpolation).
double StrongestTone(const std::vector<double>& x, int sampleRate);

// Power per bin of x, 0 to half the sample rate (liquid-dsp FFT of 8192 points, Hann
// window, averaged over half-overlapping segments).
struct TSpectrum {
  std::vector<double> power;
  int sampleRate;
  double BinHz() const { return sampleRate / 2.0 / static_cast<double>(power.size()); }
  // The strongest line between the two frequencies, refined by a parabola through the log
  // powers around it.
  double PeakHz(double fromHz, double toHz) const;
  // The sum of the bins between the two frequencies.
  double Power(double fromHz, double toHz) const;
};
TSpectrum Spectrum(const std::vector<double>& x, int sampleRate);

// The instantaneous frequency (Hz from `centreHz`) of x's band centreHz +- halfWidthHz:
// the analytic signal moved down by centreHz, a liquid-dsp Kaiser low-pass (60 dB stop
// band), the phase step between samples; aligned to the input.
std::vector<double> BandFrequency(const std::vector<double>& x, int sampleRate, double centreHz, double halfWidthHz);

}  // namespace varnock::sweep::test
