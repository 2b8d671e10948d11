#include "signal/DeterministicMath.h"

#include <cmath>
#include <limits>

namespace varnock::sweep {
namespace {

// ln 2 in two parts: the high part has zero low bits, so k * kLn2Hi is exact for |k| < 2^11.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kLn10 = 2.30258509299404568402e+00;

// Taylor series of cos and sin for |a| <= pi/4: the last terms kept are below 1e-20.
TCosSin OctantSinCos(double a) {
  const double a2 = a * a;
  double c = 0, s = 0;
  // Horner from the term of degree 22 (cos) and 23 (sin) down.
  for (int k = 11; k >= 1; --k) {
    c = 1.0 - c * a2 / static_cast<double>((2 * k) * (2 * k - 1));
    s = 1.0 - s * a2 / static_cast<double>((2 * k + 1) * (2 * k));
  }
  return {c, a * s};
}

}  // namespace

double DetExp(double x) {
  if (x != x) return x;
  if (x > 709.78) return std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0.0;
  // x = k ln2 + r with |r| <= ln2 / 2, then e^x = 2^k e^r.
  const double k = std::floor(x * kInvLn2 + 0.5);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  // Taylor series to degree 14: the remainder is below 1e-19 for |r| <= 0.35.
  double p = 1.0;
  for (int n = 14; n >= 1; --n) p = 1.0 + p * r / static_cast<double>(n);
  return std::ldexp(p, static_cast<int>(k));
}

double DetLog(double x) {
  int e = 0;
  double m = std::frexp(x, &e);  // x = m 2^e, m in [0.5, 1)
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --e;
  }
  // ln m = 2 atanh(z) with z = (m - 1) / (m + 1), |z| <= 0.172: the odd series to
  // degree 21 leaves less than 1e-17.
  const double z = (m - 1.0) / (m + 1.0);
  const double z2 = z * z;
  double p = 0;
  for (int n = 21; n >= 3; n -= 2) p = (p + 1.0 / static_cast<double>(n)) * z2;
  const double lnM = 2.0 * z + 2.0 * z * p;
  return e * kLn2Hi + (e * kLn2Lo + lnM);
}

double PowerRatioFromDb(double dB) { return DetExp(dB * (kLn10 / 10.0)); }

TCosSin SinCosOfFraction(std::uint64_t k, std::uint64_t n) {
  // Fold the angle onto the first octant, in integers: 8k/n is the octant number.
  k %= n;
  const std::uint64_t octant = (8 * k) / n;
  // The angle measured from the nearest multiple of pi/2, as a fraction of a turn:
  // (k - q n / 4) / n, with its sign; kept exact by scaling everything by 4.
  const std::uint64_t nearestQuarter = (octant + 1) / 2;  // 0..4
  const std::uint64_t quadrant = nearestQuarter % 4;
  const auto offset =
      static_cast<std::int64_t>(4 * k) - static_cast<std::int64_t>(nearestQuarter * n);
  const double a = 2.0 * kPi * static_cast<double>(offset) / static_cast<double>(4 * n);
  const TCosSin r = OctantSinCos(a);
  switch (quadrant) {
    case 0: return {r.cos, r.sin};
    case 1: return {-r.sin, r.cos};
    case 2: return {-r.cos, -r.sin};
    default: return {r.sin, -r.cos};
  }
}

TSinCosTable::TSinCosTable() {
  for (std::uint64_t i = 0; i < table_.size(); ++i) table_[i] = SinCosOfFraction(i, table_.size());
}

const TSinCosTable& SinCosTable() {
  static const TSinCosTable table;
  return table;
}

}  // namespace varnock::sweep
