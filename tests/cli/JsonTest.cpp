// --json: one document that programs read back, with the rates as stored.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "varnock/Rates.h"

namespace varnock::cli::test {
namespace {

using nlohmann::json;

// A reader that parses the number as a double and keeps it as a float gets the
// very float the tool computed.
void ExpectRates(const json& entry, std::size_t chars, std::int32_t errors) {
  const TRates rates = ComputeRates(chars, errors);
  EXPECT_EQ(entry.at("chars").get<std::size_t>(), chars) << entry;
  EXPECT_EQ(entry.at("errors").get<std::int32_t>(), errors) << entry;
  EXPECT_EQ(static_cast<float>(entry.at("cer").get<double>()), rates.cer) << entry;
  EXPECT_EQ(static_cast<float>(entry.at("ber").get<double>()), rates.ber) << entry;
}

TEST(CliJson, ReportsEveryReceivedFileInOrderWithTheStoredRates) {
  Scratch dir;
  dir.Write("expected.txt", "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG\n");  // 35 chars
  dir.Write("a.txt", "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG\n");
  dir.Write("b.txt", "THE QUI\xC3\xA9K BROWN FOX\n");
  dir.Write("c.txt", "THE QUCK BRWN FOX JUMPS OVER THE LAZY DOG\n");  // 2 dropped
  dir.Write("d.txt", "TE QUICK BROWN FOX JUMPS OVER THE LAZY D\n");   // 3 dropped
  const CliResult r = dir.Run({"--json", "expected.txt", "a.txt", "b.txt", "c.txt", "d.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "b.txt:1:8: Character not in Baudot table: 0xE9\n");

  const json doc = json::parse(r.out);
  EXPECT_EQ(doc.at("expected"), (json{{"file", "expected.txt"}, {"chars", 35}}));
  const json& received = doc.at("received");
  ASSERT_EQ(received.size(), 4u) << doc;
  EXPECT_EQ(received[0].at("file"), "a.txt");
  ExpectRates(received[0], 35, 0);
  EXPECT_EQ(received[1], (json{{"file", "b.txt"},
                               {"error", "b.txt:1:8: Character not in Baudot table: 0xE9"}}));
  EXPECT_EQ(received[2].at("file"), "c.txt");
  ExpectRates(received[2], 35, 2);
  EXPECT_EQ(received[3].at("file"), "d.txt");
  ExpectRates(received[3], 35, 3);

  const json& total = doc.at("total");
  EXPECT_EQ(total.at("files"), 3);
  ExpectRates(total, 105, 5);
}

TEST(CliJson, RatesKeepFullSinglePrecision) {
  Scratch dir;
  dir.Write("expected.txt", "ABC");
  dir.Write("received.txt", "AC");
  const CliResult r = dir.Run({"--json", "expected.txt", "received.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json doc = json::parse(r.out);
  // 1/3 as a float; four decimals (0.3333) would read back as another float.
  ExpectRates(doc.at("received").at(0), 3, 1);
  ExpectRates(doc.at("total"), 3, 1);
}

TEST(CliJson, HasAZeroTotalWhenNothingWasScoredAndPrintsNothingWithoutExpectedCodes) {
  Scratch dir;
  dir.Write("expected.txt", "RYRY");
  dir.Write("bad.txt", "RY\tRY");
  const CliResult noneScored = dir.Run({"--json", "expected.txt", "bad.txt"});
  EXPECT_EQ(noneScored.status, 1);
  const json doc = json::parse(noneScored.out);
  EXPECT_EQ(doc.at("received").size(), 1u);
  // Every documented key is there, so a consumer can rely on it.
  EXPECT_EQ(doc.at("total"),
            (json{{"files", 0}, {"chars", 0}, {"errors", 0}, {"cer", 0.0}, {"ber", 0.0}}))
      << doc;

  const CliResult badExpected = dir.Run({"--json", "bad.txt", "expected.txt"});
  EXPECT_EQ(badExpected.status, 1);
  EXPECT_EQ(badExpected.out, "");
  EXPECT_EQ(badExpected.err, "bad.txt:1:3: Character not in Baudot table: 0x09\n");
}

}  // namespace
}  // namespace varnock::cli::test
