#include "signal/BandPass.h"

#include <cmath>
#include <cstdint>

#include "signal/DeterministicMath.h"
#include "signal/Fading.h"

namespace varnock::sweep {
namespace {

TComplex operator+(TComplex a, TComplex b) { return {a.re + b.re, a.im + b.im}; }
TComplex operator-(TComplex a, TComplex b) { return {a.re - b.re, a.im - b.im}; }
TComplex operator*(TComplex a, TComplex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
TComplex operator/(TComplex a, TComplex b) {
  const double d = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
double Abs(TComplex a) { return std::sqrt(a.re * a.re + a.im * a.im); }

// The principal square root, each part from the one that does not cancel.
TComplex Sqrt(TComplex a) {
  const double r = Abs(a);
  if (r == 0) return {};
  if (a.re >= 0) {
    const double re = std::sqrt((r + a.re) / 2);
    return {re, a.im / (2 * re)};
  }
  const double im = std::copysign(std::sqrt((r - a.re) / 2), a.im);
  return {a.im / (2 * im), im};
}

// tan(pi f / rate), the analog frequency that the bilinear transform maps to f: the angle
// is f / (2 rate) of a turn, below a quarter.
double Prewarped(double hz, int sampleRate) {
  const double turns = hz / (2.0 * sampleRate);
  const TCosSin a = SinCosTable()(static_cast<std::uint64_t>(std::ldexp(turns, 64)));
  return a.sin / a.cos;
}

}  // namespace

TBandPass::TBandPass(double lowHz, double highHz, int sampleRate) {
  const double low = Prewarped(lowHz, sampleRate), high = Prewarped(highHz, sampleRate);
  const double width = high - low, centre2 = low * high;
  // The analog band-pass's centre, on the unit circle: where each section gets unit gain.
  const TComplex centre{1.0, std::sqrt(centre2)};
  const TComplex zInv = TComplex{1.0, -centre.im} / centre;
  const TComplex zInv2 = zInv * zInv;
  for (int k = 0; k < kResonators; ++k) {
    // The prototype's pole at angle pi (2k + 1) / (2n) from the imaginary axis.
    const TCosSin angle = SinCosOfFraction(2 * k + 1, 4 * kResonators);
    const TComplex pole{-angle.sin, angle.cos};
    // s = lambda W / 2 +- sqrt((lambda W / 2)^2 - w0^2): the root in the upper half
    // plane, the other being the conjugate of another prototype pole's.
    const TComplex half = pole * TComplex{width / 2, 0};
    const TComplex root = Sqrt(half * half - TComplex{centre2, 0});
    TComplex s = half + root;
    if (s.im < 0) s = half - root;
    const TComplex z = (TComplex{1, 0} + s) / (TComplex{1, 0} - s);
    TSection& section = sections_[static_cast<std::size_t>(k)];
    section.a1 = -2 * z.re;
    section.a2 = z.re * z.re + z.im * z.im;
    const TComplex numerator = TComplex{1, 0} - zInv2;
    const TComplex denominator = TComplex{1, 0} + TComplex{section.a1, 0} * zInv + TComplex{section.a2, 0} * zInv2;
    section.gain = Abs(denominator) / Abs(numerator);
  }
}

void TBandPass::Filter(double* samples, std::size_t count) {
  for (TSection& s : sections_)
    for (std::size_t i = 0; i < count; ++i) {
      const double x = samples[i];
      const double y = s.gain * (x - s.x2) - s.a1 * s.y1 - s.a2 * s.y2;
      s.x2 = s.x1;
      s.x1 = x;
      s.y2 = s.y1;
      s.y1 = y;
      samples[i] = y;
    }
}

}  // namespace varnock::sweep
