// The thread policy against one thread: is a comparison on the threads the core allows it
// (ComparisonThreads(), as the window and varnock-cli compare) ever slower than on the
// caller's thread alone? The count and the alignment, on the dispatched kernel and on
// AVX2 (dispatch overridden, as on a CPU without AVX-512), and under three loads:
//   idle    nothing of the benchmark's own beside it (whatever else the machine runs);
//   hog     a process that spins on one CPU for the whole measurement, in a session of
//           its own, as a decoder started apart from Varnock (the scheduler then shares
//           the CPUs between the two sessions first, so a second thread gains the least);
//   thread  the same spinning in a thread of this process, as a decoder that the
//           scheduler counts with Varnock (a second thread then wins a larger share).
//
// Each iteration times both ways once, in alternating order, so that load from elsewhere
// falls on both alike. Counters: `policy_ms` and `one_thread_ms`, medians; `ratio`, the
// median of the iterations' policy / one-thread ratios (above 1: the policy is slower).
// The label says what the count's engine chose (kernel, band or full pass, threads).
//
// Run: varnock_bench --benchmark_filter=ThreadPolicy

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "reference/GeneratedCodes.h"
#include "lcs/Lcs.h"
#include "varnock/Alignment.h"
#include "varnock/Comparison.h"
#include "varnock/ErrorCount.h"

namespace varnock {
namespace {

using Clock = std::chrono::steady_clock;

enum class TLoad { Idle, Hog, Thread };

const char* LoadName(TLoad load) {
  switch (load) {
    case TLoad::Idle: return "idle";
    case TLoad::Hog: return "hog";
    case TLoad::Thread: return "thread";
  }
  return "?";
}

// Something that keeps one CPU busy while it exists: a thread of this process, or a
// process in a session of its own.
class THog {
 public:
  explicit THog(TLoad load) {
    if (load == TLoad::Thread) {
      thread_ = std::thread([this] {
        for (std::uint64_t spins = 0; !stop_.load(std::memory_order_relaxed); ++spins)
          benchmark::DoNotOptimize(spins);
      });
    } else if (load == TLoad::Hog) {
      child_ = fork();
      if (child_ == 0) {
        setsid();
        for (std::uint64_t spins = 0;; ++spins) benchmark::DoNotOptimize(spins);
      }
    }
  }
  ~THog() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
  pid_t child_ = -1;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Milliseconds(const std::function<void()>& work) {
  const auto t0 = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

enum class TWork { Count, Align };

void BM_ThreadPolicy(benchmark::State& state, TWork work, lcs::TKernel kernel, std::string kind,
                     std::size_t n, TLoad load) {
  const reference::TCodePair in = reference::GeneratedCodes(n, kind);
  lcs::OverrideDispatch(kernel);
  const unsigned policy = ComparisonThreads();
  const auto run = [&](unsigned threads) {
    if (work == TWork::Count)
      benchmark::DoNotOptimize(CountErrors(in.expected, in.received, 0, {threads}));
    else
      benchmark::DoNotOptimize(AlignCodes(in.expected, in.received, {threads}).matched);
  };
  run(policy);  // warm: the match tables' pages, the helper thread's stack

  std::vector<double> policyMs, oneMs, ratios;
  {
    const THog busy(load);
    bool policyFirst = true;
    for (auto _ : state) {
      double p = 0, o = 0;
      if (policyFirst) {
        p = Milliseconds([&] { run(policy); });
        o = Milliseconds([&] { run(1); });
      } else {
        o = Milliseconds([&] { run(1); });
        p = Milliseconds([&] { run(policy); });
      }
      policyFirst = !policyFirst;
      policyMs.push_back(p);
      oneMs.push_back(o);
      ratios.push_back(p / o);
    }
  }
  state.counters["policy_ms"] = Median(policyMs);
  state.counters["one_thread_ms"] = Median(oneMs);
  state.counters["ratio"] = Median(ratios);
  state.counters["policy_threads"] = policy;

  lcs::TOptions options;
  options.maxThreads = policy;
  lcs::TReport report;
  lcs::Length(in.expected, in.received, options, &report);
  state.SetLabel(std::string(lcs::KernelName(report.kernel)) + (report.banded ? ", band" : ", full") +
                 ", count on " + std::to_string(report.threads) +
                 (report.threads == 1 ? " thread" : " threads"));
  lcs::OverrideDispatch(lcs::SupportedKernels().back());
}

bool Register() {
  struct TCase {
    TWork work;
    const char* kind;
    std::size_t n;
    int iterations;
  };
  const TCase cases[] = {
      {TWork::Count, "random", 20000, 21},      {TWork::Count, "random", 200000, 7},
      {TWork::Count, "realistic", 20000, 41},   {TWork::Count, "realistic", 200000, 21},
      {TWork::Count, "realistic", 1000000, 9},  {TWork::Align, "random", 20000, 11},
      {TWork::Align, "random", 200000, 5},      {TWork::Align, "realistic", 200000, 9},
  };
  std::vector<lcs::TKernel> kernels = {lcs::DispatchKernel()};
  if (lcs::DispatchKernel() != lcs::TKernel::Avx2 && lcs::KernelSupported(lcs::TKernel::Avx2))
    kernels.push_back(lcs::TKernel::Avx2);
  for (const lcs::TKernel kernel : kernels)
    for (const TLoad load : {TLoad::Idle, TLoad::Hog, TLoad::Thread})
      for (const TCase& c : cases) {
        const std::string name = std::string("ThreadPolicy/") + (c.work == TWork::Count ? "count/" : "align/") +
                                 std::string(lcs::KernelName(kernel)) + "/" + c.kind + "/" +
                                 std::to_string(c.n) + "/" + LoadName(load);
        benchmark::RegisterBenchmark(name.c_str(), BM_ThreadPolicy, c.work, kernel, std::string(c.kind), c.n,
                                     load)
            ->Iterations(c.iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
  return true;
}

const bool registered = Register();

}  // namespace
}  // namespace varnock
