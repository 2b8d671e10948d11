// Every command of varnock-sweep through the built binary, at the edges of its command
// line: an unknown command, standard output that cannot be written, and numbers beyond
// what the program can hold (seeds, time limits), a built-in decoder's options that cannot
// work. Each ends with a message and status 2.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "SweepTestSupport.h"

namespace varnock::sweep {
namespace {

using nlohmann::json;
using test::RunSweep;
using test::TTempDir;
namespace fs = std::filesystem;

// The whole of standard error is compared, not a part of it, so the usage hint on its second line
// and the absence of other output are checked too. The extra argument x must not change the
// message.
TEST(SweepCommandLine, AnUnknownCommandIsNamed) {
  const test::TRun run = RunSweep({"bogus", "x"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "varnock-sweep: 'bogus' is not a command: make, run, report or all\n(--help lists the options)\n");
}

TEST(SweepCommandLine, StandardOutputThatCannotBeWrittenEndsWithStatusTwo) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RYRY\n");
  const std::string sweep = (dir / "sweep").string();
  // The report command below needs a finished sweep folder. With --no-audio the manifest is
  // enough, and the printout is put in place by hand, so no decoder has to run.
  ASSERT_EQ(RunSweep({"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--no-audio", "--out", sweep}).status, 0);
  fs::create_directory(dir / "sweep/d");
  // The folder name d stands for the decoder and the file name is the recording's id, put together
  // from the text file's name, the noise, the SNR and the seed.
  test::WriteBytes(dir / "sweep/d/t_awgn_snr0_seed1.txt", "RYRY");
  const std::vector<std::string> commands[] = {
      {"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--no-audio", "--out", (dir / "other").string()},
      {"run", sweep, "--list", "e"},
      {"report", sweep},
      {"make", "--help"},
      {"--version"},
  };
  for (const std::vector<std::string>& args : commands) {
    // /dev/full can be opened like an ordinary file, but writing to it fails with ENOSPC, which is
    // where "No space left on device" comes from. The redirection needs a shell, hence RunShell in
    // place of RunSweep.
    const test::TRun run = test::RunShell(test::SweepCommandLine(args) + " >/dev/full");
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.err.find("cannot write standard output: No space left on device"), std::string::npos) << run.err;
  }
}

TEST(SweepCommandLine, SeedsMustFitInSixtyFourBits) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  // Makes a sweep in the folder `out` under the temporary one, with the seed options added at the
  // end of otherwise fixed arguments, so that the seeds alone decide the outcome.
  const auto make = [&](const std::string& out, std::vector<std::string> seeds) {
    std::vector<std::string> args = {"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--no-audio",
                                     "--out", (dir / out).string()};
    args.insert(args.end(), seeds.begin(), seeds.end());
    return RunSweep(args);
  };
  // The largest seed is 2^64 - 1 = 18446744073709551615. The first three entries fail as numbers:
  // a sign, even a plus, is refused, and so is 2^64. In the last one both numbers are valid, but
  // the second seed would be 2^64.
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--first-seed", "-1"}, "'-1' is not a whole number from 0 to 18446744073709551615"},
      {{"--first-seed", "+5"}, "'+5' is not a whole number"},
      {{"--first-seed", "18446744073709551616"}, "'18446744073709551616' is not a whole number"},
      {{"--first-seed", "18446744073709551615", "--seeds", "2"},
       "--first-seed: 18446744073709551615 and 1 seeds after it go past the last seed, 18446744073709551615"},
  };
  for (const auto& [seeds, says] : refused) {
    const test::TRun run = make("refused", seeds);
    EXPECT_EQ(run.status, 2) << says;
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    // A refusal has to come before the manifest is written. The entries share one folder, so a
    // manifest left by one would fail the later ones as well.
    EXPECT_FALSE(fs::exists(dir / "refused/manifest.json"));
  }
  // The highest range that still fits: two seeds from 2^64 - 2 end exactly at 2^64 - 1, which is
  // recording 1 below.
  ASSERT_EQ(make("last", {"--first-seed", "18446744073709551614", "--seeds", "2"}).status, 0);
  const json manifest = json::parse(test::ReadBytes(dir / "last/manifest.json"));
  // Read as an unsigned 64-bit integer because a double cannot hold 2^64 - 1; the nearest one is
  // 2^64.
  EXPECT_EQ(manifest["recordings"][1]["seed"].get<std::uint64_t>(), 18446744073709551615u);
  EXPECT_EQ(manifest["recordings"][1]["id"], "t_awgn_snr0_seed18446744073709551615");
}

TEST(SweepCommandLine, TimeLimitsMustFitTheClock) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  const std::string sweep = (dir / "sweep").string();
  ASSERT_EQ(RunSweep({"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--idle", "0", "--out", sweep}).status, 0);
  // 1e10 and 1e300 are ordinary doubles above the limit, inf is not finite, and 0 and -1 are not
  // positive.
  for (const char* timeout : {"1e10", "1e300", "inf", "0", "-1"}) {
    const test::TRun run = RunSweep({"run", sweep, "--decoder", "d=cat", "--timeout", timeout});
    EXPECT_EQ(run.status, 2) << timeout;
    EXPECT_NE(run.err.find("is not a positive number of seconds up to 1000000000"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "sweep/d")) << timeout;
  }
  // The limit itself is accepted: 1e9 s is 1e18 ns, which fits in a signed 64-bit count (about
  // 9.22e18), while 1e10 s would not. This run must come after the refused ones, since it creates
  // the folder d that they check is absent.
  const test::TRun longest = RunSweep({"run", sweep, "--decoder", "d=cat", "--timeout", "1e9"});
  EXPECT_EQ(longest.status, 0) << longest.err;
  EXPECT_TRUE(fs::exists(dir / "sweep/d/t_awgn_snr0_seed1.txt"));
}

// A built-in decoder's option that can never work is refused before anything is decoded,
// saying why: a rate or a shift fldigi does not offer, and anything but a plain decimal
// number where a number belongs.
TEST(SweepCommandLine, BuiltinDecoderOptionsThatCannotWorkAreRefused) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  const std::string sweep = (dir / "sweep").string();
  ASSERT_EQ(RunSweep({"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--no-audio", "--out", sweep}).status, 0);
  // 45.4 is close to an offered rate but not equal to it, and 0x2d is refused although it is
  // hexadecimal for the offered 45. The shift is the distance between mark and space: 2125 and
  // 2125 give 0 Hz, 1000 and 3000 give 2000 Hz. That message names mark first even when space was
  // given first. 1e400 is too large for a double.
  const std::pair<const char*, const char*> refused[] = {
      {"fldigi:baud=47", "fldigi: baud=47: fldigi's rates are 45, 45.45, 50, 56, 75, 100, 110, 150, 200 and 300 Bd"},
      {"fldigi:baud=45.4", "fldigi's rates are"},
      {"fldigi:baud=0x2d", "fldigi's rates are"},
      {"fldigi:mark=2125,space=2125", "fldigi: mark=2125,space=2125: fldigi takes a shift from 10 to 1000 Hz, not 0 Hz"},
      {"fldigi:space=1000,mark=3000", "mark=3000,space=1000: fldigi takes a shift from 10 to 1000 Hz, not 2000 Hz"},
      {"fldigi:mark=0x800", "fldigi: mark=0x800: give a number from"},
      {"fldigi:mark= 2125", "fldigi: mark= 2125: give a number from"},
      {"fldigi:mark=2125 ", "fldigi: mark=2125 : give a number from"},
      {"fldigi:squelch=inf", "fldigi: squelch=inf: give a number from 0 to 100"},
      {"fldigi:squelch=nan", "fldigi: squelch=nan: give a number from 0 to 100"},
      {"fldigi:squelch=1e400", "fldigi: squelch=1e400: give a number from 0 to 100"},
  };
  for (const auto& [decoder, says] : refused) {
    const test::TRun run = RunSweep({"run", sweep, "--decoder", std::string("d=") + decoder});
    EXPECT_EQ(run.status, 2) << decoder << ": " << run.err;
    EXPECT_NE(run.err.find(says), std::string::npos) << decoder << ": " << run.err;
    EXPECT_FALSE(fs::exists(dir / "sweep/d")) << decoder;
  }
}

}  // namespace
}  // namespace varnock::sweep
