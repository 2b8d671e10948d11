// File names: UTF-8 ones with letters beyond ASCII are opened and shown as they are (on
// Windows through the wide-character API); names that are not UTF-8, or that hold a line
// end, read the same, escaped, on one line, in the table, the messages and the page; JSON
// holds the name as it is, and that escaped form beside it.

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

  // JSON holds the name itself (a byte that is not UTF-8 as U+FFFD), and the form the
  // table shows beside it.
  const CliResult json = dir.Run({"--json", "expected.txt", latin1, twoLines, bad});
  const auto doc = nlohmann::json::parse(json.out);  // valid UTF-8, or this throws
  const auto& received = doc.at("received");
  EXPECT_EQ(received.at(0).at("file"), "d\xEF\xBF\xBDsseldorf.txt");
  EXPECT_EQ(received.at(0).at("displayName"), latin1Shown);
  EXPECT_EQ(received.at(1).at("file"), twoLines);
  EXPECT_EQ(received.at(1).at("displayName"), twoLinesShown);
  EXPECT_EQ(received.at(2).at("file"), "bad\t\xEF\xBF\xBD.txt");
  EXPECT_EQ(received.at(2).at("displayName"), badShown);
  EXPECT_EQ(received.at(2).at("error"), badShown + ":1:3: Character not in Baudot table: 0x40");
  EXPECT_FALSE(doc.at("expected").contains("displayName")) << "a plain name has no second form";
  EXPECT_NE(json.out.find("\"two\\nlines.txt\""), std::string::npos) << json.out;
}

TEST(CliFileNames, NamesBeyondAsciiAreOpenedAndShownAsTheyAre) {
  Scratch dir;
  const std::string sent = "gesendet \xC3\x9F.txt";        // gesendet ß.txt
  const std::string good = "empf\xC3\xA4nger \xC3\x98.txt";  // empfänger Ø.txt
  const std::string bad = "\xE6\x9D\xB1\xE4\xBA\xAC.txt";      // two CJK characters
  dir.Write(sent, "RYRY RYRY\n");
  dir.Write(good, "RYRY RYRT\n");
  dir.Write(bad, "RY@\n");

  const CliResult table = dir.Run({"--html", "Bericht \xC3\xA4.html", sent, good, bad});
  EXPECT_EQ(table.status, 1);
  const std::vector<std::string> rows = Lines(table.out);
  ASSERT_EQ(rows.size(), 3u) << table.out;  // header, two files, no total (one scored)
  EXPECT_EQ(rows[1].rfind(good + " ", 0), 0u) << rows[1];
  EXPECT_NE(rows[1].find("     8     1 "), std::string::npos) << rows[1];
  EXPECT_EQ(rows[2].rfind(bad + " ", 0), 0u) << rows[2];
  EXPECT_EQ(table.err, bad + ":1:3: Character not in Baudot table: 0x40\n");
  EXPECT_NE(ReadFile(dir.path() / "Bericht \xC3\xA4.html").find("<h2>" + good + "</h2>"), std::string::npos);

  const CliResult json = dir.Run({"--json", sent, good});
  const auto doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc.at("expected").at("file"), sent);
  EXPECT_EQ(doc.at("received").at(0).at("file"), good);
  EXPECT_EQ(doc.at("received").at(0).at("errors"), 1);
}

}  // namespace
}  // namespace varnock::cli::test
