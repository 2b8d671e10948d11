// The error count: the two-row program against the bit-parallel LCS, per kernel and
// as CountErrors runs it (dispatch, trimming, bands, second core).
//
// Inputs, per size n (reference/GeneratedCodes.h): `random`: two independent sequences of
// n random codes; `realistic`: n random codes sent, and received with about 2 % of them
// garbled, 1 % dropped and 3 % extra codes inserted. Fixed seeds.
//
// Every fast measurement carries `vs_two_row`: the two-row program's time on the same
// size and input divided by its own, both measured in this process. The two-row time
// is taken from the TwoRow benchmark of that size when it ran, else measured once on
// first use. Above 20,000 codes the two-row program takes minutes to hours; there its
// time is the 20,000 one scaled by n x m (it does the same work per cell at any size),
// and the measurement says so with `two_row_extrapolated` = 1.
// `cycles_per_step` is the time per 64-bit word step at the CPU clock that Google
// Benchmark reports; `word_steps` is the number of word steps of one call.
//
// Run: varnock_bench --benchmark_filter='TwoRow|CountErrors|OneCore|Kernel'

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "varnock/ErrorCount.h"
#include "reference/GeneratedCodes.h"
#include "lcs/Lcs.h"
#include "reference/TwoRowCount.h"

namespace varnock {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSizes[] = {1000, 20000, 200000, 1000000};
constexpr std::size_t kTwoRowMax = 20000;  // the two-row program runs up to this size
constexpr const char* kKinds[] = {"random", "realistic"};

using Input = reference::TCodePair;

const Input& GetInput(std::size_t n, const std::string& kind) {
  static std::map<std::pair<std::size_t, std::string>, Input> cache;
  auto it = cache.find({n, kind});
  if (it == cache.end()) it = cache.emplace(std::make_pair(n, kind), reference::GeneratedCodes(n, kind)).first;
  return it->second;
}

// Seconds per two-row call, per (size, kind), as measured in this process.
std::map<std::pair<std::size_t, std::string>, double>& TwoRowSeconds() {
  static std::map<std::pair<std::size_t, std::string>, double> seconds;
  return seconds;
}

double MeasureTwoRow(std::size_t n, const std::string& kind) {
  auto& known = TwoRowSeconds();
  if (auto it = known.find({n, kind}); it != known.end()) return it->second;
  const Input& in = GetInput(n, kind);
  double best = 1e300;
  for (int run = 0; run < (n <= 1000 ? 20 : 2); ++run) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(reference::CountErrorsTwoRow(in.expected, in.received, 0));
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  known[{n, kind}] = best;
  return best;
}

// The two-row time for this size and input, and whether it was scaled from 20,000.
std::pair<double, bool> TwoRowReference(std::size_t n, const std::string& kind) {
  if (n <= kTwoRowMax) return {MeasureTwoRow(n, kind), false};
  const double base = MeasureTwoRow(kTwoRowMax, kind);
  const Input& small = GetInput(kTwoRowMax, kind);
  const Input& in = GetInput(n, kind);
  const double cells = static_cast<double>(in.expected.size()) * in.received.size();
  const double smallCells = static_cast<double>(small.expected.size()) * small.received.size();
  return {base * cells / smallCells, true};
}

void BM_TwoRow(benchmark::State& state, std::size_t n, std::string kind) {
  const Input& in = GetInput(n, kind);
  const auto t0 = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(reference::CountErrorsTwoRow(in.expected, in.received, 0));
  const double perCall = std::chrono::duration<double>(Clock::now() - t0).count() /
                         static_cast<double>(state.iterations());
  TwoRowSeconds()[{n, kind}] = perCall;
  state.counters["cells"] = static_cast<double>(in.expected.size()) * in.received.size();
  state.SetLabel("two-row");
}

// One fast measurement: LcsLength with `options`, reported against the two-row time.
void BM_Fast(benchmark::State& state, std::size_t n, std::string kind, lcs::TOptions options,
             std::string what) {
  const Input& in = GetInput(n, kind);
  const auto [twoRow, extrapolated] = TwoRowReference(n, kind);
  const std::int32_t want = n <= kTwoRowMax ? reference::CountErrorsTwoRow(in.expected, in.received, 0) : -1;
  lcs::TReport report;
  std::size_t lcs = 0;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    lcs = lcs::Length(in.expected, in.received, options, &report);
    benchmark::DoNotOptimize(lcs);
  }
  const double perCall = std::chrono::duration<double>(Clock::now() - t0).count() /
                         static_cast<double>(state.iterations());
  if (want >= 0 && static_cast<std::int32_t>(in.expected.size() - lcs) != want) {
    state.SkipWithError("count differs from the two-row program");
    return;
  }
  const double hz = benchmark::CPUInfo::Get().cycles_per_second;
  state.counters["vs_two_row"] = twoRow / perCall;
  state.counters["two_row_extrapolated"] = extrapolated ? 1 : 0;
  state.counters["word_steps"] = static_cast<double>(report.wordSteps);
  state.counters["cycles_per_step"] =
      report.wordSteps ? perCall * hz / static_cast<double>(report.wordSteps) : 0;
  state.counters["errors"] = static_cast<double>(in.expected.size() - lcs);
  std::string label = std::string(lcs::KernelName(report.kernel)) + " " + what;
  label += report.banded ? ", band" : ", full";
  label += ", " + std::to_string(report.threads) + (report.threads == 1 ? " thread" : " threads");
  state.SetLabel(label);
}

bool Register() {
  benchmark::AddCustomContext("lcs_dispatch", std::string(lcs::KernelName(lcs::DispatchKernel())));
  std::string supported;
  for (lcs::TKernel k : lcs::SupportedKernels()) {
    if (!supported.empty()) supported += ',';
    supported += lcs::KernelName(k);
  }
  benchmark::AddCustomContext("lcs_kernels", supported);

  for (std::size_t n : kSizes)
    for (const std::string kind : kKinds) {
      const std::string suffix = "/" + kind + "/" + std::to_string(n);
      if (n <= kTwoRowMax)  // at least two runs at 20,000 (about a second each)
        benchmark::RegisterBenchmark(("TwoRow" + suffix).c_str(), BM_TwoRow, n, kind)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(n >= 20000 ? 2.0 : 0.5)
            ->UseRealTime();

      // The count as the window and the command line run it: dispatch, trimming, bands,
      // and a second thread allowed (taken where it pays).
      lcs::TOptions twoThreads;
      twoThreads.maxThreads = 2;
      benchmark::RegisterBenchmark(("CountErrors" + suffix).c_str(), BM_Fast, n, kind, twoThreads,
                                   std::string("dispatch"))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      // The same on one core.
      lcs::TOptions oneCore;
      oneCore.maxThreads = 1;
      benchmark::RegisterBenchmark(("OneCore" + suffix).c_str(), BM_Fast, n, kind, oneCore,
                                   std::string("dispatch"))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();

      // Each kernel alone: the full n x m word steps, no trimming, no band. A full pass
      // at 1,000,000 takes seconds per kernel, so only the dispatched kernel runs there.
      // AVX-512 twice: striped (full passes) and with lane carries (bands, threads).
      for (lcs::TKernel k : lcs::SupportedKernels()) {
        if (n > 200000 && k != lcs::DispatchKernel()) continue;
        lcs::TOptions full;
        full.kernel = k;
        full.trim = false;
        full.band = false;
        full.maxThreads = 1;
        const std::string name = std::string(lcs::KernelName(k));
        benchmark::RegisterBenchmark(("Kernel/" + name + suffix).c_str(), BM_Fast, n, kind, full,
                                     std::string(k == lcs::TKernel::Avx512 ? "kernel (striped)" : "kernel"))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (k == lcs::TKernel::Avx512) {  // the lane-carry kernel that bands use, over the full table
          lcs::TOptions lanes = full;
          lanes.stripes = false;
          benchmark::RegisterBenchmark(("Kernel/avx512_lanes" + suffix).c_str(), BM_Fast, n, kind,
                                       lanes, std::string("kernel (lane carries)"))
              ->Unit(benchmark::kMillisecond)
              ->UseRealTime();
        }
        if (n >= 200000 && k == lcs::DispatchKernel()) {
          full.maxThreads = 2;
          benchmark::RegisterBenchmark(("Kernel/" + name + "/2threads" + suffix).c_str(), BM_Fast,
                                       n, kind, full, std::string("kernel"))
              ->Unit(benchmark::kMillisecond)
              ->UseRealTime();
        }
      }
    }
  return true;
}

const bool registered = Register();

}  // namespace
}  // namespace varnock
