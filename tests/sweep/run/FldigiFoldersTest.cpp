// The fldigi decoder's folders under the temporary folder: those of a runner killed outright
// are removed by a later one, and only those.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "run/fldigi/FldigiWorker.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

// The id of a process that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

TEST(FldigiFolders, OnlyThoseOfRunnersThatNoLongerRunAreRemoved) {
  Scratch s;
  const std::string gone = std::to_string(EndedProcess()), running = std::to_string(::getpid());
  const std::vector<std::string> kept = {
      "varnock-fldigi-" + running + "-a1b2c3",  // this runner's
      "varnock-fldigi-1-a1b2c3",                // init's: runs
      "varnock-fldigi-a1b2c3",                  // no process id in its name
      "varnock-fldigi-" + gone,                 // not a folder of this kind
      "other-" + gone + "-a1b2c3"};
  for (const std::string& name : kept) fs::create_directories(s.sweep() / name / "home");
  fs::create_directories(s.sweep() / ("varnock-fldigi-" + gone + "-a1b2c3") / "home");
  WriteFile(s.sweep() / ("varnock-fldigi-" + gone + "-a1b2c3") / "home" / "playback", "RIFF");
  fldigi::RemoveAbandonedFolders(s.sweep());
  std::vector<std::string> left = kept;
  std::sort(left.begin(), left.end());
  EXPECT_EQ(FileNames(s.sweep()), left);
}

}  // namespace
}  // namespace varnock::sweep::run::test
