#pragma once
// A band-pass filter as a receiver's crystal IF filter has it: eight resonators (an
// "8-pole" filter, a band-pass of order 16) with a Butterworth response, its -3 dB edges
// where asked. Designed from the analog prototype by the bilinear transform, with both
// edges prewarped, and run as a cascade of biquads in double precision. The design takes
// + - * / and sqrt and the deterministic sine table only, so every machine gets the same
// coefficients and the same samples.

#include <array>
#include <cstddef>

namespace varnock::sweep {

class TBandPass {
 public:
  static constexpr int kResonators = 8;

  // -3 dB at `lowHz` and `highHz`, 0 < lowHz < highHz < sampleRate / 2; unit gain at the
  // peak of the pass band.
  TBandPass(double lowHz, double highHz, int sampleRate);

  void Filter(double* samples, std::size_t count);

 private:
  // g (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2), direct form I.
  struct TSection {
    double gain = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  std::array<TSection, kResonators> sections_;
};

}  // namespace varnock::sweep
