// The sample printouts under examples/ score as the README shows.

#include <gtest/gtest.h>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

TEST(CliExamples, ScoreAsDocumented) {
  // The paths go in front of each name because the tool runs in the scratch folder, not here.
  const std::string dir = VARNOCK_EXAMPLES_DIR "/";
  Scratch scratch;
  const CliResult r = scratch.Run({dir + "expected.txt", dir + "decoder-a.txt",
                                   dir + "decoder-b.txt", dir + "decoder-c.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  // Guards the fixed indexes below.
  ASSERT_EQ(lines.size(), 6u) << r.out;
  const std::vector<std::string> expected = {
      dir + "decoder-a.txt    889     4  0.0045  0.0009",
      dir + "decoder-b.txt    889     3  0.0034  0.0007",
      dir + "decoder-c.txt    889    18  0.0202  0.0041",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i + 1], expected[i]);
  // The totals add up the three files: 3 x 889 = 2667 characters, 4 + 3 + 18 = 25 errors, and 25 /
  // 2667 rounds to 0.0094. Searching for the count skips the row's label and padding.
  EXPECT_EQ(lines[5].substr(lines[5].find("2667")), "2667    25  0.0094  0.0019");
}

}  // namespace
}  // namespace varnock::cli::test
