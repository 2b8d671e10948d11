// --unknown-received garbled: a printout's stand-ins for codes without a glyph count as
// garbled (or extra) characters instead of stopping the file; the default stays an error.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

TEST(CliUnknownReceived, AnErrorByDefaultAGarbleOrExtraWhenAsked) {
  Scratch dir;
  dir.Write("expected.txt", "RYRY THE FOX\n");
  dir.Write("bell.txt", "RYRY TH^ FOX ^\n");  // ^ for the E, and one in excess
  const CliResult byDefault = dir.Run({"expected.txt", "bell.txt"});
  EXPECT_EQ(byDefault.status, 1);
  EXPECT_EQ(byDefault.err, "bell.txt:1:8: Character not in Baudot table: 0x5E\n");

  const CliResult garbled = dir.Run({"--unknown-received", "garbled", "expected.txt", "bell.txt"});
  EXPECT_EQ(garbled.status, 0) << garbled.err;
  EXPECT_EQ(garbled.out, "Chars: 10     Errs: 1     CER: 0.1000     BER: 0.0209\n");

  const CliResult json =
      dir.Run({"--unknown-received=garbled", "--json", "expected.txt", "bell.txt"});
  const auto entry = nlohmann::json::parse(json.out).at("received").at(0);
  EXPECT_EQ(entry.at("unknownChars"), 2);
  EXPECT_EQ(entry.at("alignment").at("garbled"), 1);
  EXPECT_EQ(entry.at("alignment").at("extra"), 1);
  EXPECT_EQ(entry.at("errorList").at(0).at("received").at("char"), "^");

  const CliResult diff = dir.Run({"--unknown-received", "garbled", "--diff", "expected.txt", "bell.txt"});
  EXPECT_NE(diff.out.find("RYRY TH[E>^] FOX<^>\n"), std::string::npos) << diff.out;

  // The sent text must still encode whole.
  const CliResult badExpected =
      dir.Run({"--unknown-received", "garbled", "bell.txt", "expected.txt"});
  EXPECT_EQ(badExpected.status, 1);
  EXPECT_EQ(badExpected.out, "");
  EXPECT_EQ(dir.Run({"--unknown-received", "maybe", "expected.txt", "bell.txt"}).status, 2);
}

// A printed character that is itself a mark, or the backslash, or a control character, is
// shown as \xHH: the marks around it read one way only.
TEST(CliUnknownReceived, PrintedMarkCharactersAreEscapedInDiff) {
  const struct {
    const char* name;
    const char* received;
    const char* marked;
  } cases[] = {
      {"ExtraAngleBrackets", "AB<>C", "AB<\\x3C\\x3E>C\n"},
      {"GarbledAsAMark", "A]C", "A[B>\\x5D]C\n"},
      {"EveryMark", "A[]{}~BC", "A<\\x5B\\x5D\\x7B\\x7D\\x7E>BC\n"},
      {"Backslash", "A\\x3CBC", "A<\\x5Cx3C>BC\n"},
      {"ControlCharacters", "A\tB\x1B[0mC", "A<\\x09>B<\\x1B\\x5B0m>C\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    dir.Write("expected.txt", "ABC");
    dir.Write("received.txt", c.received);
    const CliResult r = dir.Run({"--unknown-received", "garbled", "--diff", "expected.txt", "received.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[1] + "\n", c.marked) << r.out;
  }

  // In colour the marks are no characters: only control characters need escaping there.
  Scratch dir;
  dir.Write("expected.txt", "ABC");
  dir.Write("received.txt", "AB<\x1B>C");
  const CliResult colour =
      dir.Run({"--unknown-received", "garbled", "--diff", "--color", "always", "expected.txt", "received.txt"});
  EXPECT_NE(colour.out.find("AB\x1b[90m<\\x1B>\x1b[0mC"), std::string::npos) << colour.out;
}

}  // namespace
}  // namespace varnock::cli::test
