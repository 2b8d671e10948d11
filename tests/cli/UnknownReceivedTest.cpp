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

}  // namespace
}  // namespace varnock::cli::test
