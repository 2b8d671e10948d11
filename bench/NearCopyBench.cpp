// Long copies that are nearly alike: the count and the alignment of n random codes
// against a copy with 20 differences (10 garbled codes and 10 cuts of 1 to 100 codes,
// spread evenly), for n from one to sixteen million codes. The work grows with the
// length times the differences, so each doubling of n about doubles the time, and
// `word_steps_per_row` (the count's 64-bit word steps per received code) stays flat.
//
// Run: varnock_bench --benchmark_filter=NearCopy

#include <benchmark/benchmark.h>

#include <map>
#include <random>

#include "varnock/Alignment.h"
#include "varnock/BaudotTable.h"
#include "lcs/Lcs.h"

namespace varnock {
namespace {

struct TNearCopy {
  TByteArray expected, received;
};

const TNearCopy& NearCopy(std::size_t n) {
  static std::map<std::size_t, TNearCopy> cache;
  auto [it, made] = cache.try_emplace(n);
  if (!made) return it->second;
  std::mt19937_64 rng(n);
  TNearCopy& in = it->second;
  in.expected.resize(n);
  for (auto& c : in.expected) c = static_cast<std::uint8_t>(rng() % 32);
  in.received = in.expected;
  for (std::size_t k = 10; k >= 1; --k) {  // from the end, so that the places stay put
    auto& c = in.received[n * (2 * k) / 21];
    c = static_cast<std::uint8_t>((c + 1 + rng() % 31) % 32);
    const auto cut = in.received.begin() + static_cast<std::ptrdiff_t>(n * (2 * k - 1) / 21);
    in.received.erase(cut, cut + static_cast<std::ptrdiff_t>(1 + rng() % 100));
  }
  return in;
}

// The count as the command line runs it (a second thread allowed where it pays).
void BM_NearCopyCount(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const TNearCopy& in = NearCopy(n);
  lcs::TOptions options;
  options.maxThreads = 2;
  lcs::TReport report;
  for (auto _ : state) benchmark::DoNotOptimize(lcs::Length(in.expected, in.received, options, &report));
  state.counters["word_steps_per_row"] =
      static_cast<double>(report.wordSteps) / static_cast<double>(in.received.size());
  state.counters["band_passes"] = report.bandAttempts;
}

// The alignment behind the marks (--diff, --json, --html), count included.
void BM_NearCopyAlign(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const TNearCopy& in = NearCopy(n);
  for (auto _ : state) benchmark::DoNotOptimize(AlignCodes(in.expected, in.received).errors());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t millions : {1, 2, 4, 8, 16}) b->Arg(millions * 1000000);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_NearCopyCount)->Apply(Sizes);
BENCHMARK(BM_NearCopyAlign)->Apply(Sizes);

}  // namespace
}  // namespace varnock
