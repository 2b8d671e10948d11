#include "signal/Gaussian.h"

#include <cmath>

#include "signal/DeterministicMath.h"

namespace varnock::sweep {

TXoshiro256 StreamGenerator(std::uint64_t seed, std::uint64_t tag) {
  return TXoshiro256(seed ^ tag);
}

namespace {

// Ziggurat of 128 layers of equal area under exp(-x^2 / 2): the base layer's edge and
// the layers' area (Marsaglia and Tsang 2000).
constexpr double kTail = 3.442619855899;
constexpr double kArea = 9.91256303526217e-3;

struct TZigguratTables {
  double x[129];
  double ratio[128];
  TZigguratTables() {
    auto f = [](double v) { return DetExp(-0.5 * v * v); };
    x[0] = kArea / f(kTail);  // the base layer with its tail, as one box
    x[1] = kTail;
    for (int i = 2; i < 128; ++i) x[i] = std::sqrt(-2.0 * DetLog(kArea / x[i - 1] + f(x[i - 1])));
    x[128] = 0.0;
    for (int i = 0; i < 128; ++i) ratio[i] = x[i + 1] / x[i];
  }
};

const TZigguratTables& ZigguratTables() {
  static const TZigguratTables tables;
  return tables;
}

}  // namespace

TGaussian::TGaussian(TXoshiro256 generator)
    : generator_(generator), x_(ZigguratTables().x), ratio_(ZigguratTables().ratio) {}

double TGaussian::Slow(unsigned layer, double u) {
  for (;;) {
    if (layer == 0) {
      // Beyond the base layer's edge: Marsaglia's exponential tail method.
      double x, y;
      do {
        x = -DetLog(1.0 - generator_.Uniform()) / kTail;
        y = -DetLog(1.0 - generator_.Uniform());
      } while (y + y < x * x);
      return u < 0 ? -(kTail + x) : kTail + x;
    }
    // Between the layer's inner box and its edge: accept under the curve.
    const double x = u * x_[layer];
    const double f0 = DetExp(-0.5 * (x_[layer] * x_[layer] - x * x));
    const double f1 = DetExp(-0.5 * (x_[layer + 1] * x_[layer + 1] - x * x));
    if (f1 + generator_.Uniform() * (f0 - f1) < 1.0) return x;

    const std::uint64_t bits = generator_.Next();
    layer = static_cast<unsigned>(bits & 127);
    u = static_cast<double>(bits >> 11) * 0x1.0p-52 - 1.0;
    if ((u < 0 ? -u : u) < ratio_[layer]) return u * x_[layer];
  }
}

}  // namespace varnock::sweep
