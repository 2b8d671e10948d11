// Several received files: one aligned row per file, in the order given, and a total.

#include <gtest/gtest.h>

#include <sstream>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

// Checks the table printed when several received files are scored against one expected text. The
// fixture supplies a clean, a noisy and an unscorable file, and each test runs the tool on some of
// them and splits the output into lines. Cutting a line at its white space lets a row be compared
// by content whatever its padding; a separate test checks the alignment on the uncut lines.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

using W = std::vector<std::string>;

class CliTable : public testing::Test {
 protected:
  void SetUp() override {
    dir.Write("expected.txt", "RYRY RYRY\n");                // 8 characters
    dir.Write("clean-decoder.txt", "RYRY RYRY\n");           // no error
    dir.Write("noisy-decoder.txt", "RYRY RY\n");             // 2 dropped
    dir.Write("broken-decoder.txt", "RYRY R\xC3\xA9RY\n");   // é: cannot be scored
  }
  Scratch dir;
};

TEST_F(CliTable, HasOneNamedRowPerFileInOrderAndATotalOfTheScoredOnes) {
  const CliResult r = dir.Run(
      {"expected.txt", "noisy-decoder.txt", "broken-decoder.txt", "clean-decoder.txt"});
  EXPECT_EQ(r.status, 1);
  // The accented letter takes two bytes but is reported as one character, 0xE9, in column 7, after
  // the six characters "RYRY R".
  EXPECT_EQ(r.err, "broken-decoder.txt:1:7: Character not in Baudot table: 0xE9\n");

  const std::vector<std::string> lines = Lines(r.out);
  // Header, three rows, a rule and the total. The total's rates come from the sums: 2/16 = 0.1250,
  // and 1 - 0.875^(1/5) = 0.0264, where averaging the BER column would give about 0.0280.
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_EQ(Words(lines[0]), (W{"Received", "Chars", "Errs", "CER", "BER"}));
  EXPECT_EQ(Words(lines[1]), (W{"noisy-decoder.txt", "8", "2", "0.2500", "0.0559"}));
  EXPECT_EQ(Words(lines[2]), (W{"broken-decoder.txt", "-", "-", "-", "-", "not", "scored"}));
  EXPECT_EQ(Words(lines[3]), (W{"clean-decoder.txt", "8", "0", "0.0000", "0.0000"}));
  EXPECT_EQ(lines[4].find_first_not_of('-'), std::string::npos) << lines[4];
  // Errors summed over the two scored files, against 8 characters times two.
  EXPECT_EQ(Words(lines[5]), (W{"Total", "(2", "files)", "16", "2", "0.1250", "0.0264"}));
}

TEST_F(CliTable, ColumnsLineUpUnderTheHeader) {
  dir.Write("a-decoder-with-a-long-name.txt", "RYRY\n");
  const CliResult r = dir.Run({"expected.txt", "clean-decoder.txt", "noisy-decoder.txt",
                               "a-decoder-with-a-long-name.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 6u) << r.out;
  const std::string& header = lines[0];
  // The rule, lines[4], is left out because it holds no numbers.
  for (const std::string& line : {lines[1], lines[2], lines[3], lines[5]}) {
    // Each number ends where its column's heading ends.
    const W words = Words(line);
    const W heads = {"Chars", "Errs", "CER", "BER"};
    for (std::size_t c = 0; c < heads.size(); ++c) {
      const std::size_t end = header.find(heads[c]) + heads[c].size();
      // Counted from the end, because the label may be several words: "Total (3 files)" takes
      // three, so of seven words the Chars value is words[7 - 4 + 0], while in a file's row of
      // five it is words[1].
      const std::string& value = words[words.size() - heads.size() + c];
      EXPECT_EQ(line.substr(end - value.size(), value.size()), value) << line;
    }
  }
  EXPECT_EQ(lines[0].rfind("Received", 0), 0u);
}

TEST_F(CliTable, LeavesOutTheTotalWhenFewerThanTwoFilesWereScored) {
  const CliResult r = dir.Run({"expected.txt", "noisy-decoder.txt", "broken-decoder.txt"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = Lines(r.out);
  // The header and two rows only: with one file scored, both the rule and the total are gone.
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(Words(lines[1]), (W{"noisy-decoder.txt", "8", "2", "0.2500", "0.0559"}));
}

}  // namespace
}  // namespace varnock::cli::test
