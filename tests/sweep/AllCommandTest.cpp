// varnock-sweep all through the built binary, with decoders that print fixed text: the
// three steps in one command, options refused before any recording is made, and --force
// not scoring an earlier sweep's printouts against the new recordings.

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

std::vector<std::string> AllArgs(const TTempDir& dir, std::vector<std::string> more) {
  test::WriteBytes(dir / "t.txt", "RYRY CQ\n");
  std::vector<std::string> args = {"all", "--text", (dir / "t.txt").string(), "--snr", "0,none", "--idle", "0.2",
                                   "--out", (dir / "sweep").string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(AllCommand, MakesRunsAndReportsInOneCommand) {
  TTempDir dir;
  const test::TRun all = RunSweep(AllArgs(dir, {"--decoder", "right=printf 'RYRY CQ'", "--decoder",
                                               "short=printf 'RYRY'", "-j", "2", "--json",
                                               (dir / "r.json").string()}));
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_TRUE(fs::exists(dir / "sweep/audio/t_awgn_snr0_seed1.wav"));
  EXPECT_TRUE(fs::exists(dir / "sweep/short/t_awgn_clean_seed1.json"));
  // The report covers the decoders in the order given, and compares the first two.
  const json doc = json::parse(test::ReadBytes(dir / "r.json"));
  EXPECT_EQ(doc["decoders"], json({"right", "short"}));
  EXPECT_EQ(doc["printouts"][0]["errors"], 0);
  EXPECT_EQ(doc["printouts"][2]["errors"], 2);  // C and Q missed
  EXPECT_EQ(doc["comparison"]["a"], "right");
  EXPECT_NE(all.out.find("Paired comparison, A = right, B = short"), std::string::npos) << all.out;

  // The folder holds a sweep now: refused as make refuses it, nothing run again.
  const test::TRun again = RunSweep(AllArgs(dir, {"--decoder", "right=printf 'RYRY CQ'"}));
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("exists already (--force replaces it)"), std::string::npos) << again.err;
}

TEST(AllCommand, ForceDoesNotScoreTheEarlierPrintouts) {
  TTempDir dir;
  ASSERT_EQ(RunSweep(AllArgs(dir, {"--decoder", "d=printf 'XXXX'"})).status, 0);
  // A rerun would take the earlier printouts as done; after --force they must be decoded anew.
  const test::TRun forced =
      RunSweep(AllArgs(dir, {"--force", "--decoder", "d=printf 'RYRY CQ'", "--csv", (dir / "r.csv").string()}));
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(test::ReadBytes(dir / "sweep/d/t_awgn_snr0_seed1.txt"), "RYRY CQ");
  const std::string csv = test::ReadBytes(dir / "r.csv");
  EXPECT_NE(csv.find("d,t_awgn_snr0_seed1,awgn,0,1,6,0,0,0,0,0,"), std::string::npos) << csv;
}

TEST(AllCommand, FailedDecodesAreReportedWithStatusThree) {
  TTempDir dir;
  const test::TRun all = RunSweep(AllArgs(dir, {"--decoder", "broken=exit 4"}));
  EXPECT_EQ(all.status, 3);
  EXPECT_NE(all.out.find("failed: exit status 4"), std::string::npos) << all.out;
}

TEST(AllCommand, RefusesBadOptionsBeforeMakingAnything) {
  TTempDir dir;
  test::WriteBytes(dir / "notes.txt", "my notes\n");
  const std::string notes = (dir / "notes.txt").string(), same = (dir / "same.out").string();
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "give at least one --decoder"},
      {{"--decoder", "nocommand"}, "is not NAME='COMMAND'"},
      {{"--decoder", "a=cat", "--decoder", "a=tac"}, "given twice"},
      {{"--decoder", "texts=cat"}, "a decoder cannot be named texts"},
      {{"--decoder", "a=cat", "--compare", "a,b"}, "--compare: 'a,b' is not two of the decoders"},
      {{"--decoder", "a=cat", "--timeout", "0"}, "--timeout"},
      {{"--decoder", "a=cat", "--no-audio"}, "--no-audio leaves the decoders nothing to decode"},
      {{"--decoder", "a=cat", "--suite", "standard"}, "--suite fixes every setting"},
      // make's --axis, with make's checks.
      {{"--decoder", "a=cat", "--channel", "custom:2:SPREAD_HZ", "--axis", "SPREAD_HZ=1,2"},
       "--snr: with --axis give one SNR or none"},
      // Outputs that the report would refuse, hours of decoding later.
      {{"--decoder", "a=cat", "--html", notes}, "exists and is not a report page written by varnock-sweep"},
      {{"--decoder", "a=cat", "--csv", same, "--json", (dir / "." / "same.out").string()}, "name the same file"},
  };
  for (const auto& [more, says] : cases) {
    const test::TRun all = RunSweep(AllArgs(dir, more));
    EXPECT_EQ(all.status, 2) << says;
    EXPECT_NE(all.err.find(says), std::string::npos) << all.err;
    EXPECT_FALSE(fs::exists(dir / "sweep")) << says;
  }
  EXPECT_EQ(test::ReadBytes(dir / "notes.txt"), "my notes\n");
}

TEST(AllCommand, HelpListsTheOptionsOfTheThreeSteps) {
  const test::TRun help = RunSweep({"all", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--text", "--snr", "--channel", "--axis", "--seeds", "--out", "--decoder", "--jobs", "--timeout",
                             "--html", "--csv", "--json", "--compare", "--force", "Exit status"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace varnock::sweep
