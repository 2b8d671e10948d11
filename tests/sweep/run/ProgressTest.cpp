// The progress bar's text: counts, clock and the estimate of the time left.

#include <gtest/gtest.h>

#include "run/Progress.h"

namespace varnock::sweep::run::test {
namespace {

TEST(TProgress, FormatsDurations) {
  // Rounding to whole seconds comes before the split into fields, so 59.6 carries over to 1:00.
  // Hours don't wrap into days: 90061 is 25 h, 1 min and 1 s.
  const std::pair<double, const char*> cases[] = {
      {0, "0:00"},       {59.4, "0:59"},      {59.6, "1:00"},       {754, "12:34"},
      {3599, "59:59"},   {3600, "1:00:00"},   {90061, "25:01:01"},  {-3, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

TEST(TProgress, EstimatesTheTimeLeftFromTheMeanSoFar) {
  // With nothing done there is no mean, hence no estimate.
  EXPECT_EQ(ProgressLine(0, 0, 40, 3),
            "[------------------------]  0/40 done  0:03 elapsed");
  // 20 s for 10 decodes is 2 s each, so the other 30 need 60 s.
  EXPECT_EQ(ProgressLine(10, 1, 40, 20),
            "[######------------------]  10/40 done  1 failed  0:20 elapsed  ~1:00 left");
  EXPECT_EQ(ProgressLine(39, 0, 40, 78),
            "[#######################-]  39/40 done  1:18 elapsed  ~0:02 left");
  EXPECT_EQ(ProgressLine(40, 40, 40, 80),
            "[########################]  40/40 done  40 failed  1:20 elapsed");
}

}  // namespace
}  // namespace varnock::sweep::run::test
