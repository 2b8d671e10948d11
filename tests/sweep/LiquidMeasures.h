#pragma once
// Measurements with liquid-dsp, code that owes nothing to the generator: the analytic
// signal, power in a band, the strongest tone.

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

// Frequency in Hz of the strongest line in the spectrum (liquid-dsp FFT, Hann window,
// averaged over segments, peak refined by parabolic interpolation).
double StrongestTone(const std::vector<double>& x, int sampleRate);

}  // namespace varnock::sweep::test
