// The sample path's own exp, log and sine table against the C library: within a few
// units in the last place (the C library's last bit is what they avoid, not its value).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "signal/DeterministicMath.h"

namespace varnock::sweep {
namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;

double UlpDistance(double a, double b) {
  return std::fabs(a - b) / (std::nextafter(std::fabs(b), INFINITY) - std::fabs(b));
}

TEST(DeterministicMath, ExpAgreesWithLibm) {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> range(-740.0, 709.0);
  double worst = 0;
  for (int i = 0; i < 200000; ++i) {
    const double x = i < 1000 ? (i - 500) * 1e-3 : range(random);
    worst = std::max(worst, UlpDistance(DetExp(x), std::exp(x)));
  }
  EXPECT_LE(worst, 2.0);
  EXPECT_EQ(DetExp(0.0), 1.0);
  EXPECT_EQ(DetExp(-800.0), 0.0);
  EXPECT_TRUE(std::isinf(DetExp(710.0)));
}

TEST(DeterministicMath, LogAgreesWithLibm) {
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> exponent(-1000.0, 1000.0);
  double worst = 0;
  for (int i = 0; i < 200000; ++i) {
    // Near 1 (where the absolute error matters most) and over the whole range.
    const double x = i < 2000 ? 1.0 + (i - 1000) * 1e-4 : std::pow(2.0, exponent(random));
    const double expected = std::log(x);
    if (expected == 0) {
      EXPECT_EQ(DetLog(x), 0.0);
      continue;
    }
    worst = std::max(worst, UlpDistance(DetLog(x), expected));
  }
  EXPECT_LE(worst, 2.0);
}

TEST(DeterministicMath, DecibelsToPowerRatio) {
  for (const double dB : {-15.0, -3.0, 0.0, 2.5, 10.0, 30.0})
    EXPECT_NEAR(PowerRatioFromDb(dB) / std::pow(10.0, dB / 10.0), 1.0, 1e-15) << dB;
}

TEST(DeterministicMath, SineTableAgreesWithLibm) {
  const TSinCosTable& table = SinCosTable();
  std::mt19937_64 random(3);
  double worst = 0;
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t phase = random();
    // The reference in long double, so its own rounding of 2 pi x stays far below ours.
    const long double radians = static_cast<long double>(phase >> 11) * 0x1.0p-53L * 2.0L * kPiL;
    const TCosSin cs = table(phase & ~std::uint64_t{0x7FF});
    worst = std::max({worst, std::fabs(cs.cos - static_cast<double>(std::cos(radians))),
                      std::fabs(cs.sin - static_cast<double>(std::sin(radians)))});
  }
  EXPECT_LT(worst, 4e-16);
}

TEST(DeterministicMath, FractionsOfATurnAreExactWhereTheyCanBe) {
  struct Case {
    std::uint64_t k, n;
    double cos, sin;
  };
  for (const Case c : {Case{0, 8, 1, 0}, Case{1, 4, 0, 1}, Case{2, 4, -1, 0}, Case{3, 4, 0, -1},
                       Case{4, 4, 1, 0}, Case{1, 2, -1, 0}}) {
    const TCosSin cs = SinCosOfFraction(c.k, c.n);
    EXPECT_EQ(cs.cos, c.cos) << c.k << "/" << c.n;
    EXPECT_EQ(cs.sin, c.sin) << c.k << "/" << c.n;
  }
  for (std::uint64_t k = 0; k < 720; ++k) {
    const TCosSin cs = SinCosOfFraction(k, 720);
    const long double radians = 2.0L * kPiL * static_cast<long double>(k) / 720.0L;
    EXPECT_NEAR(cs.cos, static_cast<double>(std::cos(radians)), 3e-16) << k;
    EXPECT_NEAR(cs.sin, static_cast<double>(std::sin(radians)), 3e-16) << k;
  }
}

}  // namespace
}  // namespace varnock::sweep
