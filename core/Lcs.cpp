#include "varnock/Lcs.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "LcsKernels.h"

// How LcsLength finds the length fast, in order:
//
// 1. Trim. LCS(p x q, p y q) = |p| + |q| + LCS(x, y) for a common prefix p and suffix q.
//
// 2. Bands. With n columns and m rows, a path through the DP grid from (0, 0) to
//    (m, n) that keeps L matches takes n + m - 2L non-diagonal steps, so one that
//    passes a cell on diagonal d = row - column takes at least |d| + |m - n - d| of them:
//    it misses at least K' = max(0, n - m) + s + 1 columns (K' = n - L) when d lies
//    outside [min(0, m - n) - s, max(0, m - n) + s]. A pass that feeds each row only
//    to the words that hold that band (the kernel's windows, see LcsKernels.h) gives a
//    lower bound L_s of the LCS that is at least the best in-band path. If
//    K_s = n - L_s <= max(0, n - m) + s, every optimal path (K <= K_s) lies in the
//    band, so L_s is the LCS. Otherwise L_s still bounds the LCS from below, and a
//    band with s = K_s - max(0, n - m) is sure to hold the answer. The first band is
//    a guess; a pass whose count of unmatched rows already shows that it must fail
//    (or, projected to all rows, very likely will) stops early, so texts that are not
//    alike (random ones) lose next to nothing before the full pass.
//
// 3. Full passes with the AVX-512 kernel over 256 words or more use the striped layout
//    (LcsKernels.h), in tiles of about 1024 words that each take all rows in turn.
//
// 4. A second thread, for long passes only and only while another CPU is free: the
//    upper words run one chunk of rows behind the lower ones and take their carries
//    from a byte per row (the Allison-Dix carry is exactly what crosses the split):
//    halves of the vector or of the band window, or odd and even striped tiles.

namespace varnock {
namespace {

using lcs::KernelArgs;
using lcs::KernelFn;
using lcs::KernelResult;
using lcs::kAlphabet;
using lcs::kBlockWords;
using lcs::kStripes;
using lcs::StripedArgs;
using lcs::StripedFn;

// 64-byte aligned words.
class Words {
 public:
  Words(std::size_t count, std::uint64_t fill)
      : data_(static_cast<std::uint64_t*>(
            ::operator new[](std::max<std::size_t>(count, 1) * sizeof(std::uint64_t),
                             std::align_val_t{64}))),
        count_(count) {
    std::fill_n(data_, count_, fill);
  }
  ~Words() { ::operator delete[](data_, std::align_val_t{64}); }
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;
  std::uint64_t* data() { return data_; }
  const std::uint64_t* data() const { return data_; }

 private:
  std::uint64_t* data_;
  std::size_t count_;
};

bool CpuHas(LcsKernel kernel) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  switch (kernel) {
    case LcsKernel::Scalar:
      return true;
    case LcsKernel::Avx2:
      return __builtin_cpu_supports("avx2");
    case LcsKernel::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  }
  return false;
#else
  return kernel == LcsKernel::Scalar;
#endif
}

KernelFn KernelFunction(LcsKernel kernel) {
  switch (kernel) {
    case LcsKernel::Scalar:
      return lcs::RunScalar;
    case LcsKernel::Avx2:
      return lcs::kRunAvx2;
    case LcsKernel::Avx512:
      return lcs::kRunAvx512;
  }
  return nullptr;
}

KernelFn CheckedKernel(LcsKernel kernel) {
  if (!LcsKernelSupported(kernel))
    throw std::invalid_argument("LCS kernel not supported here: " +
                                std::string(LcsKernelName(kernel)));
  return KernelFunction(kernel);
}

// Match masks and the vector for one column sequence.
struct Table {
  explicit Table(std::span<const std::uint8_t> columns)
      : columns(columns.size()),
        words((columns.size() + 63) / 64),
        stride(std::max<std::size_t>((words + kBlockWords - 1) / kBlockWords, 1) * kBlockWords),
        match(kAlphabet * stride, 0),
        v(stride, ~std::uint64_t{0}) {
    std::uint64_t* m = match.data();
    for (std::size_t j = 0; j < columns.size(); ++j)
      m[(columns[j] & 31u) * stride + j / 64] |= std::uint64_t{1} << (j % 64);
  }
  void Reset() { std::fill_n(v.data(), words, ~std::uint64_t{0}); }

  std::size_t columns, words, stride;
  Words match, v;
};

// The striped kernel (full passes, one thread), where the kernel has one.
StripedFn StripedFunction(LcsKernel kernel) {
  return kernel == LcsKernel::Avx512 ? lcs::kRunAvx512Striped : nullptr;
}

// Striping pays and works from 16 words per stripe on.
bool StripedFits(std::size_t words) { return words >= kStripes * kStripes; }

void Pause() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_ia32_pause();
#endif
}

// Waits until `counter` reaches `target` (or `stop` is set); returns false on stop.
bool WaitFor(const std::atomic<std::uint64_t>& counter, std::uint64_t target,
             const std::atomic<bool>& stop) {
  for (unsigned spins = 0;; ++spins) {
    if (counter.load(std::memory_order_acquire) >= target) return true;
    if (stop.load(std::memory_order_relaxed)) return false;
    if (spins < 4096) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
}

// A full pass in the striped layout; leaves the vector in `mask` (plain layout) when
// asked. Returns the LCS. Long vectors are cut into tiles of about kTileWords words,
// each striped on its own and fed all rows before the next one (carries pass between
// tiles through a byte per row), so that a tile's masks stay in the L2 cache.
constexpr std::size_t kTileWords = 1024;

std::uint64_t RunStriped(StripedFn run, std::span<const std::uint8_t> columns,
                         std::span<const std::uint8_t> rows, std::uint64_t& wordSteps,
                         std::vector<std::uint64_t>* mask, bool twoThreads = false) {
  const std::size_t words = (columns.size() + 63) / 64;
  const std::size_t tiles = std::max<std::size_t>(1, words / kTileWords);
  struct Tile {
    std::size_t first, count, S, match, v;  // words, stripe words, offsets
  };
  std::vector<Tile> tile(tiles);
  std::size_t matchWords = 0, vWords = 0;
  for (std::size_t t = 0; t < tiles; ++t) {
    Tile& x = tile[t];
    x.first = words * t / tiles;
    x.count = words * (t + 1) / tiles - x.first;
    x.S = (x.count + kStripes - 1) / kStripes;
    x.match = matchWords;
    x.v = vWords;
    matchWords += kAlphabet * kStripes * x.S;
    vWords += kStripes * x.S;
  }
  // Position of word w in its tile's striped layout.
  auto where = [&](std::size_t w, std::size_t& t) {
    t = std::min(tiles - 1, w * tiles / words);
    while (w < tile[t].first) --t;
    while (w >= tile[t].first + tile[t].count) ++t;
    const std::size_t r = w - tile[t].first;
    return (r % tile[t].S) * kStripes + r / tile[t].S;
  };
  Words match(matchWords, 0), v(vWords, ~std::uint64_t{0});
  std::uint64_t* mt = match.data();
  for (const Tile& x : tile) {
    const std::size_t span = kStripes * x.S;
    for (std::size_t k = 0; k < kStripes; ++k)
      for (std::size_t i = 0; i < x.S && k * x.S + i < x.count; ++i) {
        const std::size_t w = x.first + k * x.S + i;
        std::uint64_t* const at = mt + x.match + i * kStripes + k;
        const std::size_t end = std::min(columns.size(), 64 * w + 64);
        for (std::size_t j = 64 * w; j < end; ++j)
          at[(columns[j] & 31u) * span] |= std::uint64_t{1} << (j % 64);
      }
  }
  std::size_t t = 0;
  auto args = [&](std::size_t i, std::uint8_t* in, std::uint8_t* out) {
    return StripedArgs{mt + tile[i].match, tile[i].S, v.data() + tile[i].v, rows.data(), 0,
                       rows.size(), i > 0 ? in : nullptr, i + 1 < tiles ? out : nullptr};
  };
  std::uint64_t lcs = 0;
  if (!twoThreads || tiles < 2) {
    std::vector<std::uint8_t> carries(tiles > 1 ? rows.size() : 0);
    for (std::size_t i = 0; i < tiles; ++i) {
      const KernelResult r = run(args(i, carries.data(), carries.data()));
      wordSteps += r.wordSteps;
      lcs = r.carries;  // the last tile's carries are the LCS rises
    }
  } else {
    // Two threads, even tiles on a helper and odd ones on the caller's thread, each tile
    // a chunk of rows behind the one below it. Tile i reads the carries of tile i - 1
    // from buffer (i - 1) % 2 and writes its own to buffer i % 2; it writes a row only
    // after tile i - 1 is past it, and so after tile i - 1 has read that row there too.
    const std::size_t m = rows.size();
    const std::size_t chunk = std::clamp<std::size_t>((std::size_t{1} << 16) / (words / tiles), 8, 512);
    std::vector<std::uint8_t> buffers(2 * m);
    std::vector<std::atomic<std::uint64_t>> done(tiles);
    for (auto& d : done) d.store(0, std::memory_order_relaxed);
    const std::atomic<bool> never{false};
    std::uint64_t steps[2] = {0, 0}, last[2] = {0, 0};
    auto work = [&](std::size_t parity) {
      for (std::size_t i = parity; i < tiles; i += 2) {
        StripedArgs a = args(i, buffers.data() + ((i + 1) % 2) * m, buffers.data() + (i % 2) * m);
        for (std::size_t begin = 0; begin < m; begin += chunk) {
          a.rowBegin = begin;
          a.rowEnd = std::min(m, begin + chunk);
          if (i > 0) WaitFor(done[i - 1], a.rowEnd, never);
          const KernelResult r = run(a);
          steps[parity] += r.wordSteps;
          if (i + 1 == tiles) last[parity] += r.carries;
          done[i].store(a.rowEnd, std::memory_order_release);
        }
      }
    };
    std::thread helper(work, 0);
    work(1);
    helper.join();
    wordSteps += steps[0] + steps[1];
    lcs = last[0] + last[1];
  }
  if (mask) {
    mask->resize(words);
    for (std::size_t w = 0; w < words; ++w) {
      const std::size_t pos = where(w, t);
      (*mask)[w] = v.data()[tile[t].v + pos];
    }
  }
  return lcs;
}

struct Band {
  bool on = false;
  std::int64_t lo = 0, hi = 0;
};

// Words a row of the band feeds, at most.
std::size_t BandWords(const Band& band, std::size_t words) {
  if (!band.on) return words;
  const auto bits = static_cast<std::uint64_t>(band.hi - band.lo);
  return static_cast<std::size_t>(std::min<std::uint64_t>(words, bits / 64 + 2 + kBlockWords));
}

KernelArgs MakeArgs(Table& table, std::span<const std::uint8_t> rows, const Band& band) {
  KernelArgs a{};
  a.match = table.match.data();
  a.stride = table.stride;
  a.v = table.v.data();
  a.columns = table.columns;
  a.rows = rows.data();
  a.rowBegin = 0;
  a.rowEnd = rows.size();
  a.wordMin = 0;
  a.wordMax = table.words;
  a.banded = band.on;
  a.bandLo = band.lo;
  a.bandHi = band.hi;
  a.carryIn = nullptr;
  a.carryOut = nullptr;
  return a;
}

// When to give up on a band before its end.
struct Abort {
  bool allowed = false;
  std::uint64_t deficit = 0;   // certain failure once rows fed - carries exceed this
  std::uint64_t minRows = 0;   // rows before a projection is trusted
};

struct PassResult {
  std::uint64_t lcs = 0;
  bool aborted = false;
  std::uint64_t rowsDone = 0;
  std::uint64_t wordSteps = 0;
  unsigned threads = 1;
};

// True when the pass should stop: it must fail, or projected to all rows it fails by
// a clear margin.
bool ShouldAbort(const Abort& abort, std::uint64_t rowsDone, std::uint64_t carries,
                 std::uint64_t rows) {
  if (!abort.allowed) return false;
  const std::uint64_t deficit = rowsDone - carries;
  if (deficit > abort.deficit) return true;
  if (rowsDone < abort.minRows) return false;
  // deficit * rows / rowsDone > 1.25 * abort.deficit, in floating point (no overflow).
  return static_cast<double>(deficit) * static_cast<double>(rows) >
         1.25 * static_cast<double>(abort.deficit) * static_cast<double>(rowsDone);
}

PassResult RunOneThread(KernelFn run, Table& table, std::span<const std::uint8_t> rows,
                        const Band& band, const Abort& abort) {
  PassResult result;
  KernelArgs a = MakeArgs(table, rows, band);
  const std::size_t perRow = std::max<std::size_t>(BandWords(band, table.words), 1);
  const std::size_t chunk =
      abort.allowed ? std::clamp<std::size_t>((std::size_t{1} << 17) / perRow, 64, 4096)
                    : rows.size();
  for (std::size_t begin = 0; begin < rows.size(); begin += chunk) {
    a.rowBegin = begin;
    a.rowEnd = std::min(rows.size(), begin + chunk);
    const KernelResult r = run(a);
    result.lcs += r.carries;
    result.wordSteps += r.wordSteps;
    result.rowsDone = a.rowEnd;
    if (a.rowEnd < rows.size() && ShouldAbort(abort, result.rowsDone, result.lcs, rows.size())) {
      result.aborted = true;
      break;
    }
  }
  return result;
}

// Two threads: words [0, split) on a helper thread, [split, words) on the caller's,
// one chunk of rows behind and fed by the carries the helper leaves per row. In a band
// the split is chosen anew every `epochRows` rows, at the middle of the window; the
// lower thread starts an epoch only when the upper one has finished the one before, so
// words change hands only while neither uses them.
PassResult RunTwoThreads(KernelFn run, Table& table, std::span<const std::uint8_t> rows,
                         const Band& band, const Abort& abort, std::size_t epochRows) {
  const std::size_t m = rows.size();
  const std::size_t perRow = std::max<std::size_t>(BandWords(band, table.words), 2);
  const std::size_t chunk = std::clamp<std::size_t>((std::size_t{1} << 16) / perRow, 4, 256);
  if (!band.on) epochRows = m;
  epochRows = std::max(epochRows, chunk);

  auto splitFor = [&](std::size_t epochBegin) {
    if (!band.on) return (table.words / 2) & ~(kBlockWords - 1);
    const std::size_t j = std::min(m - 1, epochBegin + epochRows / 2);
    const std::int64_t last = static_cast<std::int64_t>(table.columns) - 1;
    const std::int64_t lo = std::clamp<std::int64_t>(static_cast<std::int64_t>(j) - band.hi, 0, last);
    const std::int64_t hi = std::clamp<std::int64_t>(static_cast<std::int64_t>(j) - band.lo, 0, last);
    return (static_cast<std::size_t>((lo + hi) / 2) / 64) & ~(kBlockWords - 1);
  };

  std::vector<std::uint8_t> carries(m);
  std::atomic<std::uint64_t> lowerDone{0}, upperDone{0};
  std::atomic<bool> stop{false};
  std::uint64_t lowerSteps = 0;

  std::thread lower([&] {
    KernelArgs a = MakeArgs(table, rows, band);
    a.carryOut = carries.data();
    for (std::size_t epoch = 0; epoch < m; epoch += epochRows) {
      if (band.on && !WaitFor(upperDone, epoch, stop)) return;
      a.wordMax = splitFor(epoch);
      const std::size_t epochEnd = std::min(m, epoch + epochRows);
      for (std::size_t begin = epoch; begin < epochEnd; begin += chunk) {
        if (stop.load(std::memory_order_relaxed)) return;
        a.rowBegin = begin;
        a.rowEnd = std::min(epochEnd, begin + chunk);
        lowerSteps += run(a).wordSteps;
        lowerDone.store(a.rowEnd, std::memory_order_release);
      }
    }
  });

  PassResult result;
  result.threads = 2;
  KernelArgs a = MakeArgs(table, rows, band);
  a.carryIn = carries.data();
  for (std::size_t epoch = 0; epoch < m && !result.aborted; epoch += epochRows) {
    a.wordMin = splitFor(epoch);
    const std::size_t epochEnd = std::min(m, epoch + epochRows);
    for (std::size_t begin = epoch; begin < epochEnd; begin += chunk) {
      a.rowBegin = begin;
      a.rowEnd = std::min(epochEnd, begin + chunk);
      WaitFor(lowerDone, a.rowEnd, stop);
      const KernelResult r = run(a);
      result.lcs += r.carries;
      result.wordSteps += r.wordSteps;
      result.rowsDone = a.rowEnd;
      upperDone.store(a.rowEnd, std::memory_order_release);
      if (a.rowEnd < m && ShouldAbort(abort, result.rowsDone, result.lcs, m)) {
        result.aborted = true;
        stop.store(true, std::memory_order_relaxed);
        break;
      }
    }
  }
  lower.join();
  result.wordSteps += lowerSteps;
  return result;
}

struct Tuning {
  std::uint64_t threadMinWork;
  std::size_t threadEpochRows;
  bool checkCpu;  // ask SecondCpuFree before a second thread (else: it may run)
  // Whether a second thread may run now; asked at most once, and only for passes long
  // enough to use one (reading /proc/loadavg costs tens of microseconds).
  bool SecondCpu() const;
  mutable std::optional<bool> secondCpu;
};

// Whether another CPU is free right now: a second thread pays only then (with both
// CPUs busy, the pipeline waits on a thread that is not running and loses time).
// Linux: fewer runnable tasks (this one included) than CPUs, from /proc/loadavg.
bool SecondCpuFree() {
  const unsigned cpus = std::thread::hardware_concurrency();
  if (cpus < 2) return false;
#ifdef __linux__
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    double a, b, c;
    unsigned running = 0, total = 0;
    const int got = std::fscanf(f, "%lf %lf %lf %u/%u", &a, &b, &c, &running, &total);
    std::fclose(f);
    if (got == 5) return running < cpus;
  }
#endif
  return true;
}

bool Tuning::SecondCpu() const {
  if (!secondCpu) secondCpu = !checkCpu || SecondCpuFree();
  return *secondCpu;
}

PassResult RunPass(KernelFn run, Table& table, std::span<const std::uint8_t> rows,
                   const Band& band, const Abort& abort, unsigned maxThreads,
                   const Tuning& tuning) {
  table.Reset();
  const std::size_t perRow = BandWords(band, table.words);
  const std::uint64_t work = static_cast<std::uint64_t>(perRow) * rows.size();
  if (maxThreads >= 2 && work >= tuning.threadMinWork && perRow >= 4 * kBlockWords &&
      rows.size() >= 2 && tuning.SecondCpu())
    return RunTwoThreads(run, table, rows, band, abort, tuning.threadEpochRows);
  return RunOneThread(run, table, rows, band, abort);
}

std::size_t CommonPrefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < limit && ((a[i] ^ b[i]) & 31u) == 0) ++i;
  return i;
}

std::size_t CommonSuffix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < limit && ((a[a.size() - 1 - i] ^ b[b.size() - 1 - i]) & 31u) == 0) ++i;
  return i;
}

// Default tuning, from bench/ measurements on a 2.0 GHz Xeon (Skylake-SP).
constexpr std::uint64_t kThreadMinWork = std::uint64_t{1} << 25;  // about 10 ms on one core
constexpr std::size_t kThreadEpochRows = 4096;
constexpr std::size_t kMinBandWords = 16;  // narrower vectors: straight to the full pass

std::uint64_t LengthOfCore(KernelFn run, StripedFn striped, std::span<const std::uint8_t> columns,
                           std::span<const std::uint8_t> rows, const LcsOptions& options,
                           LcsReport& report) {
  // The plain-layout masks, built on first use (a full striped pass has its own).
  std::optional<Table> tableHolder;
  const auto plain = [&]() -> Table& {
    if (!tableHolder) tableHolder.emplace(columns);
    return *tableHolder;
  };
  const std::size_t words = (columns.size() + 63) / 64;
  // An explicit threadMinWork (tests, benchmarks) also skips the check for a free CPU.
  const Tuning tuning{options.threadMinWork ? options.threadMinWork : kThreadMinWork,
                      options.threadEpochRows ? options.threadEpochRows : kThreadEpochRows,
                      options.threadMinWork == 0, std::nullopt};
  const unsigned maxThreads = std::max(options.maxThreads, 1u);
  const auto n = static_cast<std::int64_t>(columns.size());
  const auto m = static_cast<std::int64_t>(rows.size());
  const std::int64_t diff = m - n;
  const std::int64_t missedAtLeast = std::max<std::int64_t>(0, n - m);

  if (options.band && (words >= kMinBandWords || options.firstBandSlack)) {
    std::int64_t slack = options.firstBandSlack
                             ? static_cast<std::int64_t>(options.firstBandSlack)
                             : std::max<std::int64_t>(1024, n / 64);
    bool sure = false;
    for (;;) {
      Band band{true, std::min<std::int64_t>(0, diff) - slack, std::max<std::int64_t>(0, diff) + slack};
      // A band nearly as wide as the vector costs as much as the full pass.
      if (!options.firstBandSlack && BandWords(band, words) * 10 >= words * 7) break;
      if (band.hi - band.lo >= n + m + 2) break;  // holds every path: no band needed
      ++report.bandAttempts;
      Abort abort;
      abort.allowed = !sure;
      abort.deficit = static_cast<std::uint64_t>(std::max<std::int64_t>(diff, 0) + slack);
      abort.minRows = std::max<std::uint64_t>(2048, rows.size() / 32);
      const PassResult r = RunPass(run, plain(), rows, band, abort, maxThreads, tuning);
      report.wordSteps += r.wordSteps;
      report.threads = r.threads;
      if (!r.aborted) {
        const std::int64_t missed = n - static_cast<std::int64_t>(r.lcs);
        if (missed <= slack + missedAtLeast) {
          report.banded = true;
          return r.lcs;
        }
        slack = missed - missedAtLeast;  // sure to hold the answer
        sure = true;
        continue;
      }
      // Projected unmatched rows at the end: m - LCS = m - n + K.
      const double projected = static_cast<double>(r.rowsDone - r.lcs) *
                               static_cast<double>(m) / static_cast<double>(r.rowsDone);
      const double guess = (projected - static_cast<double>(std::max<std::int64_t>(diff, 0))) * 1.125 + 64;
      slack = std::max<std::int64_t>(2 * slack, static_cast<std::int64_t>(std::min(guess, 9e18)));
    }
  }
  report.banded = false;
  if (striped && StripedFits(words)) {
    tableHolder.reset();  // the striped pass builds its own masks: free these first
    const bool two = maxThreads >= 2 && words >= 2 * kTileWords &&
                     static_cast<std::uint64_t>(words) * rows.size() >= tuning.threadMinWork &&
                     tuning.SecondCpu();
    report.threads = two ? 2 : 1;
    return RunStriped(striped, columns, rows, report.wordSteps, nullptr, two);
  }
  const PassResult r = RunPass(run, plain(), rows, Band{}, Abort{}, maxThreads, tuning);
  report.wordSteps += r.wordSteps;
  report.threads = r.threads;
  return r.lcs;
}

}  // namespace

std::string_view LcsKernelName(LcsKernel kernel) {
  switch (kernel) {
    case LcsKernel::Scalar:
      return "scalar";
    case LcsKernel::Avx2:
      return "avx2";
    case LcsKernel::Avx512:
      return "avx512";
  }
  return "unknown";
}

bool LcsKernelSupported(LcsKernel kernel) {
  return KernelFunction(kernel) != nullptr && CpuHas(kernel);
}

std::vector<LcsKernel> LcsSupportedKernels() {
  std::vector<LcsKernel> kernels;
  for (LcsKernel k : {LcsKernel::Scalar, LcsKernel::Avx2, LcsKernel::Avx512})
    if (LcsKernelSupported(k)) kernels.push_back(k);
  return kernels;
}

LcsKernel LcsDispatchKernel() {
  static const LcsKernel chosen = LcsSupportedKernels().back();
  return chosen;
}

std::size_t LcsLength(std::span<const std::uint8_t> columns, std::span<const std::uint8_t> rows) {
  return LcsLength(columns, rows, LcsOptions{});
}

std::size_t LcsLength(std::span<const std::uint8_t> columns, std::span<const std::uint8_t> rows,
                      const LcsOptions& options, LcsReport* report) {
  LcsReport local;
  LcsReport& r = report ? *report : local;
  r = LcsReport{};
  r.kernel = options.kernel.value_or(LcsDispatchKernel());
  const KernelFn run = CheckedKernel(r.kernel);

  std::size_t same = 0;
  if (options.trim) {
    const std::size_t prefix = CommonPrefix(columns, rows);
    columns = columns.subspan(prefix);
    rows = rows.subspan(prefix);
    const std::size_t suffix = CommonSuffix(columns, rows);
    columns = columns.first(columns.size() - suffix);
    rows = rows.first(rows.size() - suffix);
    same = prefix + suffix;
    r.trimmed = same;
  }
  if (columns.empty() || rows.empty()) return same;
  return same + static_cast<std::size_t>(
                    LengthOfCore(run, options.stripes ? StripedFunction(r.kernel) : nullptr,
                                 columns, rows, options, r));
}

std::vector<std::uint64_t> LcsRowMask(std::span<const std::uint8_t> columns,
                                      std::span<const std::uint8_t> rows) {
  return LcsRowMask(columns, rows, LcsDispatchKernel());
}

std::vector<std::uint64_t> LcsRowMask(std::span<const std::uint8_t> columns,
                                      std::span<const std::uint8_t> rows, LcsKernel kernel) {
  const KernelFn run = CheckedKernel(kernel);
  const std::size_t words = (columns.size() + 63) / 64;
  if (const StripedFn striped = StripedFunction(kernel); striped && StripedFits(words) && !rows.empty()) {
    std::vector<std::uint64_t> mask;
    std::uint64_t steps = 0;
    RunStriped(striped, columns, rows, steps, &mask);
    return mask;
  }
  Table table(columns);
  if (!rows.empty() && table.words) run(MakeArgs(table, rows, Band{}));
  return std::vector<std::uint64_t>(table.v.data(), table.v.data() + table.words);
}

}  // namespace varnock
