// The generators behind noise and fading: the published SplitMix64 output, and the
// Gaussian deviates' distribution measured by plain counting.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal/Gaussian.h"

namespace varnock::sweep {
namespace {

TEST(Random, SplitMix64GivesItsPublishedFirstOutput) {
  TSplitMix64 mix(0);
  EXPECT_EQ(mix.Next(), 0xe220a8397b1dcdafULL);
}

TEST(Random, StreamsOfOneSeedAndSeedsDiffer) {
  TXoshiro256 a = StreamGenerator(1, StreamTag("noise")), b = StreamGenerator(1, StreamTag("path1")),
              c = StreamGenerator(2, StreamTag("noise")), a2 = StreamGenerator(1, StreamTag("noise")),
              d = StreamGenerator(1, StreamTag("noise", 1));
  int same = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t x = a.Next();
    EXPECT_EQ(x, a2.Next());
    same += x == b.Next();
    same += x == c.Next();
    same += x == d.Next();
  }
  EXPECT_EQ(same, 0);
}

// The tags that the recordings made so far were drawn with: a name's bytes from the top,
// its owner's place in the lowest byte. A change here changes every recording.
TEST(Random, StreamTagsAreTheNamesBytes) {
  static_assert(StreamTag("noise") == 0x6e6f697365000000);
  static_assert(StreamTag("path1") == 0x7061746831000000);
  static_assert(StreamTag("path2") == 0x7061746832000000);
  static_assert(StreamTag("path1", 2) == 0x7061746831000002);
  static_assert(StreamTag("impulse", 255) == 0x696d70756c7365ff);
  EXPECT_THROW(StreamTag("toolong8"), std::length_error);
}

TEST(Random, UniformIsFlat) {
  TXoshiro256 g(7);
  std::vector<int> bins(100, 0);
  constexpr int kDraws = 1000000;
  for (int i = 0; i < kDraws; ++i) {
    const double u = g.Uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    ++bins[static_cast<std::size_t>(u * 100)];
  }
  double chi2 = 0;
  for (const int b : bins) chi2 += (b - kDraws / 100.0) * (b - kDraws / 100.0) / (kDraws / 100.0);
  EXPECT_LT(chi2, 160.0);  // 99 degrees of freedom: 160 is far out in the tail
}

// Moments, the distribution function at many points (tails included) and the
// correlation of neighbours, over four million deviates.
TEST(Random, GaussianDeviatesAreStandardNormal) {
  TGaussian gauss(StreamGenerator(11, StreamTag("noise")));
  constexpr int kDraws = 4000000;
  const std::vector<double> edges{-4.5, -3.5, -3.0, -2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 2.0, 3.0, 3.5, 4.5};
  std::vector<int> below(edges.size(), 0);
  double sum = 0, sum2 = 0, sum4 = 0, lag = 0, previous = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double x = gauss.Next();
    sum += x;
    sum2 += x * x;
    sum4 += x * x * x * x;
    lag += x * previous;
    previous = x;
    for (std::size_t e = 0; e < edges.size(); ++e) below[e] += x < edges[e];
  }
  EXPECT_NEAR(sum / kDraws, 0.0, 0.003);
  EXPECT_NEAR(sum2 / kDraws, 1.0, 0.003);
  EXPECT_NEAR(sum4 / kDraws, 3.0, 0.03);
  EXPECT_NEAR(lag / kDraws, 0.0, 0.003);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const double p = 0.5 * std::erfc(-edges[e] / std::sqrt(2.0));
    // Five standard errors of a binomial count.
    const double tolerance = 5 * std::sqrt(p * (1 - p) / kDraws) + 1e-7;
    EXPECT_NEAR(static_cast<double>(below[e]) / kDraws, p, tolerance) << "P(x < " << edges[e] << ")";
  }
}

}  // namespace
}  // namespace varnock::sweep
