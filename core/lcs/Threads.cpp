#include "lcs/Threads.h"

#include <chrono>

namespace varnock::lcs {
namespace {

// How long a wait spins before it sleeps: a few chunks' worth of work on a free CPU.
constexpr auto kSpinTime = std::chrono::microseconds(200);

void Pause() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_ia32_pause();
#endif
}

}  // namespace

void TProgress::Publish(std::uint64_t rowsDone) {
  // Sequentially consistent with the waiter's sleepers_ increment: either the waiter
  // sees the new count before it sleeps, or this thread sees the sleeper and wakes it.
  done_.store(rowsDone, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) != 0) WakeSleepers();
}

void TProgress::Stop() {
  stopped_.store(true, std::memory_order_seq_cst);
  WakeSleepers();
}

void TProgress::WakeSleepers() {
  // Under the lock, so that a waiter between its check and its sleep cannot miss it.
  const std::lock_guard<std::mutex> lock(mutex_);
  wake_.notify_all();
}

bool TProgress::WaitFor(std::uint64_t target) {
  const auto ready = [&] {
    return done_.load(std::memory_order_seq_cst) >= target ||
           stopped_.load(std::memory_order_seq_cst);
  };
  const auto spinUntil = std::chrono::steady_clock::now() + kSpinTime;
  for (unsigned spins = 0; !ready(); ++spins) {
    Pause();
    if (spins % 64 == 63 && std::chrono::steady_clock::now() >= spinUntil) {
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, ready);
      }
      sleepers_.fetch_sub(1, std::memory_order_seq_cst);
      break;
    }
  }
  return done_.load(std::memory_order_acquire) >= target;
}

}  // namespace varnock::lcs
