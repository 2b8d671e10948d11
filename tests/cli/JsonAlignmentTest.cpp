// --json: where the errors are, next to the figures that stay as they were.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

using nlohmann::json;

// Both checks report to the calling test: a non-empty error output is recorded as a failure
// without stopping, while output that is not valid JSON makes the parse throw. The exit status is
// left to the caller.
json ParseRun(const CliResult& r) {
  EXPECT_EQ(r.err, "");
  return json::parse(r.out);
}

// The alignment's figures agree with each other, with the count and with the list.
void ExpectConsistent(const json& entry) {
  // Puts the file name on any failure below, which tells the entries apart when a test checks
  // several in a loop.
  SCOPED_TRACE(entry.at("file").get<std::string>());
  const json& a = entry.at("alignment");
  const json& list = entry.at("errorList");
  const auto count = [&](const char* key) { return a.at(key).get<std::size_t>(); };
  const std::size_t errors = entry.at("errors").get<std::size_t>();

  EXPECT_EQ(count("garbled") + count("missed"), errors);
  EXPECT_EQ(list.size(), errors);
  // Each sent character is matched, garbled or missed, and each received one matched, garbled or
  // extra, so the two sums share their first two terms. Wrong shifts have no term of their own
  // because they count as matched.
  EXPECT_EQ(count("matched") + count("garbled") + count("missed"),
            entry.at("chars").get<std::size_t>());
  EXPECT_EQ(count("matched") + count("garbled") + count("extra"), count("receivedChars"));

  std::size_t garbledInList = 0, bitsInList = 0;
  for (const json& e : list) {
    // A missed character has no counterpart in the received file, so its entry must lack both
    // "received" and "bits"; a garbled one must have both.
    const bool garbled = e.at("kind") == "garbled";
    EXPECT_TRUE(garbled || e.at("kind") == "missed") << e;
    EXPECT_EQ(e.contains("received"), garbled) << e;
    EXPECT_EQ(e.contains("bits"), garbled) << e;
    garbledInList += garbled;
    if (garbled) bitsInList += e.at("bits").get<std::size_t>();
  }
  EXPECT_EQ(garbledInList, count("garbled"));

  std::size_t byBits = 0, bits = 0;
  // The keys are the numbers of differing bits, as text. With one garble of 2 bits and one of 3,
  // byBits is 2 and bits is 5.
  for (const auto& [k, n] : a.at("garbledByBits").items()) {
    byBits += n.get<std::size_t>();
    bits += std::stoul(k) * n.get<std::size_t>();
  }
  EXPECT_EQ(byBits, count("garbled"));
  EXPECT_EQ(bits, bitsInList);
  // Without garbles the division would be by zero. Otherwise the rate is wrong bits over five per
  // garbled character: 5 / (5 * 2) = 0.5.
  if (count("garbled") > 0) {
    EXPECT_FLOAT_EQ(a.at("garbledBer").get<float>(),
                    static_cast<float>(bits) / (5.0f * static_cast<float>(count("garbled"))));
  }

  std::size_t confused = 0, missedByCode = 0, inBursts = 0, bursts = 0, longest = 0;
  for (const json& pair : a.at("confusion")) confused += pair.at("count").get<std::size_t>();
  for (const json& miss : a.at("missedByCode")) missedByCode += miss.at("count").get<std::size_t>();
  // Keys are burst lengths, values how many bursts had that length: {"1": 1, "4": 1} gives 5
  // errors in 2 bursts, the longest 4. The maximum is taken over all keys because as text "10"
  // sorts before "2".
  for (const auto& [length, n] : a.at("burstLengths").items()) {
    inBursts += std::stoul(length) * n.get<std::size_t>();
    bursts += n.get<std::size_t>();
    longest = std::max<std::size_t>(longest, std::stoul(length));
  }
  EXPECT_EQ(confused, count("garbled"));
  EXPECT_EQ(missedByCode, count("missed"));
  EXPECT_EQ(inBursts, errors);
  EXPECT_EQ(bursts, count("bursts"));
  EXPECT_EQ(longest, count("longestBurst"));

  const float cer = entry.at("cer").get<float>();
  // The bounds may equal the rate, as the lower one does at 0 for a clean copy.
  EXPECT_LE(a.at("cer95").at("low").get<float>(), cer);
  EXPECT_GE(a.at("cer95").at("high").get<float>(), cer);
}

// The character is a string because it may take several bytes in UTF-8. Lines and columns count
// from 1.
json At(std::string ch, std::size_t line, std::size_t column) {
  return {{"char", ch}, {"line", line}, {"column", column}};
}

TEST(CliJsonAlignment, ListsEachErrorWithLineAndColumnInBothFiles) {
  Scratch dir;
  // The garble is on the second line of each file, in different columns: the received
  // line starts with a shift glyph that takes two bytes in UTF-8 but is one character.
  dir.Write("expected.txt", "RYRY\nTHE QUICK FOX\n");
  dir.Write("received.txt", "\r\n\xC2\xAB" "THE QUICK FIX\r\n");
  const json doc = ParseRun(dir.Run({"--json", "expected.txt", "received.txt"}));
  const json& entry = doc.at("received").at(0);
  ExpectConsistent(entry);

  const json& list = entry.at("errorList");
  ASSERT_EQ(list.size(), 5u) << list;
  // Comparing whole objects also proves that a missed entry carries no further keys. RYRY gives R
  // at columns 1 and 3, Y at 2 and 4.
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_EQ(list[k], (json{{"kind", "missed"}, {"expected", At(k % 2 ? "Y" : "R", 1, k + 1)}}));
  EXPECT_EQ(list[4], (json{{"kind", "garbled"},
                           {"expected", At("O", 2, 12)},
                           {"received", At("I", 2, 13)},
                           {"bits", 4}}));  // O 11000, I 00110
  const json& a = entry.at("alignment");
  // The outer braces make an array of one object; with one pair fewer this would be the object
  // itself.
  EXPECT_EQ(a.at("confusion"),
            (json{{{"expected", "O/9"}, {"received", "I/8"}, {"count", 1}, {"bits", 4}}}));
  EXPECT_EQ(a.at("missedByCode"), (json{{{"expected", "R/4"}, {"count", 2}},
                                         {{"expected", "Y/6"}, {"count", 2}}}));
  // The four missed characters of RYRY form one burst; the matched ones after them end it, so the
  // garble is a burst of 1.
  EXPECT_EQ(a.at("burstLengths"), (json{{"1", 1}, {"4", 1}}));
}

TEST(CliJsonAlignment, FiguresOfAHandMadeCase) {
  Scratch dir;
  // THE in figures, one garble of five bits, one of one bit, noise before.
  dir.Write("expected.txt", "RYRY THE FOX\nCQ DE\n");
  dir.Write("received.txt", "eee\nRYRY 5#3 F\xC3\x98X\nCQ DT\n");
  const json doc = ParseRun(dir.Run({"--json", "expected.txt", "received.txt"}));
  const json& entry = doc.at("received").at(0);
  ExpectConsistent(entry);
  const json& a = entry.at("alignment");
  // Spaces and line ends are not counted: 3 of noise, 4 of RYRY, 3 of 5#3, 3 of FØX and 4 of CQDT.
  EXPECT_EQ(a.at("receivedChars"), 17);
  EXPECT_EQ(a.at("extra"), 3);
  EXPECT_EQ(a.at("wrongShift"), 3);  // T H E; the Ø for O is a garble (P/0), not a shift
  EXPECT_EQ(a.at("garbled"), 2);
  EXPECT_EQ(a.at("missed"), 0);
  // O 11000 as P/Ø 10110: 3 bits. E 00001 as T 10000: 2 bits.
  EXPECT_EQ(a.at("garbledByBits"), (json{{"1", 0}, {"2", 1}, {"3", 1}, {"4", 0}, {"5", 0}}));
  // 3 + 2 wrong bits out of the 10 in two garbled characters.
  EXPECT_FLOAT_EQ(a.at("garbledBer").get<float>(), 0.5f);
  const json& list = entry.at("errorList");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].at("received"), At("\xC3\x98", 2, 11));  // written back as UTF-8
  EXPECT_EQ(list[1].at("expected"), At("E", 2, 5));
}

TEST(CliJsonAlignment, CleanCopyHasEmptyListsAndNoBursts) {
  Scratch dir;
  dir.Write("expected.txt", "RYRY\n");
  // The received text comes from standard input through "-". Its lower case must match the upper
  // case sent without an error.
  const json doc = ParseRun(dir.Run({"--json", "expected.txt", "-"}, "ryry\n"));
  const json& entry = doc.at("received").at(0);
  ExpectConsistent(entry);
  // An empty array is equal neither to null nor to an empty object, so these checks also fix the
  // type a reader finds when there is nothing to list.
  EXPECT_EQ(entry.at("errorList"), json::array());
  const json& a = entry.at("alignment");
  EXPECT_EQ(a.at("confusion"), json::array());
  EXPECT_EQ(a.at("burstLengths"), json::object());
  EXPECT_EQ(a.at("longestBurst"), 0);
  // ExpectConsistent skips this rate when nothing is garbled, so its zero is checked here.
  EXPECT_EQ(a.at("garbledBer"), 0);
  EXPECT_EQ(a.at("cer95").at("low"), 0);
}

TEST(CliJsonAlignment, ExamplesAreConsistentAndTheTotalKeepsItsKeys) {
  // The examples are read from their own directory; the scratch one only serves to run the tool.
  const std::string dir = VARNOCK_EXAMPLES_DIR "/";
  Scratch scratch;
  const json doc = ParseRun(scratch.Run({"--json", dir + "expected.txt", dir + "decoder-a.txt",
                                         dir + "decoder-b.txt", dir + "decoder-c.txt"}));
  for (const json& entry : doc.at("received")) ExpectConsistent(entry);
  // Entries follow the order of the arguments, so index 2 is decoder-c.txt and index 1 below is
  // decoder-b.txt.
  EXPECT_EQ(doc.at("received").at(2).at("errorList").size(), 18u);
  // Lost shifts show up, and cost nothing.
  EXPECT_GT(doc.at("received").at(1).at("alignment").at("wrongShift").get<int>(), 50);
  std::vector<std::string> totalKeys;  // in the parser's (sorted) order
  for (const auto& [key, value] : doc.at("total").items()) totalKeys.push_back(key);
  // The exact comparison fails if the total gains a key as well as if it loses one, so alignment
  // figures must stay in the entries of the files.
  EXPECT_EQ(totalKeys, (std::vector<std::string>{"ber", "cer", "chars", "errors", "files"}));
}

}  // namespace
}  // namespace varnock::cli::test
