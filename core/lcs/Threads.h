#pragma once
// How the passes that use a second thread hand work to each other.
//
// The caller says how many threads a comparison may use (TOptions::maxThreads); a
// pass takes a second one only where it pays (ThreadPolicy.h). Both threads then run a
// pipeline: one publishes how far it got, the other waits until the
// rows it needs are done. A wait spins for a short while, because on a free CPU the
// other thread is a chunk of rows (tens of microseconds) away, then sleeps until woken.
// So when the machine is busy and the other thread is not running, the waiting one gives
// its CPU away instead of burning it: the pass then runs at about one thread's speed
// plus a wake-up per chunk, never much slower.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace varnock::lcs {

// A counter of rows done that one thread publishes and another waits on.
class TProgress {
 public:
  // Sets the count (never lower than before) and wakes a sleeping waiter.
  void Publish(std::uint64_t rowsDone);
  // Wakes every waiter for good; WaitFor then returns false.
  void Stop();
  // Waits until the count reaches `target`. False when stopped first.
  bool WaitFor(std::uint64_t target);
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

 private:
  void WakeSleepers();

  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<unsigned> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace varnock::lcs
