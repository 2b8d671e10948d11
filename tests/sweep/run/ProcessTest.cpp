// One command through the shell: its files, its end, and a kill that reaches everything it
// started.

#include <gtest/gtest.h>

#include <csignal>

#include "platform/Process.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

using platform::TProcess;
using platform::TProcessError;
using platform::TProcessFiles;

using namespace std::chrono_literals;

// Starts background sleepers, one of them by a shell of its own, and writes `ready` once
// all three have written their ids to `pids`.
std::string Sleepers(const Scratch& s) {
  const std::string pids = (s.root() / "pids").string();
  const std::string ready = (s.root() / "ready").string();
  return "sleep 300 & echo $! >> '" + pids + "'; sh -c 'sleep 300 & echo $! >> " + pids +
         "; wait' & echo $! >> '" + pids + "'; while [ \"$(wc -l < '" + pids +
         "')\" -lt 3 ]; do sleep 0.01; done; touch '" + ready + "'";
}

TProcessFiles Files(const Scratch& s, std::optional<fs::path> in = std::nullopt) {
  return {std::move(in), s.root() / "out", s.root() / "err"};
}

TEST(Process, GivesTheInputFileAndKeepsTheOutputsApart) {
  Scratch s;
  WriteFile(s.root() / "in", "RYRYRY\n");
  TProcess process("cat; echo to-stderr >&2", Files(s, s.root() / "in"));
  const auto end = process.Wait(60s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exitStatus, 0);
  EXPECT_EQ(end->signal, 0);
  EXPECT_EQ(ReadFile(s.root() / "out"), "RYRYRY\n");
  EXPECT_EQ(ReadFile(s.root() / "err"), "to-stderr\n");
}

TEST(Process, WithoutAnInputFileStandardInputIsEmpty) {
  Scratch s;
  TProcess process("cat; echo done", Files(s));
  const auto end = process.Wait(60s);
  ASSERT_TRUE(end);
  EXPECT_EQ(ReadFile(s.root() / "out"), "done\n");
}

TEST(Process, TellsExitStatusFromSignal) {
  const std::tuple<const char*, int, int> cases[] = {
      {"exit 0", 0, 0}, {"exit 3", 3, 0}, {"exit 255", 255, 0},
      {"kill -TERM $$", 0, SIGTERM}, {"kill -KILL $$", 0, SIGKILL}};
  for (const auto& [command, status, signal] : cases) {
    SCOPED_TRACE(command);
    Scratch s;
    TProcess process(command, Files(s));
    const auto end = process.Wait(60s);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exitStatus, status);
    EXPECT_EQ(end->signal, signal);
  }
}

// A runner started with SIGINT ignored (nohup, a script's background job) must not pass
// that on: Ctrl-C handling in the decoder is the decoder's business.
TEST(Process, StartsWithDefaultSignalHandling) {
  Scratch s;
  const auto old = std::signal(SIGINT, SIG_IGN);
  TProcess process("kill -INT $$; echo survived", Files(s));
  std::signal(SIGINT, old);
  const auto end = process.Wait(60s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->signal, SIGINT);
  EXPECT_EQ(ReadFile(s.root() / "out"), "");
}

TEST(Process, WaitWithALimitLeavesItRunningAndKillEndsTheWholeTree) {
  Scratch s;
  const KillGroupsAtEnd cleanup(s.root() / "pids");
  TProcess process(Sleepers(s) + "; wait", Files(s));
  ASSERT_TRUE(WaitForFile(s.root() / "ready"));
  EXPECT_FALSE(process.Wait(50ms));
  const std::vector<long> pids = ReadNumbers(s.root() / "pids");
  ASSERT_EQ(pids.size(), 3u);
  for (long pid : pids) EXPECT_TRUE(IsAlive(pid)) << pid;
  process.Kill();
  for (long pid : pids) EXPECT_TRUE(WaitUntilGone(pid)) << pid;
}

// Nothing may write into a printout after it has been renamed into place.
TEST(Process, WhatTheCommandLeavesBehindIsKilledWhenItEnds) {
  Scratch s;
  const KillGroupsAtEnd cleanup(s.root() / "pids");
  TProcess process(Sleepers(s), Files(s));
  const auto end = process.Wait(60s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exitStatus, 0);
  const std::vector<long> pids = ReadNumbers(s.root() / "pids");
  ASSERT_EQ(pids.size(), 3u);
  for (long pid : pids) EXPECT_TRUE(WaitUntilGone(pid)) << pid;
}

TEST(Process, IsKilledWhenDropped) {
  Scratch s;
  const KillGroupsAtEnd cleanup(s.root() / "pids");
  {
    TProcess process(Sleepers(s) + "; wait", Files(s));
    ASSERT_TRUE(WaitForFile(s.root() / "ready"));
  }
  const std::vector<long> pids = ReadNumbers(s.root() / "pids");
  ASSERT_EQ(pids.size(), 3u);
  for (long pid : pids) EXPECT_TRUE(WaitUntilGone(pid)) << pid;
}

TEST(Process, NamesTheFileThatCannotBeOpened) {
  Scratch s;
  const fs::path missing = s.root() / "missing" / "out";
  try {
    TProcess process("true", {std::nullopt, missing, s.root() / "err"});
    FAIL() << "started";
  } catch (const TProcessError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(TProcess("true", Files(s, s.root() / "no-input")), TProcessError);
}

}  // namespace
}  // namespace varnock::sweep::run::test
