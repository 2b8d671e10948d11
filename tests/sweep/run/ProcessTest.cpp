// One command through the shell: its files, its end, and a kill that reaches everything it
// started.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/Process.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

using platform::TProcess;
using platform::TProcessError;
using platform::TProcessFiles;
using platform::TProgram;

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

// A decoder orphaned by an earlier runner may still hold the old output open: what it
// writes must not reach the new one.
TEST(Process, WritesAFreshOutputThatAnEarlierHolderCannotReach) {
  Scratch s;
  const fs::path out = s.root() / "out";
  WriteFile(out, "stale");
  const int old = ::open(out.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(old, 0);
  TProcess process("echo fresh", Files(s));
  ASSERT_TRUE(process.Wait(60s));
  EXPECT_EQ(::write(old, "LATE", 4), 4);
  ::close(old);
  EXPECT_EQ(ReadFile(out), "fresh\n");
}

// A program without a shell: its arguments as they are, the environment added to, the
// working folder, a descriptor passed on as 3, and both outputs in one file.
TEST(Process, StartsAProgramAsDescribed) {
  Scratch s;
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  fs::create_directories(s.root() / "work");
  const fs::path both = s.root() / "both";
  TProcess process(TProgram{{"sh", "-c", "echo \"$1 $VARNOCK_A\"; pwd; echo err >&2; echo passed >&3", "-", "a 'b'"},
                            s.root() / "work", {"VARNOCK_A=x y"}, pipeFds[1]},
                   {std::nullopt, both, both});
  ::close(pipeFds[1]);
  const auto end = process.Wait(60s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exitStatus, 0);
  char buffer[64] = {};
  EXPECT_EQ(::read(pipeFds[0], buffer, sizeof buffer - 1), 7);
  ::close(pipeFds[0]);
  EXPECT_STREQ(buffer, "passed\n");
  EXPECT_EQ(ReadFile(both), "a 'b' x y\n" + (s.root() / "work").string() + "\nerr\n");
  EXPECT_THROW(TProcess(TProgram{{"varnock-no-such-program"}, {}, {}, -1}, Files(s)), TProcessError);
}

// Stop asks first: a program that cleans up on SIGTERM does so; one that ignores it is
// killed once the grace is over.
TEST(Process, StopAsksFirstAndKillsAfterTheGrace) {
  const std::tuple<const char*, int, int, const char*> cases[] = {
      {"trap 'echo cleaned; exit 3' TERM; echo up; while :; do sleep 0.01; done", 3, 0, "up\ncleaned\n"},
      {"trap '' TERM; echo up; while :; do sleep 0.01; done", 0, SIGKILL, "up\n"}};
  for (const auto& [command, status, signal, output] : cases) {
    SCOPED_TRACE(command);
    Scratch s;
    TProcess process(command, Files(s));
    ASSERT_TRUE(WaitForFile(s.root() / "out"));
    while (ReadFile(s.root() / "out").empty()) std::this_thread::sleep_for(10ms);
    const auto start = std::chrono::steady_clock::now();
    const platform::TProcessEnd end = process.Stop(500ms);
    EXPECT_EQ(end.exitStatus, status);
    EXPECT_EQ(end.signal, signal);
    EXPECT_EQ(ReadFile(s.root() / "out"), output);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  }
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
