// The run subcommand as the dispatcher adds it: options to TRunOptions, --list, and exit
// status 2 with a one-line message for every bad option.

#include <gtest/gtest.h>

#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

// Runs the command in a child process, as a user would, and judges it by exit status, output and
// error text. RunDriver starts the child in the scratch root, waits for it and returns what it
// wrote. One test makes several calls on the same sweep, where each call depends on the printouts
// and failures the earlier ones left; the other expects bad arguments to leave the sweep
// untouched.
struct TDriverRun {
  int status;
  std::string out;
  std::string err;
};

TDriverRun RunDriver(const Scratch& s, std::vector<std::string> args) {
  DriverProcess driver(args, s.root());
  // The files are read only after the child has ended, when its output is complete.
  const int status = driver.Wait();
  return {status, ReadFile(s.root() / "driver.out"), ReadFile(s.root() / "driver.err")};
}

TEST(RunCommand, TakesRepeatedDecodersBeforeOrAfterTheFolder) {
  Scratch s;
  s.MakeSweep(3);
  const std::string dir = s.sweep().string();
  // Of three recordings, shard 2/2 holds only r02, hence "1 of 1" for both decoders.
  auto run = RunDriver(s, {"--decoder", "a=cat", dir, "--decoder", "b=cat {wav}", "-j", "1",
                           "--timeout", "30.5", "--shard", "2/2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "a: 1 of 1 recordings (shard 2/2) have a printout; 1 decoded now\n"
            "b: 1 of 1 recordings (shard 2/2) have a printout; 1 decoded now\n");
  EXPECT_EQ(ReadFile(s.Printout("b", "r02")), "audio of wav/r02.wav");
  EXPECT_FALSE(fs::exists(s.Printout("a", "r01")));

  // The list ignores the earlier shard: b has decoded r02, so r01 and r03 of the full three
  // remain.
  run = RunDriver(s, {dir, "--list", "b"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "r01\twav/r01.wav\nr03\twav/r03.wav\n");
  EXPECT_EQ(run.err, "b: 2 of 3 recordings lack a printout\n");

  // A failure of the last run shows in the status of the next, until retried.
  run = RunDriver(s, {dir, "--decoder", "c=exit 1"});
  EXPECT_EQ(run.status, 3);
  // The name c stays the same while its command changes, so the recordings that failed under "exit
  // 1" can now succeed.
  run = RunDriver(s, {dir, "--decoder", "c=cat", "--retry-failed"});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(RunCommand, BadUsageIsStatus2WithAMessage) {
  Scratch s;
  s.MakeSweep(1);
  const std::string dir = s.sweep().string();
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{dir}, "no decoder"},
      {{}, "DIR is required"},
      {{dir, "--decoder"}, "--decoder"},
      {{dir, "--decoder", "cat"}, "'cat' is not NAME='COMMAND'"},
      {{dir, "--decoder", "a/b=cat"}, "the decoder name 'a/b' holds '/'"},
      {{dir, "--decoder", "a=cat", "--decoder", "a=tac"}, "given twice"},
      {{dir, "--decoder", "a=cat", "-j", "0"}, "--jobs"},
      {{dir, "--decoder", "a=cat", "--timeout", "0"}, "--timeout: '0' is not a positive number"},
      {{dir, "--decoder", "a=cat", "--timeout", "soon"}, "--timeout"},
      {{dir, "--decoder", "a=cat", "--shard", "3/2"}, "--shard: '3/2' is not K/N"},
      {{dir, "--decoder", "a=cat", "--shard", "1/2/3"}, "--shard"},
      {{dir, "--list", "a", "--decoder", "b=cat"}, "--list cannot be combined with --decoder"},
      {{dir, "--list", ".."}, "the decoder name '..' starts with '.'"},
      {{dir, "--decoder", "a=cat", "--colour"}, "--colour"},
      {{(s.root() / "nowhere").string(), "--decoder", "a=cat"}, "nowhere: no such folder"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    const auto run = RunDriver(s, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Checked after all the cases: a refused command makes no decoder folder, even when a valid
  // decoder was also given.
  EXPECT_EQ(FileNames(s.sweep()), (std::vector<std::string>{"manifest.json", "wav"}));
}

}  // namespace
}  // namespace varnock::sweep::run::test
