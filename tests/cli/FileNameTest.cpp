// File names that are not UTF-8, or that hold a line end, read the same, escaped, on one
// line, in the table, the messages, JSON and the report page.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

TEST(CliFileNames, OddNamesShowTheSameEscapedFormEverywhere) {
  Scratch dir;
  const std::string latin1 = "d\xFC" "sseldorf.txt";  // not UTF-8
  const std::string twoLines = "two\nlines.txt";
  const std::string bad = "bad\t\xE9.txt";
  dir.Write("expected.txt", "RYRY RYRY\n");
  dir.Write(latin1, "RYRY RYRY\n");
  dir.Write(twoLines, "RYRY\n");
  dir.Write(bad, "RY@\n");
  const std::string latin1Shown = "d\\xFCsseldorf.txt";
  const std::string twoLinesShown = "two\\x0Alines.txt";
  const std::string badShown = "bad\\x09\\xE9.txt";

  const CliResult table = dir.Run({"--html", "report.html", "expected.txt", latin1, twoLines, bad});
  EXPECT_EQ(table.status, 1);
  const std::vector<std::string> rows = Lines(table.out);
  ASSERT_EQ(rows.size(), 6u) << table.out;  // header, three files, rule, total
  EXPECT_EQ(rows[1].rfind(latin1Shown, 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind(twoLinesShown, 0), 0u) << rows[2];
  EXPECT_EQ(rows[3].rfind(badShown, 0), 0u) << rows[3];
  // Columns still line up: the escaped names are what is measured.
  EXPECT_EQ(rows[1].size(), rows[2].size());
  EXPECT_EQ(table.err, badShown + ":1:3: Character not in Baudot table: 0x40\n");

  const std::string page = ReadFile(dir.path() / "report.html");
  for (const std::string& shown : {latin1Shown, twoLinesShown, badShown})
    EXPECT_NE(page.find("<h2>" + shown + "</h2>"), std::string::npos) << shown;
  EXPECT_EQ(page.find(latin1), std::string::npos);
  EXPECT_EQ(page.find(twoLines), std::string::npos);

  const CliResult json = dir.Run({"--json", "expected.txt", latin1, twoLines, bad});
  const auto doc = nlohmann::json::parse(json.out);  // valid UTF-8, or this throws
  EXPECT_EQ(doc.at("received").at(0).at("file"), latin1Shown);
  EXPECT_EQ(doc.at("received").at(1).at("file"), twoLinesShown);
  EXPECT_EQ(doc.at("received").at(2).at("file"), badShown);
  EXPECT_EQ(doc.at("received").at(2).at("error"), badShown + ":1:3: Character not in Baudot table: 0x40");
}

}  // namespace
}  // namespace varnock::cli::test
