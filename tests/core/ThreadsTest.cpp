// The hand-over between the two threads of a pass: a waiter that has gone to sleep is
// woken by progress or by a stop, and never misses either.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lcs/Threads.h"

namespace varnock::lcs {
namespace {

TEST(Progress, WakesASleepingWaiter) {
  // Many rounds of a late publisher: each wait outlasts the spin and sleeps; a lost
  // wake-up would hang the test (ctest's time-out catches that).
  for (int round = 0; round < 200; ++round) {
    TProgress progress;
    std::thread publisher([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(round % 2 ? 500 : 5));
      progress.Publish(10);
    });
    EXPECT_TRUE(progress.WaitFor(10));
    publisher.join();
  }
}

TEST(Progress, PassesAtOnceWhatIsAlreadyDoneAndStopsOnRequest) {
  TProgress progress;
  progress.Publish(5);
  EXPECT_TRUE(progress.WaitFor(3));
  EXPECT_TRUE(progress.WaitFor(5));
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    progress.Stop();
  });
  EXPECT_FALSE(progress.WaitFor(6));
  stopper.join();
  EXPECT_TRUE(progress.stopped());
  EXPECT_FALSE(progress.WaitFor(7));  // stays stopped
}

}  // namespace
}  // namespace varnock::lcs
