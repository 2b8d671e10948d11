// Stopping the runner itself in the middle of a run: Ctrl-C and SIGTERM stop its decoders
// and leave no half results; even a runner killed outright leaves no half printout under
// the name of a whole one, and a rerun finishes the work. And two runners at once: a
// decoder's folder takes one at a time.

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <thread>

#include "platform/FileLock.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

// A decoder that says it is running (its process id), prints half a printout and then
// waits far longer than any test.
std::string Stuck(const Scratch& s) {
  return s.Decoder("stuck", "echo $$ >> '" + (s.root() / "pids").string() +
                                "'\necho half a printout\nsleep 300\n");
}

// Waits until `count` decoders have written their ids.
std::vector<long> WaitForDecoders(const Scratch& s, size_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<long> pids;
  while ((pids = ReadNumbers(s.root() / "pids")).size() < count &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return pids;
}

class Interrupt : public testing::TestWithParam<int> {};

TEST_P(Interrupt, StopsTheDecodersAndRemovesTheirPartialOutput) {
  Scratch s;
  s.MakeSweep(4);
  const KillGroupsAtEnd cleanup(s.root() / "pids");
  DriverProcess driver({s.sweep().string(), "--decoder", "dec=" + Stuck(s), "-j", "2"}, s.root());
  const std::vector<long> pids = WaitForDecoders(s, 2);
  ASSERT_EQ(pids.size(), 2u);

  driver.Signal(GetParam());
  EXPECT_EQ(driver.Wait(), 128 + GetParam());
  EXPECT_EQ(ReadFile(s.root() / "driver.err"),
            "dec: 0 of 4 recordings have a printout; 4 left to do (interrupted)\n"
            "varnock-sweep run: interrupted: stopped 2 decodes and removed their partial output, "
            "2 not started; run the same command again to finish\n");
  for (long pid : pids) EXPECT_TRUE(WaitUntilGone(pid)) << pid;
  // Nothing at all: no printout, no partial file, no record.
  EXPECT_EQ(FileNames(s.sweep() / "dec"), std::vector<std::string>{});
  EXPECT_EQ(ReadNumbers(s.root() / "pids").size(), 2u);  // nothing new was started
}

std::string SignalName(const testing::TestParamInfo<int>& info) {
  switch (info.param) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGKILL: return "SIGKILL";
  }
  return std::to_string(info.param);
}

// Closing the terminal (SIGHUP) and Ctrl-\ (SIGQUIT) clean up as Ctrl-C does.
INSTANTIATE_TEST_SUITE_P(RunDecoders, Interrupt, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         SignalName);

// A decoder whose shell has a child that writes into the printout for ever, and waits.
std::string Writer(const Scratch& s) {
  const std::string pids = (s.root() / "pids").string();
  return s.Decoder("writer", "while :; do echo ORPHAN; sleep 0.05; done &\necho $! >> '" + pids +
                                 "'\necho $$ >> '" + pids + "'\nwait\n");
}

class RunnerEnds : public testing::TestWithParam<int> {};

// However the runner ends, what its decoders started ends with it, and a rerun's printouts
// hold only what the rerun's decoder printed.
TEST_P(RunnerEnds, NoDecoderOutlivesItAndARerunScoresOnlyItsOwnOutput) {
  Scratch s;
  s.MakeSweep(3);
  const KillGroupsAtEnd cleanup(s.root() / "pids");
  {
    DriverProcess driver({s.sweep().string(), "--decoder", "dec=" + Writer(s), "-j", "2"}, s.root());
    const std::vector<long> pids = WaitForDecoders(s, 4);
    ASSERT_EQ(pids.size(), 4u);
    driver.Signal(GetParam());
    EXPECT_EQ(driver.Wait(), 128 + GetParam());
    for (long pid : pids) EXPECT_TRUE(WaitUntilGone(pid, std::chrono::seconds(5))) << pid;
  }

  DriverProcess rerun({s.sweep().string(), "--decoder", "dec=cat"}, s.root());
  EXPECT_EQ(rerun.Wait(), 0);
  // Long enough for a writer that survived to write again.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const char* id : {"r01", "r02", "r03"})
    EXPECT_EQ(ReadFile(s.Printout("dec", id)), std::string("audio of wav/") + id + ".wav") << id;
}

INSTANTIATE_TEST_SUITE_P(RunDecoders, RunnerEnds, testing::Values(SIGKILL, SIGHUP, SIGQUIT), SignalName);

TEST(Interrupt, ARunnerKilledOutrightLeavesOnlyPartialFilesAndARerunFinishes) {
  Scratch s;
  s.MakeSweep(3);
  std::vector<long> pids;
  // Orphaned, the decoders would sleep on.
  std::optional<KillGroupsAtEnd> cleanup(s.root() / "pids");
  {
    DriverProcess driver({s.sweep().string(), "--decoder", "dec=" + Stuck(s), "-j", "2"}, s.root());
    pids = WaitForDecoders(s, 2);
    ASSERT_EQ(pids.size(), 2u);
    driver.Signal(SIGKILL);
    EXPECT_EQ(driver.Wait(), 128 + SIGKILL);
  }
  cleanup.reset();

  // And the lock file, which no one holds any more.
  for (const std::string& name : FileNames(s.sweep() / "dec"))
    EXPECT_TRUE(name.ends_with(".partial") || name == ".lock") << name;
  EXPECT_FALSE(FileNames(s.sweep() / "dec").empty());

  DriverProcess rerun({s.sweep().string(), "--decoder", "dec=cat"}, s.root());
  EXPECT_EQ(rerun.Wait(), 0);
  EXPECT_EQ(FileNames(s.sweep() / "dec"),
            (std::vector<std::string>{"r01.err", "r01.json", "r01.txt", "r02.err", "r02.json",
                                      "r02.txt", "r03.err", "r03.json", "r03.txt"}));
  EXPECT_EQ(ReadFile(s.Printout("dec", "r02")), "audio of wav/r02.wav");
}

// A second run of a decoder at work stops at once, naming its folder, and touches nothing;
// other decoders run beside it, and once the first run has ended the folder is free again.
TEST(Interrupt, ASecondRunOfADecoderAtWorkStopsAndNamesItsFolder) {
  Scratch s;
  s.MakeSweep(2);
  const KillGroupsAtEnd cleanup(s.root() / "pids");
  DriverProcess first({s.sweep().string(), "--decoder", "dec=" + Stuck(s), "-j", "1"}, s.root());
  ASSERT_EQ(WaitForDecoders(s, 1).size(), 1u);

  const auto second = s.Run({{"dec", "cat"}});
  EXPECT_EQ(second.status, 2);
  EXPECT_EQ(second.err, "varnock-sweep run: " + (s.sweep() / "dec").string() +
                            ": in use by another run of this decoder; let it end first (or give another NAME)\n");
  EXPECT_EQ(FileNames(s.sweep() / "dec"), (std::vector<std::string>{".lock", "r01.err.partial", "r01.txt.partial"}));
  EXPECT_EQ(s.Run({{"other", "cat"}}).status, 0);

  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(), 128 + SIGTERM);
  EXPECT_EQ(FileNames(s.sweep() / "dec"), std::vector<std::string>{});
  EXPECT_EQ(s.Run({{"dec", "cat"}}).status, 0);
  EXPECT_EQ(ReadFile(s.Printout("dec", "r01")), "audio of wav/r01.wav");
}

// Two holders of one lock file, in one process as in two: the second gets nothing until
// the first lets go, which removes the file.
TEST(Interrupt, ALockFileHasOneHolder) {
  Scratch s;
  const fs::path path = s.root() / ".lock";
  auto first = platform::TFileLock::TryTake(path);
  ASSERT_TRUE(first);
  EXPECT_FALSE(platform::TFileLock::TryTake(path));
  first.reset();
  EXPECT_FALSE(fs::exists(path));
  auto again = platform::TFileLock::TryTake(path);
  EXPECT_TRUE(again);
  EXPECT_THROW(platform::TFileLock::TryTake(s.root() / "no such folder" / ".lock"), platform::TFileLockError);
}

}  // namespace
}  // namespace varnock::sweep::run::test
