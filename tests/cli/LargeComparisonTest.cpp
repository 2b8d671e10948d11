// A long transmission: the outputs that show where the errors are grow with the texts
// and the errors, not faster.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string_view>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

// Letters and the figure printed for each in the other shift (J and S left out: they
// share the apostrophe's code).
constexpr std::string_view kLetters = "ABCDEFGHIKLMNOPQRTUVWXYZ";
constexpr std::string_view kFigures = "-?:$3!&#8().,901457=2/6+";

TEST(CliLargeComparison, OutputsStayProportionate) {
  constexpr std::size_t kChars = 200'000;
  std::mt19937 rng(2024);
  std::string expected, received;
  std::size_t garbled = 0;
  for (std::size_t n = 0; n < kChars; ++n) {
    const std::size_t letter = rng() % kLetters.size();
    expected += kLetters[letter];
    if (n < kChars / 2) {
      // The first half with one letter in a hundred garbled, lines as sent.
      const bool garble = rng() % 100 == 0;
      garbled += garble;
      received += kLetters[garble ? (letter + 1) % kLetters.size() : letter];
    } else {
      // The second half after a lost shift and lost line ends: one long line of figures.
      received += kFigures[letter];
    }
    if (n % 5 == 4) {  // five-letter groups, twelve to a line
      const char gap = n % 60 == 59 ? '\n' : ' ';
      expected += gap;
      received += n < kChars / 2 ? gap : ' ';
    }
  }
  Scratch dir;
  dir.Write("expected.txt", expected);
  dir.Write("received.txt", received);

  const CliResult plain = dir.Run({"expected.txt", "received.txt"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const CliResult json =
      dir.Run({"--json", "--html", "report.html", "expected.txt", "received.txt"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json entry = nlohmann::json::parse(json.out).at("received").at(0);
  const std::size_t errors = entry.at("errors").get<std::size_t>();
  EXPECT_LE(errors, garbled);
  EXPECT_GE(errors, garbled / 2);
  EXPECT_EQ(entry.at("errorList").size(), errors);
  EXPECT_EQ(entry.at("alignment").at("wrongShift").get<std::size_t>(), kChars / 2);
  const CliResult diff = dir.Run({"--diff", "expected.txt", "received.txt"});
  ASSERT_EQ(diff.status, 0) << diff.err;
  EXPECT_TRUE(diff.out.ends_with(plain.out));

  // Text plus some bytes per mark and per marked line, nothing per pair of characters.
  const std::size_t texts = expected.size() + received.size();
  const std::string page = ReadFile(dir.path() / "report.html");
  EXPECT_LT(page.size(), texts * 2 + errors * 200);
  EXPECT_LT(diff.out.size(), expected.size() * 21 / 20 + errors * 8);
  EXPECT_LT(json.out.size(), errors * 400 + 20'000);
  // A title quotes a few characters of its run, not the run: the one in figures is
  // 100,000 characters long.
  std::size_t longestTitle = 0;
  for (std::size_t at = page.find("title=\""); at != std::string::npos;
       at = page.find("title=\"", at + 1))
    longestTitle = std::max(longestTitle, page.find('"', at + 7) - (at + 7));
  EXPECT_LT(longestTitle, 200u);
}

}  // namespace
}  // namespace varnock::cli::test
