// The recording's path goes into the user's command as one word that the shell reads
// literally, whatever it holds.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Process.h"
#include "run/ShellCommand.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

using platform::TProcess;
using platform::TProcessError;
using platform::TProcessFiles;

struct QuoteCase {
  const char* path;
  const char* posix;
  std::optional<std::string> windows;  // nothing: refused
};

const QuoteCase kQuoteCases[] = {
    {"/data/r01.wav", "'/data/r01.wav'", "\"/data/r01.wav\""},
    {"C:\\my sweeps\\r 01.wav", "'C:\\my sweeps\\r 01.wav'", "\"C:\\my sweeps\\r 01.wav\""},
    {"it's.wav", "'it'\\''s.wav'", "\"it's.wav\""},
    {"''", "''\\'''\\'''", "\"''\""},
    {"$(rm -rf x)`id`;&|<>!^.wav", "'$(rm -rf x)`id`;&|<>!^.wav'",
     "\"$(rm -rf x)`id`;&|<>!^.wav\""},
    // cmd.exe expands %VAR% inside quotes and has no escape for " there.
    {"100%.wav", "'100%.wav'", std::nullopt},
    {"say \"hi\".wav", "'say \"hi\".wav'", std::nullopt},
    {"two\nlines.wav", "'two\nlines.wav'", std::nullopt},
};

TEST(ShellQuote, QuotesForEachShell) {
  for (const QuoteCase& c : kQuoteCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(QuoteForShell(c.path, TShellKind::Posix), std::optional<std::string>(c.posix));
    EXPECT_EQ(QuoteForShell(c.path, TShellKind::Windows), c.windows);
  }
}

TEST(ShellQuote, ExpandsEveryPlaceholder) {
  EXPECT_EQ(ExpandCommand("dec {wav} --again {wav}", "'x y'"), "dec 'x y' --again 'x y'");
  EXPECT_EQ(ExpandCommand("{wav}", "'a'"), "'a'");
  EXPECT_EQ(ExpandCommand("no placeholder {wa v}", "'a'"), "no placeholder {wa v}");
  EXPECT_TRUE(TakesWavPath("dec -f {wav}"));
  EXPECT_FALSE(TakesWavPath("dec -f {WAV}"));
}

// The quoted word, run by the real /bin/sh, comes out as the very bytes that went in,
// and nothing in it runs.
TEST(ShellQuote, PosixShellReadsTheWordLiterally) {
  const Scratch scratch;
  const fs::path marker = scratch.root() / "ran";
  const std::string m = marker.string();
  const std::string words[] = {
      "plain.wav",
      "with space and\ttab.wav",
      "it's 'quoted' twice''.wav",
      "$(touch " + m + ")",
      "`touch " + m + "`",
      "; touch " + m,
      "' ; touch " + m + " ; '",
      "\"$(touch " + m + ")\"",
      "$HOME ~ * ? [a] \\n \\",
      "-n",
      "line\nbreak",
      "\xC3\xA9t\xC3\xA9.wav",
  };
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const fs::path out = scratch.root() / "out";
    {
      TProcess process("printf %s " + *QuoteForShell(word, TShellKind::Posix),
                      {std::nullopt, out, scratch.root() / "err"});
      const auto end = process.Wait(std::chrono::seconds(60));
      ASSERT_TRUE(end);
      EXPECT_EQ(end->exitStatus, 0);
    }
    EXPECT_EQ(ReadFile(out), word);
    EXPECT_FALSE(fs::exists(marker));
  }
}

}  // namespace
}  // namespace varnock::sweep::run::test
