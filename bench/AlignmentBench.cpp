// Alignment against the count it explains: time and peak memory of AlignCodes next
// to CountErrors on the same codes.
//
// Peak memory is measured in a forked child per case: the child hands its free heap
// back to the system (malloc_trim), resets the kernel's resident high-water mark
// (writing 5 to /proc/self/clear_refs), runs the call once and reports VmHWM minus
// the resident size it started from. That is what the call made resident: its own
// allocations, touched (vectors are zero-filled), not virtual reservations. A fresh
// child keeps one case's leftovers out of the next; 0 means the kernel did not allow
// the reset.
//
// Run: varnock_bench --benchmark_filter=Align
// (configure with -DVARNOCK_BUILD_BENCH=ON)

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "varnock/Alignment.h"
#include "varnock/BaudotTable.h"
#include "varnock/ErrorCount.h"
#include "varnock/TextToBaudot.h"

namespace varnock {
namespace {

// A message text of about n codes, from words a station would send.
TByteArray MessageCodes(std::size_t n, std::mt19937& rng) {
  static constexpr const char* kWords[] = {
      "CQ",    "DE",   "PSE",  "K",     "RYRYRY", "THE",   "QUICK", "BROWN", "FOX",  "JUMPS",
      "OVER",  "LAZY", "DOG",  "WX",    "TEMP",   "WIND",  "QTH",   "NAME",  "RST",  "599",
      "73",    "ES",   "TNX",  "FER",   "QSO",    "1234",  "5678",  "90",    "HR",   "SUNNY",
      "RAIN",  "DL1ABC", "G4XYZ", "QRU?", "SK",   "AR",    "BK",    "UR",    "SIG",  "FB"};
  TBaudotLookup lookup;
  InitBaudotLookup(lookup);
  std::string text;
  TByteArray codes;
  while (codes.size() < n) {
    for (int w = 0; w < 1000; ++w) {
      text += kWords[rng() % std::size(kWords)];
      text += rng() % 12 == 0 ? "\r\n" : " ";
    }
    codes = TextToBaudot(text, lookup);
  }
  codes.resize(n);
  return codes;
}

// What a noisy link makes of it: 2 % garbled (one or two bits flipped), 1 % dropped,
// and 3 % inserted noise codes.
TByteArray Noisy(const TByteArray& sent, std::mt19937& rng) {
  std::uniform_real_distribution<double> roll(0, 1);
  TByteArray out;
  out.reserve(sent.size() + sent.size() / 20);
  for (const std::uint8_t c : sent) {
    if (roll(rng) < 0.03) out.push_back(static_cast<std::uint8_t>(rng() % 32));
    const double r = roll(rng);
    if (r < 0.01) continue;
    if (r < 0.03) {
      std::uint8_t flip = static_cast<std::uint8_t>(1u << (rng() % 5));
      if (rng() % 2) flip |= static_cast<std::uint8_t>(1u << (rng() % 5));
      out.push_back(static_cast<std::uint8_t>(c ^ flip));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

TByteArray RandomCodes(std::size_t n, std::mt19937& rng) {
  TByteArray codes(n);
  for (auto& c : codes) c = static_cast<std::uint8_t>(rng() % 32);
  return codes;
}

std::size_t StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t len = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
      return std::stoul(line.substr(len + 1));
  return 0;
}

// Peak resident growth of one call, in bytes, measured in a forked child.
double PeakBytes(const std::function<void()>& call) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    malloc_trim(0);
    std::size_t delta = 0;
    const std::size_t before = StatusKiB("VmRSS");
    if (std::ofstream("/proc/self/clear_refs") << "5" << std::flush) {
      call();
      const std::size_t peak = StatusKiB("VmHWM");
      delta = peak > before ? peak - before : 0;
    }
    const double bytes = static_cast<double>(delta) * 1024;
    [[maybe_unused]] const auto written = write(fds[1], &bytes, sizeof bytes);
    _exit(0);
  }
  close(fds[1]);
  double bytes = 0;
  if (pid < 0 || read(fds[0], &bytes, sizeof bytes) != sizeof bytes) bytes = 0;
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return bytes;
}

double Seconds(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Alignment and count on the same codes. Both times are the best of their runs (the
// alignment's over the benchmark's iterations, the count's over up to three runs or a
// second), so `align/count` compares like with like, measured in this one process.
void AlignAgainstCount(benchmark::State& state, const TByteArray& expected,
                       const TByteArray& received) {
  double alignBest = 1e300;
  std::int32_t errors = 0;
  for (auto _ : state) {
    alignBest = std::min(alignBest, Seconds([&] {
      const TAlignment a = AlignCodes(expected, received);
      errors = a.errors();
      benchmark::DoNotOptimize(a.expectedFate.data());
    }));
  }
  double countBest = 1e300, spent = 0;
  std::int32_t count = 0;
  for (int k = 0; k < 3 && (k == 0 || spent < 1); ++k) {
    const double s = Seconds([&] { count = CountErrors(expected, received, 0); });
    countBest = std::min(countBest, s);
    spent += s;
  }
  if (count != errors) state.SkipWithError("alignment disagrees with the count");

  constexpr double kMiB = 1024.0 * 1024.0;
  state.counters["received"] = static_cast<double>(received.size());
  state.counters["errors"] = errors;
  state.counters["align_ms"] = alignBest * 1e3;
  state.counters["count_ms"] = countBest * 1e3;
  state.counters["align/count"] = alignBest / countBest;
  state.counters["align_peak_MiB"] =
      PeakBytes([&] { benchmark::DoNotOptimize(AlignCodes(expected, received).errors()); }) / kMiB;
  state.counters["count_peak_MiB"] =
      PeakBytes([&] { benchmark::DoNotOptimize(CountErrors(expected, received, 0)); }) / kMiB;
}

// A message text and its copy through a noisy link.
void BM_AlignRealistic(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::mt19937 rng(static_cast<unsigned>(n));
  const TByteArray expected = MessageCodes(n, rng);
  AlignAgainstCount(state, expected, Noisy(expected, rng));
}

// Two unrelated random sequences: the widest band, most errors.
void BM_AlignRandom(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::mt19937 rng(static_cast<unsigned>(n) + 1);
  const TByteArray expected = RandomCodes(n, rng);
  AlignAgainstCount(state, expected, RandomCodes(n, rng));
}

BENCHMARK(BM_AlignRealistic)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AlignRandom)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace varnock
