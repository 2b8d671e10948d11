#pragma once
// Elementary functions built from + - * / and the exact operations (sqrt, floor,
// frexp, ldexp) alone, so their results are the same to the last bit with every C
// library and compiler. libm's exp, log, sin and cos are only faithful, and differ
// in the last bit between libraries, which would change a recording's samples.
// The files of the sample path are compiled with -ffp-contract=off for the same reason.

#include <array>
#include <cstdint>

namespace varnock::sweep {

inline constexpr double kPi = 3.141592653589793116;  // the double nearest pi

// e^x, within about two units in the last place of libm's; 0 below -745, inf above 709.
double DetExp(double x);

// Natural logarithm of a positive, normal x, within about two units in the last place.
double DetLog(double x);

// 10^(dB/10): a power ratio from decibels.
double PowerRatioFromDb(double dB);

struct TCosSin {
  double cos;
  double sin;
};

// cos and sin of an angle given in turns as a 64-bit fraction (2^64 is one turn),
// the form a phase accumulator keeps. A table of 1024 points, filled by
// SinCosOfFraction, and a short Taylor step from the nearest one below.
class TSinCosTable {
 public:
  TSinCosTable();
  TCosSin operator()(std::uint64_t phase) const {
    const TCosSin& a = table_[phase >> 54];
    // Remainder below one table step (2 pi / 1024 < 6.2e-3 rad), as radians; the
    // series below then err by less than 1e-16.
    const double d = static_cast<double>(phase & ((std::uint64_t{1} << 54) - 1)) * kRadiansPerUnit;
    const double d2 = d * d;
    const double cd = 1.0 - d2 * (0.5 - d2 * (1.0 / 24.0));
    const double sd = d * (1.0 - d2 * (1.0 / 6.0) * (1.0 - d2 * (1.0 / 20.0)));
    return {a.cos * cd - a.sin * sd, a.sin * cd + a.cos * sd};
  }

 private:
  static constexpr double kRadiansPerUnit = 2.0 * kPi * 0x1.0p-64;
  std::array<TCosSin, 1024> table_;  // 16 KB: stays in the first-level cache
};

// The one shared table (filled on first use).
const TSinCosTable& SinCosTable();

// cos and sin of 2 pi k / n by a Taylor series on the first octant and exact symmetries.
TCosSin SinCosOfFraction(std::uint64_t k, std::uint64_t n);

}  // namespace varnock::sweep
