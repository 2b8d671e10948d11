#include "lcs/Pass.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "lcs/ThreadPolicy.h"
#include "lcs/Threads.h"

namespace varnock::lcs {
namespace {

// Rows per kernel call. One thread: between abort checks, about 2^17 word steps (a
// few hundred microseconds). Two threads: the pipeline's hand-over unit, about 2^16
// word steps, small enough that the upper thread starts soon after the lower one.
constexpr std::size_t kOneThreadChunkSteps = std::size_t{1} << 17;
constexpr std::size_t kTwoThreadChunkSteps = std::size_t{1} << 16;

// True when the pass should stop: it must fail, or projected to all rows it fails by
// a clear margin (a quarter more deficit than allowed).
bool ShouldAbort(const TAbort& abort, std::uint64_t rowsDone, std::uint64_t carries,
                 std::uint64_t rows) {
  if (!abort.allowed) return false;
  const std::uint64_t deficit = rowsDone - carries;
  if (deficit > abort.deficit) return true;
  if (rowsDone < abort.minRows) return false;
  // deficit * rows / rowsDone > 1.25 * abort.deficit, in floating point (no overflow).
  return static_cast<double>(deficit) * static_cast<double>(rows) >
         1.25 * static_cast<double>(abort.deficit) * static_cast<double>(rowsDone);
}

KernelArgs BandArgs(TMatchTable& table, std::span<const std::uint8_t> rows, const TBand& band) {
  KernelArgs a = table.Args(rows);
  a.banded = band.on;
  a.bandLo = band.lo;
  a.bandHi = band.hi;
  return a;
}

TPassResult RunOneThread(KernelFn run, TMatchTable& table, std::span<const std::uint8_t> rows,
                         const TBand& band, const TAbort& abort) {
  TPassResult result;
  KernelArgs a = BandArgs(table, rows, band);
  const std::size_t perRow = std::max<std::size_t>(BandWords(band, table.words()), 1);
  const std::size_t chunk = abort.allowed
                                ? std::clamp<std::size_t>(kOneThreadChunkSteps / perRow, 64, 4096)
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
// one chunk of rows behind and fed by the carries the helper leaves per row (the
// Allison-Dix carry is exactly what crosses the split). In a band the split is chosen
// anew every `epochRows` rows, at the middle of the window; the lower thread starts an
// epoch only when the upper one has finished the one before, so words change hands
// only while neither uses them.
TPassResult RunTwoThreads(KernelFn run, TMatchTable& table, std::span<const std::uint8_t> rows,
                          const TBand& band, const TAbort& abort, std::size_t epochRows) {
  const std::size_t m = rows.size();
  const std::size_t perRow = std::max<std::size_t>(BandWords(band, table.words()), 2);
  const std::size_t chunk = std::clamp<std::size_t>(kTwoThreadChunkSteps / perRow, 4, 256);
  if (!band.on) epochRows = m;
  epochRows = std::max(epochRows, chunk);

  auto splitFor = [&](std::size_t epochBegin) {
    if (!band.on) return (table.words() / 2) & ~(kBlockWords - 1);
    const std::size_t j = std::min(m - 1, epochBegin + epochRows / 2);
    const std::int64_t last = static_cast<std::int64_t>(table.columns()) - 1;
    const std::int64_t lo = std::clamp<std::int64_t>(static_cast<std::int64_t>(j) - band.hi, 0, last);
    const std::int64_t hi = std::clamp<std::int64_t>(static_cast<std::int64_t>(j) - band.lo, 0, last);
    return (static_cast<std::size_t>((lo + hi) / 2) / 64) & ~(kBlockWords - 1);
  };

  std::vector<std::uint8_t> carries(m);
  TProgress lowerDone, upperDone;
  std::uint64_t lowerSteps = 0;

  std::thread lower([&] {
    KernelArgs a = BandArgs(table, rows, band);
    a.carryOut = carries.data();
    for (std::size_t epoch = 0; epoch < m; epoch += epochRows) {
      if (band.on && !upperDone.WaitFor(epoch)) return;
      a.wordMax = splitFor(epoch);
      const std::size_t epochEnd = std::min(m, epoch + epochRows);
      for (std::size_t begin = epoch; begin < epochEnd; begin += chunk) {
        if (lowerDone.stopped()) return;
        a.rowBegin = begin;
        a.rowEnd = std::min(epochEnd, begin + chunk);
        lowerSteps += run(a).wordSteps;
        lowerDone.Publish(a.rowEnd);
      }
    }
  });

  TPassResult result;
  result.threads = 2;
  KernelArgs a = BandArgs(table, rows, band);
  a.carryIn = carries.data();
  for (std::size_t epoch = 0; epoch < m && !result.aborted; epoch += epochRows) {
    a.wordMin = splitFor(epoch);
    const std::size_t epochEnd = std::min(m, epoch + epochRows);
    for (std::size_t begin = epoch; begin < epochEnd; begin += chunk) {
      a.rowBegin = begin;
      a.rowEnd = std::min(epochEnd, begin + chunk);
      lowerDone.WaitFor(a.rowEnd);
      const KernelResult r = run(a);
      result.lcs += r.carries;
      result.wordSteps += r.wordSteps;
      result.rowsDone = a.rowEnd;
      upperDone.Publish(a.rowEnd);
      if (a.rowEnd < m && ShouldAbort(abort, result.rowsDone, result.lcs, m)) {
        result.aborted = true;
        upperDone.Stop();
        lowerDone.Stop();
        break;
      }
    }
  }
  lower.join();
  result.wordSteps += lowerSteps;
  return result;
}

}  // namespace

std::size_t BandWords(const TBand& band, std::size_t words) {
  if (!band.on) return words;
  const auto bits = static_cast<std::uint64_t>(band.hi - band.lo);
  return static_cast<std::size_t>(std::min<std::uint64_t>(words, bits / 64 + 2 + kBlockWords));
}

TPassResult RunPass(KernelFn run, TMatchTable& table, std::span<const std::uint8_t> rows,
                    const TBand& band, const TAbort& abort, const TPassSettings& settings) {
  table.Reset();
  const std::size_t perRow = BandWords(band, table.words());
  const std::uint64_t work = static_cast<std::uint64_t>(perRow) * rows.size();
  // A split needs a few blocks of words on either side to be worth a thread.
  const TSharedWork kind = band.on ? TSharedWork::BandedPass : TSharedWork::FullPass;
  if (settings.maxThreads >= 2 && SecondThreadPays(kind, work, settings.testMinWork) &&
      perRow >= 4 * kBlockWords && rows.size() >= 2)
    return RunTwoThreads(run, table, rows, band, abort, settings.epochRows);
  return RunOneThread(run, table, rows, band, abort);
}

}  // namespace varnock::lcs
